// A bound method call from Lua and a ScriptFunction call from C++, each
// against the same work done through a hand-written lua_CFunction / a raw
// lua_pcall. Prints the ratios (binding / raw).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>

#include "platform/engine/player.h"
#include "platform/script/class.h"
#include "platform/script/runtime.h"

namespace {

struct Acc {
    double total = 0;
    double Add(double x) { return total += x; }
};

constexpr int kCallsPerLoop = 1000;

// The reference: a userdata whose metatable indexes a table of raw C functions.
int RawAdd(lua_State* L) {
    auto* a = static_cast<Acc*>(lua_touserdata(L, 1));
    lua_pushnumber(L, a->Add(lua_tonumber(L, 2)));
    return 1;
}

struct Fixture {
    engine::Player player;
    script::Runtime rt;
    Acc rawAcc;
    Fixture() {
        if (script::Registry::Global().FirstTime("bench_script_calls"))
            script::Class<Acc>("Bench.Acc").Constructor<>().Method("Add", &Acc::Add);
        rt.BindClasses();
        lua_State* L = rt.L();
        auto* ud = static_cast<Acc**>(lua_newuserdata(L, sizeof(Acc*)));
        *ud = &rawAcc;
        lua_newtable(L);  // metatable
        lua_newtable(L);  // methods
        lua_pushcfunction(L, [](lua_State* L2) -> int {
            auto* a = *static_cast<Acc**>(lua_touserdata(L2, 1));
            lua_pushnumber(L2, a->Add(lua_tonumber(L2, 2)));
            return 1;
        });
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "rawacc");
        (void)RawAdd;
        rt.DoString(R"(
            boundacc = Bench.Acc.New()
            function bound_loop(n) local a = boundacc for i = 1, n do a:Add(1) end end
            function raw_loop(n) local a = rawacc for i = 1, n do a:Add(1) end end
            function inc(x) return x + 1 end
        )");
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

double g_boundCall = 0, g_rawCall = 0, g_fnCall = 0, g_rawPcall = 0;

void BM_BoundMethodFromLua(benchmark::State& state) {
    auto f = F().rt.GetFunction("bound_loop");
    for (auto _ : state) f.Call(kCallsPerLoop);
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_RawCFunctionFromLua(benchmark::State& state) {
    auto f = F().rt.GetFunction("raw_loop");
    for (auto _ : state) f.Call(kCallsPerLoop);
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_ScriptFunctionFromCpp(benchmark::State& state) {
    auto f = F().rt.GetFunction("inc");
    double x = 0;
    for (auto _ : state) {
        x = f.CallResult(x).ToDouble();
        benchmark::DoNotOptimize(x);
    }
}
void BM_RawPcallFromCpp(benchmark::State& state) {
    lua_State* L = F().rt.L();
    lua_getglobal(L, "inc");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    double x = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, x);
        if (lua_pcall(L, 1, 1, 0) != 0) state.SkipWithError("pcall failed");
        x = lua_tonumber(L, -1);
        lua_pop(L, 1);
        benchmark::DoNotOptimize(x);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

BENCHMARK(BM_BoundMethodFromLua);
BENCHMARK(BM_RawCFunctionFromLua);
BENCHMARK(BM_ScriptFunctionFromCpp);
BENCHMARK(BM_RawPcallFromCpp);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            double t = r.GetAdjustedRealTime();
            const std::string name = r.benchmark_name();
            if (name == "BM_BoundMethodFromLua") g_boundCall = t;
            if (name == "BM_RawCFunctionFromLua") g_rawCall = t;
            if (name == "BM_ScriptFunctionFromCpp") g_fnCall = t;
            if (name == "BM_RawPcallFromCpp") g_rawPcall = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_rawCall > 0) std::printf("bound method call / raw lua_CFunction: %.2fx\n", g_boundCall / g_rawCall);
    if (g_rawPcall > 0) std::printf("ScriptFunction call / raw lua_pcall:   %.2fx\n", g_fnCall / g_rawPcall);
    benchmark::Shutdown();
    return 0;
}
