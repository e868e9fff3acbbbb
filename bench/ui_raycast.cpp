// RaycastAll over 2,000 graphics (10 canvases, chains five levels deep)
// against a flat loop of rectangle tests over the same screen rectangles.
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"

#include <cstdio>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace {

constexpr int kCanvases = 10, kChainsPerCanvas = 40, kDepth = 5;

struct Scene {
    std::vector<engine::Rect> screenRects;
    std::vector<engine::Vector2> points;
};

// Each chain is five nested rects shrinking around one spot of the screen.
Scene Build() {
    Scene s;
    for (int c = 0; c < kCanvases; ++c) {
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>()->set_sizeDelta({1080, 1920});
        root->AddComponent<engine::UI::Canvas>()->set_sortingOrder(c % 3);
        for (int k = 0; k < kChainsPerCanvas; ++k) {
            const float cx = 60.0f + static_cast<float>((k * 97 + c * 31) % 960);
            const float cy = 60.0f + static_cast<float>((k * 211 + c * 53) % 1800);
            engine::Transform* parent = root->transform();
            for (int d = 0; d < kDepth; ++d) {
                auto* go = engine::GameObject::Create("G");
                auto* rt = go->AddComponent<engine::RectTransform>();
                go->transform()->SetParent(parent, false);
                const float size = 120.0f - 20.0f * static_cast<float>(d);
                rt->set_sizeDelta({size, size});
                rt->set_position({cx - 540, cy - 960, 0});
                go->AddComponent<engine::UI::Graphic>();
                s.screenRects.push_back({cx - size / 2, cy - size / 2, size, size});
                parent = go->transform();
            }
        }
    }
    for (int i = 0; i < 64; ++i)
        s.points.push_back({static_cast<float>((i * 173) % 1080), static_cast<float>((i * 389) % 1920)});
    return s;
}


void BM_RaycastAll(benchmark::State& state) {
    engine::Player player;
    Scene s = Build();
    std::vector<engine::UI::RaycastResult> hits;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        engine::UI::EventSystem::RaycastAllGraphics(s.points[i++ % s.points.size()], hits);
        found += hits.size();
    }
    benchmark::DoNotOptimize(found);
}

void BM_FlatRectLoop(benchmark::State& state) {
    engine::Player player;
    Scene s = Build();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        engine::Vector2 p = s.points[i++ % s.points.size()];
        for (const engine::Rect& r : s.screenRects) found += r.Contains(p) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_RaycastAll);
BENCHMARK(BM_FlatRectLoop);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double raycast = reporter.RealTime("BM_RaycastAll"), flat = reporter.RealTime("BM_FlatRectLoop");
    if (raycast > 0 && flat > 0)
        std::printf("RaycastAll / flat rect loop, 2000 graphics: %.2f\n", raycast / flat);
    return 0;
}
