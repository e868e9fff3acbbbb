// AudioSource::GetSpectrum (1,024 bins) on a playing source against a bare
// fftwf_execute of a prepared 2,048-point plan over the same samples.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"

namespace {

// A real transform of N points gives N / 2 + 1 distinct bins. Leaving out the last one, at half
// the sample rate, makes 2,048 samples yield 1,024 bins.
constexpr int kBins = 1024;
constexpr int kN = 2 * kBins;

// A player with one source playing a second of a sine, 0.5 s in.
struct Playing {
    // Declared first so that the player already exists when the constructor body creates the
    // object and the source.
    engine::Player player;
    engine::AudioSource* source = nullptr;
    Playing() {
        auto* clip = engine::AudioClip::Create("sine", 44100, 1, 44100, false);
        // Eight whole cycles fit in 2,048 samples, so the tone falls exactly on bin 8, at 44100 *
        // 8 / 2048 = about 172 Hz, and a rectangular window spreads none of it into other bins.
        for (int i = 0; i < clip->samples(); ++i)
            clip->data()[static_cast<size_t>(i)] =
                static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 8 * i / 2048.0));
        source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
        source->set_clip(clip);
        source->Play();
        player.Frame(0.5);
    }
};

// The reference: the same window of samples, a plan made once, magnitudes out.
struct Bare {
    float* in = fftwf_alloc_real(kN);
    fftwf_complex* out = fftwf_alloc_complex(kN / 2 + 1);
    // Members are initialised in declaration order, so both arrays must stay above the plan that
    // is bound to them.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(kN, in, out, FFTW_ESTIMATE);
    std::vector<float> samples;
    std::vector<float> bins = std::vector<float>(kBins);
    explicit Bare(const engine::AudioSource& s) {
        const int end = s.timeSamples();
        auto data = s.clip()->data();
        // The window is the 2,048 samples before the play position, so the source must be at least
        // that far in. Half a second at 44,100 Hz is about 22,050.
        samples.assign(data.begin() + (end - kN), data.begin() + end);
    }
    ~Bare() {
        fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(out);
    }
    void Run() {
        std::copy(samples.begin(), samples.end(), in);
        fftwf_execute(plan);
        // Dividing by kN makes the scale independent of the length: the sine of amplitude 0.5
        // gives 0.5 * 2048 / 2 = 512 in bin 8, stored as 0.25.
        for (int k = 0; k < kBins; ++k) bins[static_cast<size_t>(k)] = std::hypot(out[k][0], out[k][1]) / kN;
    }
};

void BM_GetSpectrum(benchmark::State& state) {
    Playing p;
    std::vector<float> bins(kBins);
    for (auto _ : state) {
        p.source->GetSpectrum(bins, 0, engine::FFTWindow::Rectangular);
        benchmark::DoNotOptimize(bins.data());
    }
}

void BM_BareFftw(benchmark::State& state) {
    Playing p;
    Bare b(*p.source);
    for (auto _ : state) {
        b.Run();
        benchmark::DoNotOptimize(b.bins.data());
    }
}

BENCHMARK(BM_GetSpectrum);
BENCHMARK(BM_BareFftw);

double CallsPerSecond(const std::function<void()>& fn) {
    size_t reps = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        // The clock is read once per 64 calls, which keeps its cost out of the figure.
        for (int i = 0; i < 64; ++i) fn();
        reps += 64;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 0.3);
    return static_cast<double>(reps) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Playing p;
    Bare b(*p.source);
    std::vector<float> bins(kBins);
    const double ours = CallsPerSecond([&] { p.source->GetSpectrum(bins, 0, engine::FFTWindow::Rectangular); });
    const double bare = CallsPerSecond([&] { b.Run(); });
    // Both values are rates, so the time ratio is bare over ours: 200,000 against 100,000 calls a
    // second prints 2.00.
    std::printf("spectrum %d bins: GetSpectrum/bare fftwf_execute time = %.2f\n", kBins, bare / ours);
    return 0;
}
