/*
 * Checks how Lua scripts see engine objects and components, and how a looper component drives
 * script beats and timed waits from engine frames. The fixture registers two test classes, binds
 * them into a runtime and creates a host object. Tests then change the scene from C++ or from Lua
 * chunks and compare both sides. Time moves through explicit Frame calls, so beat counts and
 * wake-up frames can be stated exactly. Script globals carry state from one chunk to the next
 * within a test, which is how a handle gets to outlive the object it refers to.
 */
#include <gtest/gtest.h>

#include "platform/base/json.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/script/class.h"
#include "platform/script/looper.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"

namespace {

using script::Runtime;
using script::ScriptException;

struct Stats {
    int n = 0;
};

struct Probe : engine::GameBehaviour {
    int hits = 0;
    Stats stats;
    int Hit() { return ++hits; }
};

class EngineObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is global while the fixture is built anew for each test, so the classes are
        // registered on the first pass only. This has to come before BindClasses, which makes them
        // visible to the runtime.
        if (script::Registry::Global().FirstTime("engine_object_test")) {
            script::Class<Stats>("Test.Stats").Field("n", &Stats::n);
            // ReadOnly covers the stats member itself. A script can still write through it, as
            // stats.n = 3 does below.
            script::Class<Probe, engine::GameBehaviour>("Test.Probe")
                .Method("Hit", &Probe::Hit)
                .Field("hits", &Probe::hits)
                .Field("stats", &Probe::stats, script::ReadOnly);
        }
        rt.BindClasses();
        host = engine::GameObject::Create("Host");
        auto* looperHost = host->AddComponent<Probe>();
        rt.RegisterWaits(looperHost);
        rt.Start();
    }
    // Gives the chunk's first result, or a default Value when the chunk returns nothing, so r[0]
    // is not read from an empty list.
    script::Value Eval(const std::string& code) {
        auto r = rt.DoString(code);
        return r.empty() ? script::Value() : r[0];
    }
    // Declared before rt so that it is constructed first and destroyed last; the runtime lives
    // entirely within the player's lifetime.
    engine::Player player;
    Runtime rt;
    engine::GameObject* host = nullptr;
};

TEST_F(EngineObjectTest, IdentityMembersAndDestroyedObjects) {
    auto* go = engine::GameObject::Create("Hero");
    auto* child = engine::GameObject::Create("Arm");
    child->transform()->SetParent(go->transform());
    // rawequal bypasses __eq, so both lookups must yield the very same Lua value and not just two
    // wrappers that compare equal.
    EXPECT_TRUE(Eval("local a, b = GameObject.Find('Hero'), GameObject.Find('Hero'); return rawequal(a, b) and a == b").AsBool());
    EXPECT_EQ(Eval("return GameObject.Find('Hero').transform.childCount").ToDouble(), 1);
    EXPECT_EQ(Eval("return GameObject.Find('Hero').transform:Find('Arm').gameObject.name").AsString(), "Arm");
    EXPECT_EQ(Eval("local t = GameObject.Find('Hero').transform; t.localPosition = Vector3.New(1, 2, 3); return t.localPosition.y")
                  .ToDouble(),
              2);
    // By class name, and the component keeps its own class in scripts.
    EXPECT_EQ(Eval("local p = GameObject.Find('Hero'):AddComponent('Test.Probe'); p:Hit(); return p:Hit()").ToDouble(), 2);
    EXPECT_EQ(Eval("return GameObject.Find('Hero'):GetComponent('Test.Probe').hits").ToDouble(), 2);

    // A global keeps the handle alive across chunks, so the checks below can use it after the
    // object is gone.
    rt.DoString("hero = GameObject.Find('Hero')");
    engine::DestroyImmediate(go);
    EXPECT_TRUE(Eval("return IsNil(hero)").AsBool());
    // The handle of a destroyed object is still a non-nil Lua value, so == nil does not detect it;
    // scripts need IsNil for that.
    EXPECT_FALSE(Eval("return hero == nil").AsBool());
    EXPECT_TRUE(Eval("return IsNil(nil)").AsBool());
    EXPECT_FALSE(Eval("return IsNil(GameObject.Find('Host'))").AsBool());
    try {
        Eval("return hero.name");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("destroyed"), std::string::npos);
    }
    EXPECT_THROW(Eval("hero:SetActive(false)"), ScriptException);

    // A plain part of an engine object dies with it.
    auto* other = engine::GameObject::Create("Other");
    other->AddComponent<Probe>();
    // The write goes through to the component: C++ reads 3 from its own member on the next line,
    // so stats refers into the Probe and is not a copy.
    EXPECT_EQ(Eval("stats = GameObject.Find('Other'):GetComponent('Test.Probe').stats; stats.n = 3; return stats.n").ToDouble(), 3);
    EXPECT_EQ(other->GetComponent<Probe>()->stats.n, 3);
    engine::DestroyImmediate(other);
    EXPECT_TRUE(Eval("return IsNil(stats)").AsBool());
    EXPECT_THROW(Eval("return stats.n"), ScriptException);
}

TEST_F(EngineObjectTest, LooperBeatsAndWaits) {
    // resumed starts at -1, which no frame number can match, so "not yet resumed" stays distinct
    // from any recorded frame.
    rt.DoString(R"(
        updates, lates, fixeds, resumed = 0, 0, 0, -1
        UpdateBeat:Add(function(dt, udt) updates = updates + 1 end)
        LateUpdateBeat:Add(function() lates = lates + 1 end)
        FixedUpdateBeat:Add(function(step) fixeds = fixeds + 1 end)
        local co = coroutine.create(function()
            coroutine.wait(0.1)
            resumed = Time.frameCount
        end)
        coroutine.resume(co)
    )");
    auto* looper = host->AddComponent<script::Looper>();
    looper->SetRuntime(&rt);
    player.Frame(0.04);  // two fixed steps in one frame
    EXPECT_EQ(Eval("return fixeds").ToDouble(), 2);
    EXPECT_EQ(Eval("return updates").ToDouble(), 1);
    EXPECT_EQ(Eval("return lates").ToDouble(), 1);
    player.Frame(0.03);  // t = 0.07
    EXPECT_EQ(Eval("return resumed").ToDouble(), -1);
    player.Frame(0.03);  // t = 0.10: the first frame at or after 0.1 s
    // The frames add up to 0.04 + 0.03 + 0.03 = 0.10, so the 0.1 s wait ends in the third frame
    // and records frameCount 3.
    EXPECT_EQ(Eval("return resumed").ToDouble(), 3);
    looper->Stop();
    player.Frame(0.02);
    // One update for each of the three earlier frames; the fourth, run after Stop, adds none.
    EXPECT_EQ(Eval("return updates").ToDouble(), 3);
}

// A wait resumes its coroutine only while the coroutine still waits on it.
TEST_F(EngineObjectTest, WaitsOfCoroutinesResumedByHandAreDropped) {
    std::vector<std::string> errors;
    int sub = engine::Debug::messageReceived().Add([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
    });
    // By the time frames run, the first coroutine is dead, the second sits in an unrelated yield
    // and the third still waits. A leftover timer would raise an error on the first or log 'stale'
    // from the second.
    rt.DoString(R"(
        log = {}
        local ran = coroutine.create(function() coroutine.wait(0.05); log[#log + 1] = 'ran' end)
        coroutine.resume(ran)
        coroutine.resume(ran)   -- by hand, to its end
        local woken = coroutine.create(function()
            coroutine.wait(0.05); log[#log + 1] = 'woken'
            coroutine.yield(); log[#log + 1] = 'stale'
        end)
        coroutine.resume(woken)
        coroutine.resume(woken)  -- by hand; now in a plain yield
        local waits = coroutine.create(function() coroutine.wait(0.05); log[#log + 1] = 'waited' end)
        coroutine.resume(waits)
    )");
    // Five frames of 0.02 make 0.10 s, well past the 0.05 s waits, so a stale timer would have had
    // time to fire.
    for (int i = 0; i < 5; ++i) player.Frame(0.02);
    // The handler captures the local errors by reference, so it is removed before that vector goes
    // away.
    engine::Debug::messageReceived().Remove(sub);
    EXPECT_EQ(Eval("return table.concat(log, ',')").AsString(), "ran,woken,waited");
    // The streamed text is evaluated only when the check fails, so errors[0] is read only if there
    // is one.
    EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(EngineObjectTest, WaitArgumentsAndDestroyedHosts) {
    auto r = rt.DoString(R"(
        local co = coroutine.create(function() coroutine.wait(0/0) end)
        return coroutine.resume(co)
    )");
    // The bad argument raises inside the coroutine, so coroutine.resume hands back false and the
    // message instead of the error reaching C++.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("NaN"), std::string::npos) << r[1].AsString();

    // A wait dropped with its host lets go of its coroutine.
    rt.DoString(R"(
        gone = setmetatable({}, {__mode = 'k'})
        local co = coroutine.create(function() coroutine.wait(1) end)
        gone[co] = true
        coroutine.resume(co)
    )");
    // The host carries the Probe that SetUp gave to RegisterWaits, so the pending one-second wait
    // goes with it.
    engine::DestroyImmediate(host);
    player.Frame(0.02);
    // gone has weak keys, so its entry disappears only if nothing else, such as a pending wait,
    // still refers to the coroutine.
    EXPECT_TRUE(Eval("collectgarbage(); collectgarbage(); return next(gone) == nil").AsBool());
}

// Scene and prefab fields of bound components pass through script values.
TEST_F(EngineObjectTest, DeeplyNestedComponentFieldsAreFormatErrors) {
    auto* probe = host->GetComponent<Probe>();
    const engine::ClassInfo* info = engine::ClassRegistry::Instance().Find("Test.Probe");
    ASSERT_NE(info, nullptr);
    const int deep = 50000;
    // Parsing happens outside EXPECT_THROW: the parser accepts 50000 levels, and it is SetFields
    // that must refuse them.
    base::Json fields = base::ParseJson("{\"hits\": " + std::string(deep, '[') + std::string(deep, ']') + "}");
    EXPECT_THROW(engine::ClassRegistry::Instance().SetFields(*probe, *info, fields), base::FormatException);
    engine::ClassRegistry::Instance().SetFields(*probe, *info, base::ParseJson(R"({"hits": 4})"));
    EXPECT_EQ(probe->hits, 4);
}

TEST_F(EngineObjectTest, LooperWithoutBeatTablesRemovesItself) {
    struct Case {
        const char* setup;
        const char* error;
    };
    const Case cases[] = {
        {"UpdateBeat = nil", "Lua table UpdateBeat not exists"},
        // Strict globals: the lookup itself raises the script's error.
        {"LateUpdateBeat = nil; setmetatable(_G, {__index = function(_, k) error('undeclared ' .. k) end})",
         "undeclared LateUpdateBeat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // A runtime of its own per case, because each setup damages the globals and must not
        // affect the next case.
        Runtime local;
        local.Start();
        local.DoString(c.setup);
        std::vector<std::string> errors;
        int sub = engine::Debug::messageReceived().Add([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
        });
        auto* looper = host->AddComponent<script::Looper>();
        looper->SetRuntime(&local);
        // The looper destroys itself during the frames, so the raw pointer can't be checked
        // afterwards; the Ref turns false instead.
        engine::Ref<script::Looper> ref(looper);
        const int top = local.GetTop();
        player.Frame(0.02);
        player.Frame(0.02);
        engine::Debug::messageReceived().Remove(sub);
        EXPECT_FALSE(ref);
        EXPECT_EQ(local.GetTop(), top);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(EngineObjectTest, BeatErrorsAreReportedAndTheNextFrameRuns) {
    // n grows before the error is raised, so n == 2 shows that the handler ran again after failing
    // in the first frame.
    rt.DoString("n = 0; UpdateBeat:Add(function() n = n + 1; error('beat broke') end)");
    int errors = 0;
    engine::Debug::messageReceived().Add([&](const std::string& m, const std::string&, engine::LogType) {
        if (m.find("beat broke") != std::string::npos) ++errors;
    });
    host->AddComponent<script::Looper>()->SetRuntime(&rt);
    player.Frame(0.02);
    player.Frame(0.02);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(Eval("return n").ToDouble(), 2);
}

}  // namespace
