// Two costs of a scene, each against its plain reference in one run:
// 10,000 running tweens stepped by the player's frame, against the same
// easing maths over the same values in a plain loop; and Physics.Raycast,
// 1,000 rays against 500 colliders (boxes, spheres and capsules scattered
// over a field), against a brute-force loop of the same ray-shape
// intersection tests over shapes worked out beforehand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/paired_ratio.h"
#include "bench/times_reporter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/shapes.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace {

// Registers two pairs of benchmarks and prints a ratio for each pair. TweenScene and Plain build
// their ends and durations from the same index formulas, so both step equal values, and their
// ratio comes from the times the reporter collected. Ours and BruteForce share the Field from
// Build: the first asks the engine about the live colliders, the second walks the shapes stored
// from them. After the benchmarks, main builds the field again, requires equal hit counts and only
// then measures that ratio.
constexpr int kTweens = 10000;
constexpr double kDt = 1.0 / 60;

// Spreads the durations over 17 steps from 0.5 s (i = 0) to 2.1 s (i = 16), so the tweens don't
// all turn round on the same frame.
float DurationOf(int i) { return 0.5f + static_cast<float>(i % 17) * 0.1f; }

// Endless back-and-forth, so every tween stays active for the whole run.
struct TweenScene {
    engine::Player player;
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    TweenScene() {
        for (int i = 0; i < kTweens; ++i) {
            // The getter and setter keep this raw pointer, so values must have its full size
            // before the loop and never be resized while the tweens run.
            float* v = &values[static_cast<size_t>(i)];
            tween::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f + static_cast<float>(i % 7), DurationOf(i))
                ->SetLoops(-1, tween::LoopType::Yoyo);
        }
        // Steps one frame outside the timed loop, so work a tween does only on its first step
        // isn't measured.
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
            // A full cycle is two legs, which is why elapsed wraps at twice the duration. With
            // duration 0.5 and elapsed 0.75, t = 2 - 1.5 = 0.5 on the way back; OutQuad gives
            // 0.75, so an item ending at 10 stands at 7.5.
            const float t = back ? 2 - run / it.duration : run / it.duration;
            values[i] = it.start + (it.end - it.start) * tween::Evaluate(tween::Ease::OutQuad, t);
        }
    }
};


void BM_TweenFrame(benchmark::State& state) {
    TweenScene s;
    for (auto _ : state) s.player.Frame(kDt);
    benchmark::DoNotOptimize(s.values.data());
    // A tween that had ended would make the frames cheaper and the figure meaningless, so the run
    // is reported as an error instead.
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

// ---------------------------------------------------------------- raycasts

constexpr int kColliders = 500, kRays = 1000;

struct Field {
    std::vector<engine::physics::Shape> shapes;
    std::vector<engine::Ray> rays;
};

// Scatters without a random generator, so each Build gives the same field. The multipliers used
// share no factor with their mod, so every step is visited before one repeats: for x, i = 3 gives
// 111 % 100 = 11, placed at -39.
float Spread(int i, int mul, int mod, float scale) { return static_cast<float>((i * mul) % mod) * scale; }

Field Build() {
    Field f;
    for (int i = 0; i < kColliders; ++i) {
        auto* go = engine::GameObject::Create("C");
        go->transform()->set_position({Spread(i, 37, 100, 1) - 50, Spread(i, 53, 20, 0.5f), Spread(i, 71, 100, 1) - 50});
        go->transform()->set_eulerAngles({0, Spread(i, 29, 360, 1), 0});
        engine::Collider* c = nullptr;
        switch (i % 3) {
            case 0: c = go->AddComponent<engine::BoxCollider>(); break;
            case 1: c = go->AddComponent<engine::SphereCollider>(); break;
            default: c = go->AddComponent<engine::CapsuleCollider>(); break;
        }
        // Taken after the position and angles are set, so the stored shape has the collider's
        // final pose. Moving a collider later would leave this copy behind.
        f.shapes.push_back(c->WorldShape());
    }
    for (int i = 0; i < kRays; ++i) {
        engine::Vector3 origin{Spread(i, 17, 100, 1) - 50, 30, Spread(i, 41, 100, 1) - 50};
        engine::Vector3 dir{Spread(i, 7, 11, 0.1f) - 0.5f, -1, Spread(i, 13, 11, 0.1f) - 0.5f};
        f.rays.emplace_back(origin, dir);
    }
    return f;
}

size_t Ours(const Field& f) {
    size_t hits = 0;
    engine::RaycastHit hit;
    for (const engine::Ray& r : f.rays) hits += engine::Physics::Raycast(r, hit, 1000) ? 1 : 0;
    return hits;
}

size_t BruteForce(const Field& f) {
    size_t hits = 0;
    for (const engine::Ray& r : f.rays) {
        // Starts at the same 1000 limit that Ours passes to Raycast, then shrinks to each accepted
        // hit. The loop doesn't stop at the first hit, because it looks for the nearest one.
        float best = 1000;
        bool any = false;
        engine::physics::RayResult res;
        for (const engine::physics::Shape& s : f.shapes)
            if (engine::physics::RayShape(r.origin, r.direction, s, best, res)) {
                best = res.distance;
                any = true;
            }
        hits += any ? 1 : 0;
    }
    return hits;
}

void BM_PhysicsRaycast(benchmark::State& state) {
    engine::Player player;
    Field f = Build();
    for (auto _ : state) benchmark::DoNotOptimize(Ours(f));
}

void BM_BruteForceShapes(benchmark::State& state) {
    engine::Player player;
    Field f = Build();
    for (auto _ : state) benchmark::DoNotOptimize(BruteForce(f));
}

BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceShapes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These names must match the registered functions, or the times won't be found.
    const double t[] = {reporter.RealTime("BM_TweenFrame"), reporter.RealTime("BM_PlainEasingLoop")};
    if (t[0] > 0 && t[1] > 0)
        std::printf("%d active tweens per frame: tween list %.3g us, plain easing loop %.3g us, ratio %.2f\n", kTweens,
                    t[0], t[1], t[0] / t[1]);

    engine::Player player;
    Field f = Build();
    // Compares only the number of rays that hit, not distances or colliders.
    if (Ours(f) != BruteForce(f)) {
        std::printf("Physics.Raycast and the brute-force loop disagree on the hits\n");
        return 1;
    }
    size_t sink = 0;
    const double ratio = bench::PairedRatio([&] { sink += Ours(f); }, [&] { sink += BruteForce(f); });
    benchmark::DoNotOptimize(sink);
    std::printf("Physics.Raycast / brute-force shape loop, %d rays x %d colliders: %.2f\n", kRays, kColliders, ratio);
    return 0;
}
