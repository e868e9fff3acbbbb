// Our xxHash32 against libxxhash's XXH32 at 16 B, 1 KiB and 1 MiB.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bundles/xxhash32.h"

namespace {

// Repeatable, non-constant bytes: 7, 138, then 269 cut to 13. As 131 is odd, the sequence runs
// through all 256 byte values before it repeats.
std::vector<uint8_t> Data(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + 7);
    return v;
}

// The buffer is filled before the loop, so only the one-call hash with seed 0 is timed.
void BM_Ours(benchmark::State& state) {
    auto data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(BundleSolution::XXHash32::CalculateHash(data.data(), data.size(), 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Makes a new hasher in every iteration and feeds it the whole buffer in one Update, so the cost
// of Init and Digest is part of the time.
void BM_OursIncremental(benchmark::State& state) {
    auto data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        BundleSolution::XXHash32 h;
        h.Init(0);
        h.Update(data.data(), data.size());
        benchmark::DoNotOptimize(h.Digest());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Reference(benchmark::State& state) {
    auto data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(XXH32(data.data(), data.size(), 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Ours)->Arg(16)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_OursIncremental)->Arg(16)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_Reference)->Arg(16)->Arg(1024)->Arg(1 << 20);

// A separate timing loop whose results can be divided by each other in main. It runs whole batches
// until at least 0.3 seconds have passed.
template <class F>
double BytesPerSecond(size_t n, F hash) {
    auto data = Data(n);
    uint32_t sink = 0;
    size_t reps = 0;
    auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        // The clock is read once per 64 hashes, so its own cost weighs little even at 16 bytes,
        // where a batch covers just 1,024 bytes.
        for (int i = 0; i < 64; ++i) sink += hash(data);
        reps += 64;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 0.3);
    // The sum may wrap; it exists only to keep the hash calls from being optimized away.
    benchmark::DoNotOptimize(sink);
    return static_cast<double>(reps * n) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (size_t n : {size_t{16}, size_t{1024}, size_t{1} << 20}) {
        double ours = BytesPerSecond(n, [](const std::vector<uint8_t>& d) {
            return BundleSolution::XXHash32::CalculateHash(d.data(), d.size(), 0);
        });
        double ref = BytesPerSecond(n, [](const std::vector<uint8_t>& d) { return XXH32(d.data(), d.size(), 0); });
        // A value above 1 means ours is faster: 3 GB/s against 2 GB/s prints 1.50.
        std::printf("xxhash32 %8zu B: ours/libxxhash throughput = %.2f\n", n, ours / ref);
    }
    return 0;
}
