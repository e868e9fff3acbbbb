// A 1080 x 1920 screen capture (drawing 200 images and 50 labels, then PNG
// encoding) against libpng encoding the same picture alone.
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/render/screen_renderer.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace {

constexpr int kImages = 200, kLabels = 50;

// The picture size is repeated in Build for the canvas and in BM_LibpngEncode for the image and
// its stride, so all three must change together.
engine::PlayerConfig Config() {
    engine::PlayerConfig c;
    c.screen.width = 1080;
    c.screen.height = 1920;
    return c;
}

// Callers give x and y from a corner of the 1080 x 1920 canvas; subtracting 540 and 960 moves the
// origin to its centre, so (540, 960) becomes (0, 0). The position is set after SetParent, with
// the parent already in place.
template <class T>
T* Add(engine::Transform* parent, float x, float y, float w, float h) {
    auto* go = engine::GameObject::Create("G");
    auto* rt = go->AddComponent<engine::RectTransform>();
    go->transform()->SetParent(parent, false);
    rt->set_sizeDelta({w, h});
    rt->set_position({x - 540, y - 960, 0});
    return go->AddComponent<T>();
}

// Half the images show a 64 x 64 texture, half a colour; labels are a line of 24 px text.
void Build() {
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>()->set_sizeDelta({1080, 1920});
    root->AddComponent<engine::UI::Canvas>();
    auto* tex = engine::Texture2D::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, {x / 63.0f, y / 63.0f, 0.5f, 1});
    auto* sprite = engine::Sprite::Create(tex, {0, 0, 64, 64});
    for (int i = 0; i < kImages; ++i) {
        // The multipliers scatter the images: i = 11 lands at x = 1067 % 1000 + 40 = 107, y = 2321
        // % 1840 + 40 = 521. Together they have 2,160,000 pixels against the screen's 2,073,600,
        // so they can't all fit without overlap.
        auto* img = Add<engine::UI::Image>(root->transform(), static_cast<float>((i * 97) % 1000 + 40),
                                           static_cast<float>((i * 211) % 1840 + 40), 120, 90);
        if (i % 2) img->set_sprite(sprite);
        // Images 0, 3, 6 and so on, 67 in all, are translucent and have to be blended with what
        // lies beneath.
        img->set_color({1, 1, 1, i % 3 ? 1.0f : 0.6f});
    }
    for (int i = 0; i < kLabels; ++i) {
        // Rows are 37 apart and 30 high, so labels don't touch each other; the last is at 30 + 49
        // * 37 = 1843, still on the screen.
        auto* t = Add<engine::UI::Text>(root->transform(), 540, static_cast<float>(30 + i * 37), 1000, 30);
        t->set_fontSize(24);
        t->set_text("Label " + std::to_string(i) + ": the quick brown fox");
    }
}


void BM_CaptureScreen(benchmark::State& state) {
    engine::Player player(Config());
    Build();
    player.Frame(1.0 / 60);  // meshes built
    size_t bytes = 0;
    for (auto _ : state) {
        engine::render::DrawScreen(player);
        engine::ScreenImage& img = player.screenImage();
        bytes += engine::render::EncodePng(img.MutablePixels(), img.width(), img.height()).size();
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_LibpngEncode(benchmark::State& state) {
    engine::Player player(Config());
    Build();
    player.Frame(1.0 / 60);
    // Drawn once before the loop, so only the encoding is timed, and px stays in use while nothing
    // redraws the image.
    engine::render::DrawScreen(player);
    const engine::Color32* px = player.screenImage().MutablePixels();
    size_t bytes = 0;
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 1080;
        image.height = 1920;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // Without a buffer the call only reports the size needed; the second call writes. The
        // stride counts components, four per pixel, and is negative because the rows are stored
        // bottom first, so libpng starts from the last row in memory.
        png_image_write_to_memory(&image, nullptr, &size, 0, px, -1080 * 4, nullptr);
        std::vector<uint8_t> out(size);
        png_image_write_to_memory(&image, out.data(), &size, 0, px, -1080 * 4, nullptr);
        bytes += size;
    }
    benchmark::DoNotOptimize(bytes);
}

BENCHMARK(BM_CaptureScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double oursMs = reporter.RealTime("BM_CaptureScreen"), pngMs = reporter.RealTime("BM_LibpngEncode");
    // The ratio is printed only when both benchmarks have a time, which also keeps a zero out of
    // the division.
    if (oursMs > 0 && pngMs > 0)
        std::printf("1080 x 1920 capture (200 images, 50 labels, drawn and encoded) / libpng encode alone: %.2f\n",
                    oursMs / pngMs);
    return 0;
}
