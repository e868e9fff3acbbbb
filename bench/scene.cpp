// 10,000 running tweens stepped by the player's frame, against the same
// easing maths over the same values in a plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine/player.h"
#include "platform/tween/tween.h"

namespace {

constexpr int kTweens = 10000;
constexpr double kDt = 1.0 / 60;

float DurationOf(int i) { return 0.5f + static_cast<float>(i % 17) * 0.1f; }

// Endless back-and-forth, so every tween stays active for the whole run.
struct TweenScene {
    engine::Player player;
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    TweenScene() {
        for (int i = 0; i < kTweens; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            tween::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f + static_cast<float>(i % 7), DurationOf(i))
                ->SetLoops(-1, tween::LoopType::Yoyo);
        }
        player.Frame(kDt);
    }
};

// The same values, ends and curve (OutQuad, played back every other leg).
struct Plain {
    struct Item {
        float start, end, duration, elapsed;
    };
    std::vector<Item> items;
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    Plain() {
        for (int i = 0; i < kTweens; ++i) items.push_back({0, 10.0f + static_cast<float>(i % 7), DurationOf(i), 0});
    }
    void Step(float dt) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            it.elapsed = std::fmod(it.elapsed + dt, 2 * it.duration);
            const float run = it.elapsed;
            const bool back = run > it.duration;
            const float t = back ? 2 - run / it.duration : run / it.duration;
            values[i] = it.start + (it.end - it.start) * tween::Evaluate(tween::Ease::OutQuad, t);
        }
    }
};

double g_ns[2];

void BM_TweenFrame(benchmark::State& state) {
    TweenScene s;
    for (auto _ : state) s.player.Frame(kDt);
    benchmark::DoNotOptimize(s.values.data());
    if (tween::ActiveCount() != kTweens) state.SkipWithError("tweens ended");
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_PlainEasingLoop(benchmark::State& state) {
    Plain p;
    for (auto _ : state) {
        p.Step(static_cast<float>(kDt));
        benchmark::DoNotOptimize(p.values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}

BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainEasingLoop)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        static const char* const kNames[] = {"BM_TweenFrame", "BM_PlainEasingLoop"};
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            for (int i = 0; i < 2; ++i)
                if (r.benchmark_name() == kNames[i]) g_ns[i] = r.GetAdjustedRealTime();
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
    if (g_ns[0] > 0 && g_ns[1] > 0)
        std::printf("%d active tweens per frame: tween list %.3g us, plain easing loop %.3g us, ratio %.2f\n", kTweens,
                    g_ns[0], g_ns[1], g_ns[0] / g_ns[1]);
    return 0;
}
