// One player frame over N idle components (an empty Update each) against a
// plain loop making the same number of virtual calls; and a mostly idle
// frame (10,000 components, of which 100 have an Update) against a frame of
// just those 100, whose ratio shows the cost follows the 100.
// Prints the ratios, each the median of interleaved rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/paired_ratio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"

namespace {

struct Idle : engine::GameBehaviour {
    void Update() override { benchmark::ClobberMemory(); }
};
// No per-frame step at all.
struct Quiet : engine::GameBehaviour {
    void Awake() override { benchmark::ClobberMemory(); }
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

struct PlainLoop {
    std::vector<std::unique_ptr<PlainBase>> objs;
    std::vector<PlainBase*> list;
    explicit PlainLoop(int n) {
        for (int i = 0; i < n; ++i) objs.push_back(std::make_unique<PlainIdle>());
        for (auto& o : objs) list.push_back(o.get());
        benchmark::DoNotOptimize(list.data());
    }
    void operator()() const {
        for (PlainBase* p : list) p->Update();
    }
};

// A player with `updating` idle components among `total` (the rest have no
// step), spread evenly in creation order; started and ready to frame.
std::unique_ptr<engine::Player> MakeScene(int total, int updating) {
    auto player = std::make_unique<engine::Player>();
    const int every = updating > 0 ? total / updating : 0;
    for (int i = 0; i < total; ++i) {
        engine::GameObject* go = engine::GameObject::Create("C");
        if (every > 0 && i % every == 0 && i / every < updating) go->AddComponent<Idle>();
        else go->AddComponent<Quiet>();
    }
    player->Frame(0.016);  // Start calls
    return player;
}

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto player = MakeScene(n, n);
    for (auto _ : state) player->Frame(0.016);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PlainLoop loop(n);
    for (auto _ : state) loop();
    state.SetItemsProcessed(state.iterations() * n);
}

// 10,000 components, 100 of them with an Update.
void BM_MostlyIdleFrame(benchmark::State& state) {
    auto player = MakeScene(10000, 100);
    for (auto _ : state) player->Frame(0.016);
}

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_MostlyIdleFrame);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("ratios, median of interleaved rounds:\n");
    for (int n : {1000, 10000}) {
        auto player = MakeScene(n, n);
        PlainLoop loop(n);
        const double r = bench::PairedRatio([&] { player->Frame(0.016); }, [&] { loop(); });
        std::printf("engine frame / plain virtual loop, %d components: %.2fx\n", n, r);
    }
    {
        // Two players side by side: a frame works on its own player, and these
        // components never ask for the current one.
        auto few = MakeScene(100, 100);
        auto many = MakeScene(10000, 100);
        PlainLoop loop(100);
        const double r = bench::PairedRatio([&] { many->Frame(0.016); }, [&] { few->Frame(0.016); });
        std::printf("frame of 10000 components with 100 updating / frame of those 100: %.2fx\n", r);
        many.reset();
        const double p = bench::PairedRatio([&] { few->Frame(0.016); }, [&] { loop(); });
        std::printf("frame of 100 updating components / plain virtual loop of 100: %.2fx\n", p);
    }
    return 0;
}
