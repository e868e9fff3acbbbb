// The bundle catalogue: parse a "_build" of 5,000 bundles and 100,000 assets
// (and one 16 times that, whose tables outgrow the caches), then 100,000
// asset lookups and recursive dependency walks. The reference is splitting
// the same text into lines, the least any parser must do.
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
// The text and the lookups both build paths here, so a change of format reaches both. Bundle 100,
// asset 3 gives "Assets/_Resource/Group3/Item_100_3.prefab", as 100 % 97 = 3.
std::string AssetPath(int b, int a) {
    return "Assets/_Resource/Group" + std::to_string(b % 97) + "/Item_" + std::to_string(b) + "_" + std::to_string(a) +
           ".prefab";
}

// Each bundle is a block: its name, then a colon and comma-separated dependencies if it has any,
// one line per asset indented by a space, and a blank line to close it. Lines end in CRLF.
std::string MakeText(int scale) {
    std::string t;
    for (int b = 0; b < kBundles * scale; ++b) {
        t += BundleName(b);
        // Shared bundles 0..99 (the first ten at the bottom) under the rest.
        std::vector<int> deps;
        // Dependencies point only to lower numbers, so the graph has no cycles and a recursive
        // walk ends. Bundle 205 gets 5 and (205 * 7 + 3) % 100 = 38, and 38 in turn gets 8. The
        // two are never equal, because their difference, 6b + 3 before the remainder, is odd.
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
}

// Each text is built once, on its first request, and kept for the whole run. Any scale other than
// 1 returns the 16-fold text.
const std::string& Text(int scale = 1) {
    static const std::string small = MakeText(1);
    if (scale == 1) return small;
    static const std::string large = MakeText(16);
    return large;
}

void BM_Parse(benchmark::State& state) {
    fixtures::MemoryFileSystem fs;
    fs.Put(Location::Initial, "_build", Text(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        BuildDatabase db(fs);
        // The query sits inside the timed loop, so parsing is counted whether it happens in the
        // constructor or on the first lookup.
        benchmark::DoNotOptimize(db.GetBundleName("x"));
    }
}

void BM_SplitLinesReference(benchmark::State& state) {
    for (auto _ : state) {
        base::TextReader r(Text(static_cast<int>(state.range(0))));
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
    // One query before the loop keeps any work of the first lookup out of the timings.
    db.GetBundleName("x");
    std::vector<std::string> paths;
    // 7919 shares no factor with 5,000, so the bundles are visited in scattered order, each once
    // per 5,000 steps. As 20 divides 5,000, a bundle meets the same asset every round: i = 1 and i
    // = 5001 both ask for bundle 2919, asset 1.
    for (int i = 0; i < 100000; ++i) paths.push_back(AssetPath((i * 7919) % kBundles, i % kAssetsPerBundle));
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& p : paths) {
            auto b = db.GetBundleName(p);
            // The result is used without a check because each path in the list was written into
            // the text by MakeText.
            total += db.GetBundleDependencies(*b, true).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}

BENCHMARK(BM_Parse)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLinesReference)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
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
    double parse1 = 0;
    // Scale 1 has to come first: its time is the base of the growth figure. Parsing in linear time
    // would show a growth of about 16.
    for (int scale : {1, 16}) {
        fixtures::MemoryFileSystem fs;
        fs.Put(Location::Initial, "_build", Text(scale));
        double parse = Seconds([&] {
            BuildDatabase db(fs);
            benchmark::DoNotOptimize(db.GetBundleName("x"));
        });
        double split = Seconds([scale] {
            base::TextReader r(Text(scale));
            std::string line;
            while (r.ReadLine(line)) benchmark::DoNotOptimize(line);
        });
        std::printf("%dx: catalogue parse: %.1f ms, line split alone: %.1f ms, ratio %.2f\n", scale, parse * 1e3,
                    split * 1e3, parse / split);
        if (scale == 1) parse1 = parse;
        else std::printf("parse growth 1x -> %dx: %.1fx\n", scale, parse / parse1);
    }
    return 0;
}
