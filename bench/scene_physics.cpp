// Physics.Raycast: 1,000 rays against 500 colliders (boxes, spheres and
// capsules scattered over a field) against a brute-force loop of the same
// ray-shape intersection tests over shapes worked out beforehand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/paired_ratio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/shapes.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"

namespace {

// Times the two searches as registered benchmarks, then checks and compares them once more in
// main. Build creates the colliders in the engine and keeps a shape of each in Field, so Ours and
// BruteForce answer the same rays over the same scene. The hit counts must agree before
// PairedRatio runs, since a ratio between different answers would mean nothing.
constexpr int kColliders = 500, kRays = 1000;

struct Field {
    std::vector<engine::physics::Shape> shapes;
    std::vector<engine::Ray> rays;
};

float Spread(int i, int mul, int mod, float scale) { return static_cast<float>((i * mul) % mod) * scale; }

Field Build() {
    Field f;
    for (int i = 0; i < kColliders; ++i) {
        auto* go = engine::GameObject::Create("C");
        go->transform()->set_position({Spread(i, 37, 100, 1) - 50, Spread(i, 53, 20, 0.5f), Spread(i, 71, 100, 1) - 50});
        go->transform()->set_eulerAngles({0, Spread(i, 29, 360, 1), 0});
        engine::Collider* c = nullptr;
        // Cycles the three kinds by index: 167 boxes, 167 spheres and 166 capsules.
        switch (i % 3) {
            case 0: c = go->AddComponent<engine::BoxCollider>(); break;
            case 1: c = go->AddComponent<engine::SphereCollider>(); break;
            default: c = go->AddComponent<engine::CapsuleCollider>(); break;
        }
        f.shapes.push_back(c->WorldShape());
    }
    for (int i = 0; i < kRays; ++i) {
        engine::Vector3 origin{Spread(i, 17, 100, 1) - 50, 30, Spread(i, 41, 100, 1) - 50};
        // Each ray starts at height 30, above the collider centres at 0 to 9.5, and drops with a
        // sideways slope of at most 0.5 per axis.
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
        // Must equal the limit in Ours, or the two could count different hits. It then tightens to
        // the closest hit so far.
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
    // The player and colliders are set up here too, though the loop reads only the stored shapes,
    // so both benchmarks run with the same scene in place.
    engine::Player player;
    Field f = Build();
    for (auto _ : state) benchmark::DoNotOptimize(BruteForce(f));
}

BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceShapes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Player player;
    Field f = Build();
    if (Ours(f) != BruteForce(f)) {
        std::printf("Physics.Raycast and the brute-force loop disagree on the hits\n");
        return 1;
    }
    // Summing the hits and handing the total to DoNotOptimize keeps the compiler from dropping the
    // measured calls.
    size_t sink = 0;
    const double ratio = bench::PairedRatio([&] { sink += Ours(f); }, [&] { sink += BruteForce(f); });
    benchmark::DoNotOptimize(sink);
    std::printf("Physics.Raycast / brute-force shape loop, %d rays x %d colliders: %.2f\n", kRays, kColliders, ratio);
    return 0;
}
