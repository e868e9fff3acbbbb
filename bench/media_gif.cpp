// GIF decoding: our decoder composing every frame of a 100-frame 480 x 270
// GIF on its screen (bottom row first), against giflib's DGifSlurp alone
// reading the same bytes into indexed images.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/paired_ratio.h"
#include "platform/engine/gif_decoder.h"
#include "tests/fixtures/gif_writer.h"

namespace {

constexpr int kWidth = 480, kHeight = 270, kFrames = 100;

// A moving gradient over a 256-colour table, every frame the whole screen,
// every other one with a transparent band so composition has work to do.
const std::vector<uint8_t>& Animation() {
    static const std::vector<uint8_t> bytes = [] {
        fixtures::GifSpec spec{kWidth, kHeight, {}, std::vector<uint8_t>{1, 0, 0}, {}};
        // The third channel wraps at 256: entry 100 is (100, 155, 188), as 700 - 512 = 188.
        for (int i = 0; i < 256; ++i)
            spec.globalColors.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
        for (int f = 0; f < kFrames; ++f) {
            fixtures::GifImageSpec im;
            im.width = kWidth;
            im.height = kHeight;
            im.delay = 4;
            // Odd frames make index 0 transparent. In frame 51, where f * 3 = 153, that index
            // falls where x / 4 + y / 8 = 103, and the earlier picture shows through there.
            im.transparent = f % 2 ? 0 : -1;
            im.indices.resize(static_cast<size_t>(kWidth * kHeight));
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    im.indices[static_cast<size_t>(y * kWidth + x)] = static_cast<uint8_t>((x / 4 + y / 8 + f * 3) & 0xFF);
            spec.images.push_back(std::move(im));
        }
        return fixtures::WriteGif(spec);
    }();
    return bytes;
}

void Ours() {
    engine::GifDecoder d(Animation());
    int n = 0;
    while (d.Next()) {
        benchmark::DoNotOptimize(d.pixels().data());
        ++n;
    }
    // A decoder that stopped early would look fast, so a wrong frame count ends the run instead of
    // giving a figure.
    if (n != kFrames) std::abort();
}

// A read position over bytes it doesn't own. `at` never passes the size, so the subtraction in
// Read can't wrap.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};
int Read(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // Near the end fewer bytes than asked are handed over, and at the end none; giflib sees the
    // short count as a failed read.
    const size_t k = std::min(static_cast<size_t>(n), r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, k);
    r->at += k;
    return static_cast<int>(k);
}

void Slurp() {
    // giflib keeps this pointer as UserData, so the reader must live until the file is closed.
    Reader r{&Animation()};
    int error = 0;
    GifFileType* gif = DGifOpen(&r, Read, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount != kFrames) std::abort();
    benchmark::DoNotOptimize(gif->SavedImages);
    // Closing also frees the saved images, so their release is part of the timed work.
    DGifCloseFile(gif, &error);
}

void BM_GifDecoder(benchmark::State& state) {
    for (auto _ : state) Ours();
}
void BM_DGifSlurp(benchmark::State& state) {
    for (auto _ : state) Slurp();
}
BENCHMARK(BM_GifDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DGifSlurp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Builds the bytes before anything is timed.
    Animation();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Eleven rounds instead of the default 31. A call longer than 2 ms gets batches of one, so
    // each side then runs 20 + 10 + 11 = 41 times.
    const double ratio = bench::PairedRatio(Ours, Slurp, 11);
    std::printf("GIF %d frames %dx%d: GifDecoder (composed RGBA) / DGifSlurp (indexed) time = %.2f\n", kFrames, kWidth,
                kHeight, ratio);
    return 0;
}
