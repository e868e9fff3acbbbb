// Crossings of the script binding, each against the same work done by hand
// on the raw Lua API:
//   - a bound method called from Lua      / a lua_CFunction in the metatable's index table
//   - a property read from Lua            / an __index lua_CFunction serving the field
//   - a static method called from Lua     / a lua_CFunction in a plain table
//   - a ScriptFunction call from C++      / lua_rawgeti + lua_pcall
// Prints the ratios (binding / raw), each the median of interleaved rounds.
// The raw forms do less than the binding must (no check of the argument
// count, of self or of the argument's type); a method and a ScriptFunction
// call are also set against hand-written forms making those same checks,
// with as few Lua API calls as the checks allow, to show what the checks
// cost apart from the binding's own code.
//
// Every function of this program starts on a 64-byte boundary: where the
// small raw functions happened to land moved the raw method call by a
// quarter between builds of unrelated code.
#pragma GCC optimize("align-functions=64")
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "bench/paired_ratio.h"
#include "platform/engine/player.h"
#include "platform/script/class.h"
#include "platform/script/runtime.h"

namespace {

struct Acc {
    double total = 0;
    double Add(double x) { return total += x; }
    static double Twice(double x) { return 2 * x; }
};

constexpr int kCallsPerLoop = 1000;

Acc* RawSelf(lua_State* L) { return *static_cast<Acc**>(lua_touserdata(L, 1)); }
int RawAdd(lua_State* L) {
    lua_pushnumber(L, RawSelf(L)->Add(lua_tonumber(L, 2)));
    return 1;
}
// The checks the binding makes on a method call: the argument count, self a
// userdata of at least its size carrying the class's tag and still alive, a
// number argument; the class reached through an upvalue as the binding's
// member is.
struct CheckedSelf {
    uint32_t tag;
    bool alive;
    Acc* acc;
};
constexpr uint32_t kAccTag = 0x41434321;
int CheckedAdd(lua_State* L) {
    const auto* tag = static_cast<const uint32_t*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_gettop(L) != 2) return luaL_error(L, "Add takes 1 argument");
    auto* self = static_cast<CheckedSelf*>(lua_touserdata(L, 1));
    if (!self || lua_objlen(L, 1) < sizeof(CheckedSelf) || self->tag != *tag || !self->alive)
        return luaL_error(L, "bad self");
    if (lua_type(L, 2) != LUA_TNUMBER) return luaL_error(L, "number expected");
    lua_pushnumber(L, self->acc->Add(lua_tonumber(L, 2)));
    return 1;
}
int RawIndex(lua_State* L) {
    const char* k = lua_tostring(L, 2);
    if (k && std::strcmp(k, "total") == 0) {
        lua_pushnumber(L, RawSelf(L)->total);
        return 1;
    }
    return luaL_error(L, "no member %s", k ? k : "?");
}
int RawTwice(lua_State* L) {
    lua_pushnumber(L, Acc::Twice(lua_tonumber(L, 1)));
    return 1;
}

// A userdata pointing at `acc`, with a metatable whose __index is `index`
// (left on the stack by the caller: a table or a function).
void PushRawObject(lua_State* L, Acc* acc) {
    auto* ud = static_cast<Acc**>(lua_newuserdata(L, sizeof(Acc*)));
    *ud = acc;
    lua_newtable(L);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_remove(L, -2);
}

struct Fixture {
    engine::Player player;
    script::Runtime rt;
    Acc rawAcc;
    Fixture() {
        if (script::Registry::Global().FirstTime("bench_script_calls"))
            script::Class<Acc>("Bench.Acc")
                .Constructor<>()
                .Method("Add", &Acc::Add)
                .Field("total", &Acc::total)
                .StaticMethod("Twice", &Acc::Twice);
        rt.BindClasses();
        lua_State* L = rt.L();
        lua_newtable(L);
        lua_pushcfunction(L, RawAdd);
        lua_setfield(L, -2, "Add");
        PushRawObject(L, &rawAcc);
        lua_setglobal(L, "rawacc");
        lua_pushcfunction(L, RawIndex);
        PushRawObject(L, &rawAcc);
        lua_setglobal(L, "rawprop");
        lua_newtable(L);
        lua_pushcfunction(L, RawTwice);
        lua_setfield(L, -2, "Twice");
        lua_setglobal(L, "rawlib");
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<uint32_t*>(&kAccTag));
        lua_pushcclosure(L, CheckedAdd, 1);
        lua_setfield(L, -2, "Add");
        auto* checked = static_cast<CheckedSelf*>(lua_newuserdata(L, sizeof(CheckedSelf)));
        *checked = CheckedSelf{kAccTag, true, &rawAcc};
        lua_newtable(L);
        lua_pushvalue(L, -3);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_remove(L, -2);
        lua_setglobal(L, "checkedacc");
        rt.DoString(R"(
            boundacc = Bench.Acc.New()
            function bound_loop(n) local a = boundacc for i = 1, n do a:Add(1) end end
            function raw_loop(n) local a = rawacc for i = 1, n do a:Add(1) end end
            function checked_loop(n) local a = checkedacc for i = 1, n do a:Add(1) end end
            function bound_prop_loop(n) local a, s = boundacc, 0 for i = 1, n do s = s + a.total end return s end
            function raw_prop_loop(n) local a, s = rawprop, 0 for i = 1, n do s = s + a.total end return s end
            function bound_static_loop(n) local A, s = Bench.Acc, 0 for i = 1, n do s = s + A.Twice(i) end return s end
            function raw_static_loop(n) local R, s = rawlib, 0 for i = 1, n do s = s + R.Twice(i) end return s end
            function inc(x) return x + 1 end
        )");
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// ---- Lua loops ----
void RunLoop(benchmark::State& state, const char* loop) {
    auto f = F().rt.GetFunction(loop);
    for (auto _ : state) f.Call(kCallsPerLoop);
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_BoundMethodFromLua(benchmark::State& s) { RunLoop(s, "bound_loop"); }
void BM_RawCFunctionFromLua(benchmark::State& s) { RunLoop(s, "raw_loop"); }
void BM_BoundPropertyRead(benchmark::State& s) { RunLoop(s, "bound_prop_loop"); }
void BM_RawIndexFunctionRead(benchmark::State& s) { RunLoop(s, "raw_prop_loop"); }
void BM_BoundStaticCall(benchmark::State& s) { RunLoop(s, "bound_static_loop"); }
void BM_RawStaticCFunction(benchmark::State& s) { RunLoop(s, "raw_static_loop"); }

// ---- C++ into Lua ----
struct RawInc {
    lua_State* L;
    int ref;
    RawInc() : L(F().rt.L()) {
        lua_getglobal(L, "inc");
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~RawInc() { luaL_unref(L, LUA_REGISTRYINDEX, ref); }
    double operator()(double x) const {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, x);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            lua_pop(L, 1);
            return -1;
        }
        x = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return x;
    }
};

// The same call with the checks a ScriptFunction call of numbers makes: the
// traceback handler kept at the bottom of the stack (pushed when it is not
// there), and a result taken as a number only when it is one.
struct CheckedInc : RawInc {
    const void* handler = lua_topointer(L, 1);  // the runtime keeps its handler there
    double operator()(double x) const {
        int drop = 0;
        int errfunc = 1;
        if (lua_topointer(L, 1) != handler) {
            lua_pushnil(L);  // stands for a handler pushed for the call
            errfunc = 0;
            drop = 1;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, x);
        if (lua_pcall(L, 1, 1, errfunc) != 0) {
            lua_pop(L, drop + 1);
            return -1;
        }
        x = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -1;
        lua_pop(L, drop + 1);
        return x;
    }
};

void BM_ScriptFunctionFromCpp(benchmark::State& state) {
    auto f = F().rt.GetFunction("inc");
    double x = 0;
    for (auto _ : state) {
        x = f.CallResult(x).ToDouble();
        benchmark::DoNotOptimize(x);
    }
}
void BM_RawPcallFromCpp(benchmark::State& state) {
    RawInc inc;
    double x = 0;
    for (auto _ : state) {
        x = inc(x);
        if (x < 0) state.SkipWithError("pcall failed");
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(BM_BoundMethodFromLua);
BENCHMARK(BM_RawCFunctionFromLua);
void BM_CheckedCFunctionFromLua(benchmark::State& s) { RunLoop(s, "checked_loop"); }
BENCHMARK(BM_CheckedCFunctionFromLua);
BENCHMARK(BM_BoundPropertyRead);
BENCHMARK(BM_RawIndexFunctionRead);
BENCHMARK(BM_BoundStaticCall);
BENCHMARK(BM_RawStaticCFunction);
BENCHMARK(BM_ScriptFunctionFromCpp);
BENCHMARK(BM_RawPcallFromCpp);

double LoopRatio(const char* ours, const char* raw) {
    auto a = F().rt.GetFunction(ours);
    auto b = F().rt.GetFunction(raw);
    return bench::PairedRatio([&] { a.Call(kCallsPerLoop); }, [&] { b.Call(kCallsPerLoop); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("ratios, median of interleaved rounds:\n");
    std::printf("bound method call / raw lua_CFunction:    %.2fx\n", LoopRatio("bound_loop", "raw_loop"));
    std::printf("bound method call / the same checks by hand: %.2fx\n", LoopRatio("bound_loop", "checked_loop"));
    std::printf("the checks by hand / raw lua_CFunction:    %.2fx\n", LoopRatio("checked_loop", "raw_loop"));
    std::printf("property read / raw __index lua_CFunction: %.2fx\n", LoopRatio("bound_prop_loop", "raw_prop_loop"));
    std::printf("static call / raw lua_CFunction:           %.2fx\n", LoopRatio("bound_static_loop", "raw_static_loop"));
    {
        auto f = F().rt.GetFunction("inc");
        RawInc inc;
        double x = 0, y = 0;
        const double r = bench::PairedRatio(
            [&] {
                for (int i = 0; i < kCallsPerLoop; ++i) x = f.CallResult(x).ToDouble();
                benchmark::DoNotOptimize(x);
            },
            [&] {
                for (int i = 0; i < kCallsPerLoop; ++i) y = inc(y);
                benchmark::DoNotOptimize(y);
            });
        std::printf("ScriptFunction call / raw lua_pcall:       %.2fx\n", r);
        CheckedInc checked;
        double z = 0;
        const double c = bench::PairedRatio(
            [&] {
                for (int i = 0; i < kCallsPerLoop; ++i) x = f.CallResult(x).ToDouble();
                benchmark::DoNotOptimize(x);
            },
            [&] {
                for (int i = 0; i < kCallsPerLoop; ++i) z = checked(z);
                benchmark::DoNotOptimize(z);
            });
        std::printf("ScriptFunction call / the same checks by hand: %.2fx\n", c);
    }
    return 0;
}
