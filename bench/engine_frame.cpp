// One player frame over N idle components (an empty Update each) against a
// plain loop making the same number of virtual calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"

namespace {

struct Idle : engine::GameBehaviour {
    void Update() override { benchmark::ClobberMemory(); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
// noinline: the compiler sees the only override and would otherwise inline
// it, which is no longer a virtual call.
struct PlainIdle : PlainBase {
    __attribute__((noinline)) void Update() override { benchmark::ClobberMemory(); }
};

double g_engineNs[2], g_plainNs[2];

void BM_EngineFrame(benchmark::State& state) {
    engine::Player player;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("Idle")->AddComponent<Idle>();
    player.Frame(0.016);  // Start calls
    for (auto _ : state) player.Frame(0.016);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PlainBase>> objs;
    for (int i = 0; i < n; ++i) objs.push_back(std::make_unique<PlainIdle>());
    std::vector<PlainBase*> list;
    for (auto& o : objs) list.push_back(o.get());
    benchmark::DoNotOptimize(list.data());
    for (auto _ : state)
        for (PlainBase* p : list) p->Update();
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000);

// Records the per-iteration times of the two runs so the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            double ns = r.GetAdjustedRealTime();
            std::string name = r.benchmark_name();
            int slot = name.find("10000") != std::string::npos ? 1 : 0;
            if (name.find("BM_EngineFrame") == 0) g_engineNs[slot] = ns;
            if (name.find("BM_PlainLoop") == 0) g_plainNs[slot] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int counts[2] = {1000, 10000};
    for (int i = 0; i < 2; ++i)
        if (g_plainNs[i] > 0 && g_engineNs[i] > 0)
            std::printf("engine frame / plain virtual loop, %d components: %.2f\n", counts[i],
                        g_engineNs[i] / g_plainNs[i]);
    return 0;
}
