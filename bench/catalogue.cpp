// The bundle catalogue: parse a "_build" of 5,000 bundles and 100,000 assets,
// then 100,000 asset lookups and recursive dependency walks. The reference is
// splitting the same text into lines, the least any parser must do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bundles/build_database.h"
#include "platform/base/text_reader.h"
#include "tests/fixtures/memory_file_system.h"

using BundleSolutionSDK::BuildDatabase;
using BundleSolutionSDK::Location;

namespace {

constexpr int kBundles = 5000;
constexpr int kAssetsPerBundle = 20;

std::string BundleName(int i) { return "bundle_" + std::to_string(i) + ".ab"; }
std::string AssetPath(int b, int a) {
    return "Assets/_Resource/Group" + std::to_string(b % 97) + "/Item_" + std::to_string(b) + "_" + std::to_string(a) +
           ".prefab";
}

const std::string& Text() {
    static const std::string text = [] {
        std::string t;
        for (int b = 0; b < kBundles; ++b) {
            t += BundleName(b);
            // Shared bundles 0..99 (the first ten at the bottom) under the rest.
            std::vector<int> deps;
            if (b >= 100) deps = {b % 100, (b * 7 + 3) % 100};
            else if (b >= 10) deps = {b % 10};
            if (!deps.empty()) {
                t += ":";
                for (size_t i = 0; i < deps.size(); ++i) t += (i ? "," : "") + BundleName(deps[i]);
            }
            t += "\r\n";
            for (int a = 0; a < kAssetsPerBundle; ++a) t += " " + AssetPath(b, a) + "\r\n";
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

void BM_Parse(benchmark::State& state) {
    fixtures::MemoryFileSystem fs;
    fs.Put(Location::Initial, "_build", Text());
    for (auto _ : state) {
        BuildDatabase db(fs);
        benchmark::DoNotOptimize(db.GetBundleName("x"));
    }
}

void BM_SplitLinesReference(benchmark::State& state) {
    for (auto _ : state) {
        base::TextReader r(Text());
        std::string line;
        size_t n = 0;
        while (r.ReadLine(line)) n += line.size();
        benchmark::DoNotOptimize(n);
    }
}

void BM_LookupsAndWalks(benchmark::State& state) {
    fixtures::MemoryFileSystem fs;
    fs.Put(Location::Initial, "_build", Text());
    BuildDatabase db(fs);
    db.GetBundleName("x");
    std::vector<std::string> paths;
    for (int i = 0; i < 100000; ++i) paths.push_back(AssetPath((i * 7919) % kBundles, i % kAssetsPerBundle));
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& p : paths) {
            auto b = db.GetBundleName(p);
            total += db.GetBundleDependencies(*b, true).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLinesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupsAndWalks)->Unit(benchmark::kMillisecond);

template <class F>
double Seconds(F f) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures::MemoryFileSystem fs;
    fs.Put(Location::Initial, "_build", Text());
    double parse = Seconds([&] {
        BuildDatabase db(fs);
        benchmark::DoNotOptimize(db.GetBundleName("x"));
    });
    double split = Seconds([] {
        base::TextReader r(Text());
        std::string line;
        while (r.ReadLine(line)) benchmark::DoNotOptimize(line);
    });
    std::printf("catalogue parse: %.1f ms, line split alone: %.1f ms, ratio %.2f\n", parse * 1e3, split * 1e3,
                parse / split);
    return 0;
}
