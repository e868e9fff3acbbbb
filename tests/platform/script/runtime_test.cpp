/*
 * Exercises the Lua runtime from C++: loading libraries, calling script functions, converting
 * values, reporting errors and closing the state. Most tests load a chunk, fetch a function handle
 * by its dotted name, call it and check the results or the ScriptException. Many of them record
 * the stack height first and compare it afterwards, since a failed call must leave nothing behind.
 * The closing and recursion tests share a bound helper class that can destroy the running runtime
 * or call back into the script. Those tests must point the victim variable at their runtime before
 * a script asks for it to be closed.
 */
#include "platform/script/runtime.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <memory>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/script/class.h"
#include "platform/script/script_exception.h"
#include "platform/script/value_json.h"

namespace {

using script::Runtime;
using script::ScriptException;
using script::ScriptFunction;
using script::Value;

TEST(RuntimeLibs, NativeModulesOpenAndCjsonNeedsNoFile) {
    engine::Player player;
    Runtime rt;
    rt.OpenLibs();
    // lpeg and bit are reached as globals, the other modules through require. bit.band(6, 3) is
    // binary 110 and 011, which leaves 010, or 2.
    auto r = rt.DoString(R"(
        local cj = require("cjson")
        local safe = require("cjson.safe")
        local sock = require("socket.core")
        local decoded = safe.decode("{")   -- the safe variant returns nil
        return cj.encode({1, 2}), decoded == nil, type(lpeg.match), bit.band(6, 3), type(sock.gettime)
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), "[1,2]");
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "function");
    EXPECT_EQ(r[3].ToDouble(), 2);
    EXPECT_EQ(r[4].AsString(), "function");
}

// Calls whose arguments are all numbers skip the Value array: the script
// must see the same values, and errors and released handles behave alike.
TEST(ScriptFunctionTest, NumberArgumentsArriveAsTheirValuesWould) {
    engine::Player player;
    Runtime rt;
    // show reports the Lua type and text of each argument. It counts with select('#', ...), which
    // includes nils, so a lost or extra argument would show up in the result.
    rt.DoString("function show(...) local t = {} for i = 1, select('#', ...) do"
                " local v = select(i, ...) t[i] = type(v) .. ':' .. tostring(v) end return table.concat(t, ' ') end "
                "function boom(n) error('kaput ' .. n) end");
    ScriptFunction show = rt.GetFunction("show");
    struct Case {
        const char* kind;
        std::function<Value()> call;
        const char* expected;
    };
    // 4294967295 is 2^32 - 1 and would come out as -1 if it passed through a signed 32-bit
    // integer. 'A' travels as its character code, 65. 9007199254740993 is 2^53 + 1, which a double
    // can't hold, so it arrives as LuaJIT's boxed 64-bit integer, printed with LL.
    const Case cases[] = {
        {"int", [&] { return show.CallResult(-7); }, "number:-7"},
        {"float", [&] { return show.CallResult(0.5f); }, "number:0.5"},
        {"double", [&] { return show.CallResult(2.25); }, "number:2.25"},
        {"unsigned int at its top", [&] { return show.CallResult(4294967295u); }, "number:4294967295"},
        {"char and short", [&] { return show.CallResult('A', static_cast<short>(-2)); }, "number:65 number:-2"},
        // Not plain numbers: these keep their own conversions.
        {"bool beside a number", [&] { return show.CallResult(true, 1); }, "boolean:true number:1"},
        {"64-bit beyond 2^53", [&] { return show.CallResult(int64_t{9007199254740993}); },
         "cdata:9007199254740993LL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.call().AsString(), c.expected);
    }
    // Taken before the handle is fetched, so the later comparison covers both GetFunction and the
    // failing call.
    const int top = rt.GetTop();
    ScriptFunction boom = rt.GetFunction("boom");
    try {
        boom.Call(3);
        FAIL() << "no exception";
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("kaput 3"), std::string::npos);
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
    }
    EXPECT_EQ(rt.GetTop(), top);
    // After the release both CallResult and Call must throw, with an int as well as a double
    // argument, so the number-only path has to check the handle too.
    show.Release();
    EXPECT_THROW(show.CallResult(1), ScriptException);
    EXPECT_THROW(show.Call(1.5), ScriptException);
}

TEST(ScriptFunctionTest, CallsReturnResultsAndErrorsRestoreTheStack) {
    engine::Player player;
    Runtime rt;
    rt.DoString("Game = { Two = function(a, b) return a + b, a .. '|' .. tostring(b) end,"
                "         Boom = function() error('kaput') end }");
    ScriptFunction two = rt.GetFunction("Game.Two");
    ASSERT_TRUE(two);
    // 2 + 3.5 gives 5.5, and the second result shows that 2 kept its integer look in text:
    // "2|3.5".
    std::vector<Value> args{Value(2), Value(3.5)};
    auto res = two.Invoke(args);
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0].ToDouble(), 5.5);
    EXPECT_EQ(res[1].AsString(), "2|3.5");
    // CallResult keeps the first of the function's two results: 1 + 1 = 2.
    EXPECT_EQ(two.CallResult(1, 1).ToDouble(), 2);

    // A missing field and a missing table both give a null handle without raising, so callers can
    // test for optional functions.
    EXPECT_FALSE(rt.GetFunction("Game.Missing"));
    EXPECT_FALSE(rt.GetFunction("Nope.Missing"));

    int top = rt.GetTop();
    ScriptFunction boom = rt.GetFunction("Game.Boom");
    try {
        boom.Call();
        FAIL() << "no exception";
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("kaput"), std::string::npos);
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
    }
    EXPECT_EQ(rt.GetTop(), top);
}

// Calls find their error handler whatever was done to the stack: results are
// exactly the function's, and the stack is as it was afterwards.
TEST(ScriptFunctionTest, CallsFromAnyStackState) {
    engine::Player player;
    Runtime rt;
    rt.DoString("function Two(a) return a, a * 2 end; function Boom() error('kaput') end; "
                "function Text(n) return 'n' .. n end");
    ScriptFunction two = rt.GetFunction("Two");
    ScriptFunction boom = rt.GetFunction("Boom");
    ScriptFunction text = rt.GetFunction("Text");
    struct Case {
        const char* name;
        void (*prepare)(Runtime&);
    };
    // The two emptied cases differ in the call used: one goes through the runtime's SetTop, the
    // other clears the Lua stack behind its back. The last case leaves two foreign values that
    // must neither be popped nor returned as results.
    const Case cases[] = {
        {"as started", [](Runtime&) {}},
        {"emptied with SetTop(0)", [](Runtime& r) { r.SetTop(0); }},
        {"emptied on the raw state", [](Runtime& r) { lua_settop(r.L(), 0); }},
        {"values left on it", [](Runtime& r) { lua_pushinteger(r.L(), 7), lua_pushnil(r.L()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(rt);
        // Both the runtime's own count and Lua's are recorded, because the restored stack has to
        // agree with each of them.
        const int top = rt.GetTop();
        const int rawTop = lua_gettop(rt.L());
        std::vector<Value> args{Value(3)};
        auto r = two.Invoke(args);
        // Exactly two results, 3 and 6, even when other values were already on the stack.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[1].ToDouble(), 6);
        EXPECT_EQ(two.CallResult(4).ToDouble(), 4);
        two.Call(5);
        EXPECT_EQ(text.CallResult(1).AsString(), "n1");  // numbers in, text out
        // Without arguments, and with numbers only (a call path of its own).
        for (auto call : {+[](const ScriptFunction& f) { f.Call(); }, +[](const ScriptFunction& f) { f.Call(1, 2); }}) {
            try {
                call(boom);
                // ADD_FAILURE records the miss and lets the remaining cases run; FAIL would return
                // from the test here.
                ADD_FAILURE() << "no error";
            } catch (const ScriptException& e) {
                EXPECT_NE(e.message().find("kaput"), std::string::npos);
                EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos) << e.traceback();
            }
        }
        EXPECT_EQ(rt.GetTop(), top);
        EXPECT_EQ(lua_gettop(rt.L()), rawTop);
    }
}

TEST(ScriptFunctionTest, ReleaseDropAndOutlivingTheRuntime) {
    engine::Player player;
    ScriptFunction outliving;
    {
        Runtime rt;
        rt.DoString("function f() return 1 end");
        // The counts below are compared with this one, so references the runtime already holds
        // don't matter.
        int base = rt.referenceCount();
        ScriptFunction f = rt.GetFunction("f");
        ScriptFunction copy = f;
        // A copy shares the reference of the handle it came from, so two handles add one to the
        // count.
        EXPECT_EQ(rt.referenceCount(), base + 1);
        // Releasing through one copy makes the others null as well: f can't be called afterwards,
        // although it was never released itself.
        copy.Release();
        EXPECT_TRUE(f.IsNull());
        EXPECT_THROW(f.Call(), ScriptException);
        EXPECT_EQ(rt.referenceCount(), base);

        {
            ScriptFunction dropped = rt.GetFunction("f");
            // The last handle is dropped on another thread. The reference isn't freed there, since
            // the Lua state must not be touched from a second thread; it stays counted until
            // Collect runs on this one.
            std::thread([d = std::move(dropped)]() mutable { d = ScriptFunction(); }).join();
        }
        EXPECT_EQ(rt.referenceCount(), base + 1);  // until the collection step
        rt.Collect();
        EXPECT_EQ(rt.referenceCount(), base);

        // Repeated fetch, call and release must balance: the count is back at base afterwards,
        // without any Collect in between.
        for (int i = 0; i < 100000; ++i) {
            ScriptFunction g = rt.GetFunction("f");
            g.Call();
            g.Release();
        }
        EXPECT_EQ(rt.referenceCount(), base);
        // This handle is declared outside the block and survives the runtime, so it must turn null
        // and throw instead of reaching into a closed state.
        outliving = rt.GetFunction("f");
    }
    EXPECT_TRUE(outliving.IsNull());
    EXPECT_THROW(outliving.Call(), ScriptException);
}

TEST(ScriptFunctionTest, ValuesRoundTrip) {
    engine::Player player;
    Runtime rt;
    rt.DoString("function echo(...) return ... end");
    ScriptFunction echo = rt.GetFunction("echo");
    const int64_t big = 9007199254740993LL;  // 2^53 + 1: not exact as a double
    // 2^64 - 1, the largest unsigned value; read as signed it would be -1, so the round trip must
    // keep the signedness.
    const uint64_t ubig = 18446744073709551615ULL;
    // The explicit length of 3 keeps the zero byte and the 'b' after it; built from the literal
    // alone, the string would stop at "a".
    std::vector<Value> in{Value(true), Value(big), Value(ubig), Value(std::string("a\0b", 3)),
                          Value(Value::Array{Value(1), Value(2)}), Value(Value::Map{{"k", Value("v")}})};
    auto out = echo.Invoke(in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_TRUE(out[0].AsBool());
    EXPECT_EQ(out[1].ToInt64(), big);
    EXPECT_EQ(out[2].ToUInt64(), ubig);
    EXPECT_EQ(out[3].AsString(), std::string("a\0b", 3));
    EXPECT_EQ(out[4].AsArray().size(), 2u);
    EXPECT_EQ(out[5].AsMap().at("k").AsString(), "v");
    auto r = rt.DoString("local x = ...; return tostring(9007199254740993LL) ");
    EXPECT_EQ(r[0].AsString(), "9007199254740993LL");
}

TEST(ScriptFunctionTest, TablesBecomeArraysOnlyWithKeysOneToN) {
    engine::Player player;
    Runtime rt;
    // Joins the keys in the map's iteration order, so the expected strings below also fix that
    // order.
    auto keys = [](const Value& v) {
        std::string s;
        for (const auto& [k, e] : v.AsMap()) s += "[" + k + "]";
        return s;
    };
    auto r = rt.DoString(R"(return {[1] = 'a', [2] = 'b', [4] = 'd', y = 2}, {['a\0b'] = 1, a = 2, [''] = 3},
                                   {1, 2, 3}, {}, {[1] = 1, [3] = 3}, {[1.5] = 1, [true] = 2, z = 3})");
    ASSERT_EQ(r.size(), 6u);
    // Keys 1 and 2 would make an array, but 4 leaves a gap and y is text, so the whole table
    // becomes a map with its number keys turned into text.
    ASSERT_EQ(r[0].kind(), Value::Kind::Map);
    EXPECT_EQ(keys(r[0]), "[1][2][4][y]");
    ASSERT_EQ(r[1].kind(), Value::Kind::Map);
    ASSERT_EQ(r[1].AsMap().size(), 3u);
    // The key is compared with its embedded zero byte; cut short at that byte it would collide
    // with the key "a", and the map would hold two entries instead of three.
    EXPECT_EQ(r[1].AsMap().at(std::string("a\0b", 3)).ToDouble(), 1);
    EXPECT_EQ(r[1].AsMap().at("a").ToDouble(), 2);
    EXPECT_EQ(r[1].AsMap().at("").ToDouble(), 3);
    ASSERT_EQ(r[2].kind(), Value::Kind::Array);
    EXPECT_EQ(r[2].AsArray().size(), 3u);
    // An empty table has no key that breaks the 1 to n rule, so it counts as an array of length
    // zero.
    ASSERT_EQ(r[3].kind(), Value::Kind::Array);
    EXPECT_TRUE(r[3].AsArray().empty());
    // Two entries, but the keys are 1 and 3 rather than 1 and 2, so this is a map.
    ASSERT_EQ(r[4].kind(), Value::Kind::Map);
    EXPECT_EQ(keys(r[4]), "[1][3]");
    EXPECT_EQ(keys(r[5]), "[1.5][z]");  // keys neither text nor number are left out
}

TEST(ValueJson, NestingIsCapped) {
    const int deep = 50000;
    // Parsed outside EXPECT_THROW, so the exception has to come from the conversion and not from
    // the parser.
    base::Json j = base::ParseJson(std::string(deep, '[') + std::string(deep, ']'));
    EXPECT_THROW(script::JsonToValue(j), base::FormatException);
    Value v;
    // Each pass wraps the previous value in one more array. A hundred levels already exceed the
    // cap, and they are built by hand because JsonToValue would refuse such input.
    for (int i = 0; i < 100; ++i) v = Value(Value::Array{v});
    EXPECT_THROW(script::ValueToJson(v), base::FormatException);
    // Ordinary nesting converts both ways.
    base::Json shallow = base::ParseJson(R"({"a": [[1, 2], {"b": [true]}]})");
    EXPECT_EQ(script::ValueToJson(script::JsonToValue(shallow)), shallow);
}

TEST(RuntimeLibs, PrintWritesToTheEngineLog) {
    engine::Player player;
    std::vector<std::string> lines;
    engine::Debug::messageReceived().Add([&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    Runtime rt;
    rt.DoString("print('demo', 1, nil)");
    // The three arguments make one log message, joined by tabs, with nil spelled out and no
    // newline at the end.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "demo\t1\tnil");
}

TEST(RuntimeErrors, SyntaxAndRuntimeErrorsThrow) {
    engine::Player player;
    Runtime rt;
    // This chunk fails while compiling, before any of it runs; the next one compiles and fails
    // while running.
    EXPECT_THROW(rt.DoString("this is not lua"), ScriptException);
    int top = rt.GetTop();
    try {
        rt.DoString("local t = nil; return t.x", "chunk");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("attempt to index"), std::string::npos);
    }
    EXPECT_EQ(rt.GetTop(), top);
}

TEST(RuntimeErrors, EachErrorCarriesItsOwnTraceback) {
    engine::Player player;
    Runtime rt;
    try {
        // The failing function has a name that can be searched for in the traceback.
        rt.DoString("local function firstfn() error('first') end firstfn()", "firstchunk");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.traceback().find("firstfn"), std::string::npos) << e.traceback();
    }
    // The message handler itself fails here, so it leaves no traceback.
    try {
        rt.DoString("error(setmetatable({}, {__tostring = function() error('no text') end}))", "secondchunk");
        FAIL();
    } catch (const ScriptException& e) {
        // A traceback kept from the first error would still contain firstfn, so its absence shows
        // that the second exception doesn't carry stale text.
        EXPECT_EQ(e.traceback().find("firstfn"), std::string::npos) << e.traceback();
    }
}

TEST(RuntimeLibs, AFailingOpenerLeavesTheStackAsItWas) {
    engine::Player player;
    Runtime rt;
    const int top = rt.GetTop();
    // luaL_error leaves the opener without a normal return, so OpenToLoaded has to catch it, throw
    // it as a ScriptException and put the stack back itself.
    EXPECT_THROW(rt.OpenToLoaded("broken", [](lua_State* L) -> int { return luaL_error(L, "cannot open"); }),
                 ScriptException);
    EXPECT_EQ(rt.GetTop(), top);
    // The opener's single return value becomes the module: require('fine') yields 42 without
    // looking for a file.
    rt.OpenToLoaded("fine", [](lua_State* L) -> int {
        lua_pushinteger(L, 42);
        return 1;
    });
    EXPECT_EQ(rt.GetTop(), top);
    EXPECT_EQ(rt.DoString("return require('fine')")[0].ToDouble(), 42);
}

TEST(RuntimeLookups, ErrorsInsideALookupAreScriptErrorsAndKeepTheStack) {
    engine::Player player;
    Runtime rt;
    // Hello lives in Base and is reachable only through Game's __index. Reading an undeclared
    // global raises an error instead of giving nil, so a lookup can fail inside script code.
    rt.DoString(R"(
        local Base = { Hello = function() return 'hi' end }
        Game = setmetatable({}, { __index = Base })
        setmetatable(_G, { __index = function(_, k) error('undeclared global ' .. tostring(k), 2) end })
    )");
    // Names are looked up as scripts see them, metatables included.
    ScriptFunction hello = rt.GetFunction("Game.Hello");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello.CallResult().AsString(), "hi");
    EXPECT_TRUE(rt.IsTable("Game"));
    // Game itself is a declared global and its metatable only falls back to Base, so the strict
    // handler on _G is not involved.
    EXPECT_FALSE(rt.GetFunction("Game.Missing"));  // a plain miss is still null

    const int top = rt.GetTop();
    // Each name starts with an undeclared global, so all three ways of looking something up run
    // into the strict handler at their first step.
    const std::function<void()> lookups[] = {[&] { rt.GetFunction("Missing.F", true); },
                                             [&] { rt.GetValue("Missing"); },
                                             [&] { rt.IsTable("Missing.T"); }};
    // Repeated so that a failure which spoils the state for later lookups shows up in the next
    // round.
    for (int round = 0; round < 3; ++round)
        for (const auto& lookup : lookups) {
            try {
                lookup();
                ADD_FAILURE() << "no error";
            } catch (const ScriptException& e) {
                EXPECT_NE(e.message().find("undeclared global Missing"), std::string::npos) << e.message();
            }
            EXPECT_EQ(rt.GetTop(), top);
        }
}

// A runtime destroyed by the script it is running (a script destroying the
// runtime's owner) closes its state only once the outermost call returns.
std::unique_ptr<Runtime>* victim = nullptr;

// Registers the helper class once per process; call it before BindClasses. Close resets the
// unique_ptr that victim points at, so a script can destroy the runtime it is running in. Through
// calls the given script function from C++, which nests a second entry into the same state, and
// returns the result as text.
void BindCloser() {
    if (!script::Registry::Global().FirstTime("runtime_test")) return;
    struct Closer {};
    script::Class<Closer>("Test.Closer")
        .StaticMethod("Close", [] { victim->reset(); })
        .StaticMethod("Through", [](script::ScriptFunction f) { return f.CallResult().ToString(); });
}

TEST(RuntimeClose, DestroyedInsideItsOwnCallClosesWhenTheCallReturns) {
    engine::Player player;
    BindCloser();
    struct Case {
        const char* code;
        const char* result;  // nullptr: a script error
    };
    // The cases close the runtime from the outermost call, from a call nested inside another, and
    // just before an error. In the nested case both the inner and the outer function must still
    // finish, giving "inner outer".
    const Case cases[] = {
        {"Test.Closer.Close(); return 'went on'", "went on"},
        {"local r = Test.Closer.Through(function() Test.Closer.Close(); return 'inner' end); return r .. ' outer'",
         "inner outer"},
        {"Test.Closer.Close(); error('late error')", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto rt = std::make_unique<Runtime>();
        // Close acts on this pointer, so it is set anew for the runtime of each case before any
        // script runs.
        victim = &rt;
        rt->BindClasses();
        rt->DoString(std::string("function Run() ") + c.code + " end");
        ScriptFunction run = rt->GetFunction("Run");
        if (c.result) {
            // rt is already empty when Invoke returns, yet the results still have to be handed
            // back intact.
            auto r = run.Invoke({});
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].AsString(), c.result);
        } else {
            // The error raised after the close must still become an exception, so its message has
            // to be read before the state goes away.
            EXPECT_THROW(run.Invoke({}), ScriptException);
        }
        EXPECT_EQ(rt, nullptr);
        EXPECT_TRUE(run.IsNull());  // the state is closed now
        EXPECT_THROW(run.Call(), ScriptException);
    }
    // Straight from a chunk too.
    auto rt = std::make_unique<Runtime>();
    victim = &rt;
    rt->BindClasses();
    // Close empties rt while DoString is still running, so the call goes through a plain pointer
    // taken beforehand.
    Runtime* raw = rt.get();
    auto r = raw->DoString("Test.Closer.Close(); return 1 + 1");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].ToDouble(), 2);
    victim = nullptr;
}

// Collections and bindings run script code too (finalizers, a replaced
// setmetatable): the state stays open until they are done.
TEST(RuntimeClose, CollectionAndBindingRunInsideACall) {
    engine::Player player;
    BindCloser();
    {
        auto rt = std::make_unique<Runtime>();
        victim = &rt;
        rt->BindClasses();
        // newproxy(true) creates a userdata with its own metatable, since this Lua doesn't run
        // __gc for plain tables. Once p is nil, the next full collection runs the finalizer, which
        // closes the runtime.
        rt->DoString("local p = newproxy(true); getmetatable(p).__gc = function() Test.Closer.Close() end; p = nil");
        Runtime* raw = rt.get();
        raw->FullGC();
        EXPECT_EQ(rt, nullptr);
    }
    {
        Runtime rt;
        rt.DoString("local p = newproxy(true); getmetatable(p).__gc = function() error('gc broke') end; p = nil");
        // An error raised in a finalizer comes out of FullGC as an exception instead of getting
        // lost.
        EXPECT_THROW(rt.FullGC(), ScriptException);
        const int top = rt.GetTop();
        // The script's setmetatable now raises. Binding must still succeed: the call below is
        // expected neither to throw nor to leave anything on the stack.
        rt.DoString("setmetatable = function() error('replaced') end");
        struct Late {};
        if (script::Registry::Global().FirstTime("runtime_test_late"))
            script::Class<Late>("Test.Late").StaticMethod("One", [] { return 1; });
        rt.BindClasses();
        EXPECT_EQ(rt.GetTop(), top);
        EXPECT_EQ(rt.DoString("return Test.Late.One()")[0].ToDouble(), 1);
    }
    // The unique_ptr that victim pointed at went out of scope with the first block, so the pointer
    // is cleared.
    victim = nullptr;
}

}  // namespace

namespace {

// A script calling itself through a bound C++ function that calls back into
// it: each level is a C++ entry into the state, so the nesting is capped and
// the script sees a clean error as it does for plain Lua recursion.
TEST(RuntimeCalls, RecursionThroughBoundFunctionsIsAScriptError) {
    engine::Player player;
    BindCloser();
    Runtime rt;
    rt.BindClasses();
    struct Case {
        const char* name;
        const char* body;   // of Down(); `depth` counts the levels reached
        const char* error;  // part of the error the script sees
    };
    // In the first case every level enters the state from C++ and hits the limit of 200. In the
    // second, the trailing .. '' keeps the call from being a tail call, which would reuse its
    // frame and recurse forever without an overflow.
    const Case cases[] = {
        {"through a bound function", "depth = depth + 1; return Test.Closer.Through(Down)",
         "stack overflow (calls from C++ into scripts nest more than 200 levels deep)"},
        {"plain Lua recursion", "depth = depth + 1; return Down() .. ''", "stack overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.DoString(std::string("depth = 0; function Down() ") + c.body + " end");
        const int top = rt.GetTop();
        // pcall catches the error within the script, so DoString returns normally, and depth tells
        // how far the recursion got.
        auto r = rt.DoString("local ok, err = pcall(Down); return ok, tostring(err), depth");
        ASSERT_EQ(r.size(), 3u);
        EXPECT_FALSE(r[0].AsBool());
        EXPECT_NE(r[1].AsString().find(c.error), std::string::npos) << r[1].AsString().substr(0, 300);
        // The error must come from real nesting: more than 100 levels have to be reached before it
        // is raised.
        EXPECT_GT(r[2].ToDouble(), 100);
        EXPECT_EQ(rt.GetTop(), top);
        // The state goes on working at full depth afterwards.
        EXPECT_EQ(rt.DoString("return Test.Closer.Through(function() return 'again' end)")[0].AsString(), "again");
    }
    // Called from C++ at the top, the same cap throws ScriptException.
    ScriptFunction down = rt.GetFunction("Down");
    rt.DoString("function Down() return Test.Closer.Through(Down) end");
    // Down now names a new function, so the handle is fetched again.
    down = rt.GetFunction("Down");
    // No pcall stands in between here, so the error passes through all the nested calls and leaves
    // the outermost one as an exception.
    EXPECT_THROW(down.Call(), ScriptException);
}

}  // namespace
