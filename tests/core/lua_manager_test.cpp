/*
 * Exercises the Lua manager end to end with GoogleTest: finding script files, calling functions by
 * name from C++ and from scripts, frame beats, heap accounting and shutdown. The fixture writes a
 * small script tree into two temporary folders, points a player at them and registers the manager
 * on an "Application" object. It stops short of creating the runtime, so a test calls StartRuntime
 * itself and can also check the state before it. Engine log messages are gathered in one list,
 * which the tests search for expected text.
 */
#include "core/lua_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/app_facade.h"
#include "core/lua_loader.h"
#include "core/manager_name.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/resources_api.h"
#include "platform/script/script_exception.h"

namespace fs = std::filesystem;
using AppFramework::LuaManager;
using AppFramework::Util;
using script::Value;

namespace {

// A scratch folder that lives as long as the object. The process id keeps parallel test processes
// apart and the static counter separates folders within one process, so the fixture's two
// instances get different paths.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("qorv_lua_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }
    void Write(const std::string& rel, const std::string& text) const {
        // Creates the parents first, because names such as "lua/Logic/Game.lua" point into
        // subfolders that do not exist yet.
        fs::create_directories((path_ / rel).parent_path());
        base::file::WriteAllText((path_ / rel).string(), text);
    }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

// The data path and the persistent path both point at the second folder, so the streaming folder
// is the only other place scripts can come from.
engine::PlayerConfig Config(const TempDir& streaming, const TempDir& persistent) {
    engine::PlayerConfig c;
    c.application.platform = engine::RuntimePlatform::LinuxPlayer;
    c.application.streamingAssetsPath = streaming.str();
    c.application.dataPath = persistent.str();  // the Linux player's DataPath is the data folder
    c.application.persistentDataPath = persistent.str();
    return c;
}

// Owns the folders, the player and the captured log. Initialization follows declaration order, not
// the initializer list, so both folders must stay declared above player, whose configuration reads
// their paths. The same order keeps the folders on disk until the player has been destroyed.
class LuaManagerTest : public ::testing::Test {
protected:
    LuaManagerTest() : player(Config(streaming, persistent)) {
        // The facade and Util keep state across tests in one process, so both are reset before the
        // new manager is registered.
        AppFacade::ResetForTests();
        Util::ResetForTests();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType) {
            log.push_back(m);
        });
        app = engine::GameObject::Create("Application");
        lua = app->AddComponent<LuaManager>();
        AppFacade::Instance()->AddManager(AppFramework::ManagerName::Lua, lua);
        // Main counts its own runs, so a start-up that called it twice would show 2 rather than
        // pass unnoticed.
        streaming.Write("lua/Main.lua", "mainRan = 0\nfunction Main() mainRan = mainRan + 1 end\n");
        streaming.Write("lua/Logic/Game.lua",
                        "Game = {}\nfunction Game.Pair(a) return a, a * 2 end\n"
                        "function Game.Fail() error('game failed') end\nreturn 'first'\n");
        // Logic/Game.lua exists in both folders with different return values, which reveals the
        // folder that won. Only.lua exists just here, so loading it proves that the search goes on
        // past the first folder.
        persistent.Write("LuaScripts/lua/Logic/Game.lua", "return 'second'\n");
        persistent.Write("LuaScripts/lua/Only.lua", "return 'only second'\n");
    }
    ~LuaManagerTest() override { AppFacade::ResetForTests(); }
    // The order matters: BindLuaInterface creates the runtime that InitStart then uses to run
    // Main.
    void StartRuntime() {
        lua->BindLuaInterface();
        lua->InitStart();
    }
    // Matches the whole message, not a part of it. Messages that carry extra text, such as script
    // errors, need a substring search instead.
    bool Logged(const std::string& text) const {
        for (const auto& m : log)
            if (m == text) return true;
        return false;
    }

    TempDir streaming, persistent;
    engine::Player player;
    std::vector<std::string> log;
    engine::GameObject* app = nullptr;
    LuaManager* lua = nullptr;
};

TEST_F(LuaManagerTest, StartsMainAndSearchesTheFoldersInOrder) {
    StartRuntime();
    EXPECT_EQ(lua->lua->GetValue("mainRan").ToDouble(), 1);
    // A file in both folders comes from the first; with or without ".lua".
    EXPECT_EQ(lua->DoFile("Logic/Game")[0].AsString(), "first");
    EXPECT_EQ(lua->DoFile("Logic/Game.lua")[0].AsString(), "first");
    EXPECT_EQ(lua->DoFile("Only")[0].AsString(), "only second");
    // require goes through the same folder search as DoFile, while cjson.safe has no file in
    // either folder and so has to come from the runtime itself.
    EXPECT_EQ(lua->lua->DoString("return require('Only')")[0].AsString(), "only second");
    EXPECT_EQ(lua->lua->DoString("return require('cjson.safe').encode({a = 1})")[0].AsString(), "{\"a\":1}");
}

// A script calling itself through Util.CallMethod ends in a script error it
// can catch, as plain recursion does, and the runtime goes on working.
TEST_F(LuaManagerTest, RecursionThroughCallMethodIsAScriptError) {
    StartRuntime();
    lua->DoFile("Logic/Game");
    // Each level passes from Lua into C++ and back, so the depth limit has to hold across that
    // boundary. pcall turns the overflow into false plus a message, which are the two values
    // checked here.
    auto r = lua->lua->DoString(
        "function Game.Down() return AppFramework.Util.CallMethod('Game', 'Down') end\n"
        "local ok, err = pcall(Game.Down); return ok, tostring(err)");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("stack overflow"), std::string::npos) << r[1].AsString().substr(0, 200);
    // Pair returns its argument and the double, so 2 gives {2, 4} and index 1 holds 4. A runtime
    // damaged by the overflow would fail here.
    std::vector<Value> args{Value(2)};
    auto two = Util::CallMethod("Game", "Pair", args);
    ASSERT_TRUE(two);
    EXPECT_EQ((*two)[1].ToDouble(), 4);
}

TEST_F(LuaManagerTest, MissingFileLogsTheSearch) {
    // A loader on its own, with no runtime started. Paths become templates: backslashes turn into
    // slashes, a trailing slash is not doubled, and "/?.lua" is appended. The first and third
    // paths therefore both become "C:/games/lua/?.lua", which leaves two entries out of three
    // calls.
    AppFramework::LuaLoader loader;
    loader.AddSearchPath("C:\\games\\lua");
    loader.AddSearchPath("/data/b/");
    loader.AddSearchPath("C:/games/lua");  // the same template once
    EXPECT_FALSE(loader.ReadFile("Nope"));
    EXPECT_TRUE(Logged("File can't find.filename:Nope"));
    EXPECT_TRUE(Logged("searchPath:C:/games/lua/?.lua"));
    EXPECT_TRUE(Logged("searchPath:/data/b/?.lua"));
    EXPECT_EQ(loader.searchPaths().size(), 2u);
    StartRuntime();
    EXPECT_THROW(lua->DoFile("Missing"), script::ScriptException);
}

TEST_F(LuaManagerTest, CallFunctionStates) {
    // Without a runtime, a call by name yields an empty result rather than an exception. The same
    // holds again after Close at the end of this test.
    EXPECT_FALSE(lua->CallFunction("Game.Pair"));  // not created yet
    EXPECT_FALSE(Util::CallMethod("Game", "Pair"));
    lua->Close();                                   // before start: fine
    StartRuntime();
    lua->DoFile("Logic/Game");
    std::vector<Value> args{Value(4)};
    auto two = lua->CallFunction("Game.Pair", args);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[1].ToDouble(), 8);
    EXPECT_FALSE(Util::CallMethod("Game", "Missing"));
    // A call that throws must still restore the Lua stack. The height is taken before the failing
    // call and compared afterwards, since leftovers would pile up with each error.
    int top = lua->lua->GetTop();
    try {
        Util::CallMethod("Game", "Fail");
        FAIL();
    } catch (const script::ScriptException& e) {
        EXPECT_NE(e.message().find("game failed"), std::string::npos);
    }
    EXPECT_EQ(lua->lua->GetTop(), top);

    // Calls by name leave no reference behind.
    int refs = lua->lua->referenceCount();
    // The large count makes a reference leaked per call unmistakable, and the exact comparison
    // catches even one.
    for (int i = 0; i < 100000; ++i) Util::CallMethod("Game", "Pair", args);
    EXPECT_EQ(lua->lua->referenceCount(), refs);

    // Close can be repeated: the second call finds no runtime and does nothing harmful.
    lua->Close();
    lua->Close();
    EXPECT_FALSE(lua->lua);
    EXPECT_FALSE(Util::CallMethod("Game", "Pair", args));
}

TEST_F(LuaManagerTest, LooperRaisesBeatsAndScriptWaitsRunOnTheManager) {
    StartRuntime();
    lua->lua->DoString(R"(
        fixed = 0
        FixedUpdateBeat:Add(function() fixed = fixed + 1 end)
        woke = -1
        coroutine.wrap(function() coroutine.wait(0.1); woke = Time.time end)()
    )");
    // Time adds up across the three frames: 0.04, then 0.09, then 0.10. The 0.04 frame is expected
    // to raise two fixed beats, and the 0.1 wait must still be pending at 0.09 and end on the
    // third frame.
    player.Frame(0.04);
    EXPECT_EQ(lua->lua->GetValue("fixed").ToDouble(), 2);
    player.Frame(0.05);
    EXPECT_EQ(lua->lua->GetValue("woke").ToDouble(), -1);
    player.Frame(0.01);
    EXPECT_NEAR(lua->lua->GetValue("woke").ToDouble(), 0.1, 1e-6);
    lua->Close();
    // A frame after Close must run without the looper, which Close has released.
    player.Frame(0.02);
    ASSERT_TRUE(lua->loop.get() == nullptr);
}

// The memory policy's heap half reads and collects this runtime while it is
// open, and never a closed one.
TEST_F(LuaManagerTest, TheScriptHeapIsTheOpenRuntime) {
    engine::ScriptHeap::ResetForTests();
    EXPECT_EQ(engine::ScriptHeap::GetTotalMemory(), 0);
    StartRuntime();
    const int64_t heap = engine::ScriptHeap::GetTotalMemory();
    EXPECT_GT(heap, 0);
    // MemoryKB is widened to 64 bits before the multiplication, so the byte count cannot overflow
    // an int. The two readings agree because no script runs between them.
    EXPECT_EQ(heap, int64_t{lua->lua->MemoryKB()} * 1024);
    // ballast is global, so its 1 MiB stays reachable and must show up in the total. The proxy is
    // local, so it becomes garbage once the chunk ends, and its finalizer counts the collection.
    lua->lua->DoString(R"(
        collectgarbage('stop')  -- only the policy's collections from here on
        collected = 0
        ballast = string.rep('x', 1024 * 1024)
        local p = newproxy(true)
        getmetatable(p).__gc = function() collected = collected + 1 end
    )");
    EXPECT_GE(engine::ScriptHeap::GetTotalMemory(), heap + 1024 * 1024);
    for (auto mode : {engine::GCCollectionMode::Forced, engine::GCCollectionMode::Optimized}) {
        lua->lua->DoString("local p = newproxy(true); getmetatable(p).__gc = function() collected = collected + 1 end");
        engine::ScriptHeap::Collect(mode);
    }
    // One proxy from the first chunk and one for each of the two modes make 3. With the automatic
    // collector stopped, a mode that collected nothing would leave the count short.
    EXPECT_EQ(lua->lua->GetValue("collected").ToDouble(), 3);

    // A failing finalizer is logged; the collection's caller goes on.
    lua->lua->DoString("local p = newproxy(true); getmetatable(p).__gc = function() error('bad finalizer') end");
    engine::ScriptHeap::Collect(engine::GCCollectionMode::Forced);
    bool logged = false;
    for (const auto& m : log) logged = logged || m.find("bad finalizer") != std::string::npos;
    EXPECT_TRUE(logged);

    // A second manager's runtime takes over; closing the first leaves it.
    auto* other = engine::GameObject::Create("Other")->AddComponent<LuaManager>();
    other->BindLuaInterface();
    EXPECT_EQ(engine::ScriptHeap::GetTotalMemory(), int64_t{other->lua->MemoryKB()} * 1024);
    lua->Close();
    EXPECT_EQ(engine::ScriptHeap::GetTotalMemory(), int64_t{other->lua->MemoryKB()} * 1024);
    // The object goes at once, but its component is freed during the next frame, so the total is
    // read only after that frame.
    engine::DestroyImmediate(other->gameObject());
    player.Frame(0.02);  // frees the component, which closes its runtime
    EXPECT_EQ(engine::ScriptHeap::GetTotalMemory(), 0);
    engine::ScriptHeap::Collect(engine::GCCollectionMode::Forced);  // nothing to touch
}

TEST_F(LuaManagerTest, CallMethodFromScriptsTakesTrailingArguments) {
    StartRuntime();
    lua->DoFile("Logic/Game");
    // Args returns the argument count followed by the type of each argument. select('#', ...)
    // counts nils too, so 1, nil, 'x' gives "3,number,nil,string"; the extra parentheses around
    // select keep just one value per step.
    lua->lua->DoString(R"(
        function Game.Args(...)
            local t = { select('#', ...) }
            for i = 1, select('#', ...) do t[#t + 1] = type((select(i, ...))) end
            return table.concat(t, ',')
        end
    )");
    struct Case {
        const char* code;
        const char* result;
    };
    // Results reach a script as a table counted from 1, hence [1] here where C++ reads index 0. A
    // table argument is passed as one value and is not unpacked.
    const Case cases[] = {
        {"return Util.CallMethod('Game', 'Args')[1]", "0"},
        {"return Util.CallMethod('Game', 'Args', 7)[1]", "1,number"},
        {"return Util.CallMethod('Game', 'Args', 7, 8)[1]", "2,number,number"},
        {"return Util.CallMethod('Game', 'Args', {7, 8})[1]", "1,table"},
        {"return Util.CallMethod('Game', 'Args', 1, nil, 'x')[1]", "3,number,nil,string"},
        {"return tostring(Util.CallMethod('Game', 'Missing', 1))", "nil"},
        // An object first: the reflection form, its arguments trailing too.
        {"local b = AppFramework.ByteBuffer.New(); Util.CallMethod(b, 'WriteInt', 256, 5.0)\n"
         "return tostring(#b:ToBytes())",
         "4"},
        {"local b = AppFramework.ByteBuffer.New(); return tostring(Util.CallMethod(b, 'Nope', 256, 1, 2))", "nil"},
        {"return tostring(Util.CallMethod(nil, 'WriteInt', 256))", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lua->lua->DoString(std::string("local Util = AppFramework.Util\n") + c.code)[0].AsString(), c.result)
            << c.code;
}

TEST_F(LuaManagerTest, StrictGlobalsMakeAMissingModuleAScriptError) {
    StartRuntime();
    lua->DoFile("Logic/Game");
    // With this metatable, reading an undefined global raises an error instead of giving nil.
    // Game's own fields are unaffected, because the metatable sits on _G alone.
    lua->lua->DoString("setmetatable(_G, { __index = function(_, k) error('undeclared ' .. tostring(k), 2) end })");
    EXPECT_FALSE(Util::CallMethod("Game", "Missing"));  // Game exists: a plain miss
    const int top = lua->lua->GetTop();
    // Repeating the failure shows that no attempt leaves values on the stack for the next one to
    // inherit.
    for (int i = 0; i < 3; ++i) {
        try {
            Util::CallMethod("NetClientLua", "Destroy");
            ADD_FAILURE() << "no error";
        } catch (const script::ScriptException& e) {
            EXPECT_NE(e.message().find("undeclared NetClientLua"), std::string::npos) << e.message();
        }
        EXPECT_EQ(lua->lua->GetTop(), top);
    }
    auto two = Util::CallMethod("Game", "Pair", {Value(1)});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
}

// Game.Kill destroys the object that carries the runtime while that runtime is still executing.
// Its return of 'went on' proves that the script finishes first; each case enters the script by a
// different route.
TEST_F(LuaManagerTest, DestroyingTheHostFromAScriptClosesOnceTheCallReturns) {
    struct Case {
        const char* name;
        // The lambdas capture by reference, so they see the manager rebuilt for their own case. A
        // failed ASSERT inside one leaves only the lambda, and the checks after the trigger still
        // run.
        std::function<void()> trigger;
    };
    const Case cases[] = {
        {"call by name",
         [&] {
             auto r = Util::CallMethod("Game", "Kill");
             ASSERT_TRUE(r);
             EXPECT_EQ((*r)[0].AsString(), "went on");
         }},
        {"chunk", [&] { EXPECT_EQ(lua->lua->DoString("return Game.Kill()")[0].AsString(), "went on"); }},
        {"update beat",
         [&] {
             lua->lua->DoString("UpdateBeat:Add(function() Game.Kill() end)");
             player.Frame(0.02);
         }},
        {"script wait",
         [&] {
             // The 0.01 wait is shorter than the 0.02 frame, so the coroutine resumes, and
             // destroys its host, within that frame.
             lua->lua->DoString("coroutine.wrap(function() coroutine.wait(0.01); Game.Kill() end)()");
             player.Frame(0.02);
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case destroyed the host, so the object and its registration are built
        // again. The first case uses those from the fixture.
        if (!first) {
            AppFacade::ResetForTests();
            app = engine::GameObject::Create("Application");
            lua = app->AddComponent<LuaManager>();
            AppFacade::Instance()->AddManager(AppFramework::ManagerName::Lua, lua);
        }
        first = false;
        StartRuntime();
        lua->DoFile("Logic/Game");
        lua->lua->DoString(
            "function Game.Kill() Object.DestroyImmediate(GameObject.Find('Application')); return 'went on' end");
        c.trigger();
        // Whatever the route, the object is gone, calls by name find no runtime, and one more
        // frame must pass without touching the closed one.
        EXPECT_EQ(engine::GameObject::Find("Application"), nullptr);
        EXPECT_FALSE(Util::CallMethod("Game", "Pair"));
        player.Frame(0.02);
    }
}

}  // namespace
