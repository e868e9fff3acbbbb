// Configuration texts with many names: an ordered JSON object of 80,000 keys
// (as a scene or prefab may hold) against the same text parsed into the sorted
// Json, and an INI text of 10,000 sections against splitting it into lines.
// Both of ours should stay within a small factor of their reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/base/json.h"
#include "platform/base/stream.h"
#include "platform/base/text_reader.h"
#include "services/ini_file.h"

namespace {

constexpr int kKeys = 80000;
constexpr int kSections = 10000;

// Built on the first call and shared by both JSON parsers. The keys run in numeric order, which
// isn't their sorted order: "field10" comes before "field2" when compared as bytes. The sorted
// parse therefore has reordering to do that the ordered one must not do.
const std::string& JsonText() {
    static const std::string text = [] {
        std::string t = "{";
        for (int i = 0; i < kKeys; ++i) t += (i ? ",\"field" : "\"field") + std::to_string(i) + "\":" + std::to_string(i);
        return t + "}";
    }();
    return text;
}

const std::string& IniText() {
    static const std::string text = [] {
        std::string t;
        // Each section takes three lines, a comment, a header and one key, so the reader and the
        // line split both go through 30,000 lines.
        for (int i = 0; i < kSections; ++i) t += "# section " + std::to_string(i) + "\n[Section" + std::to_string(i) + "]\nkey=" + std::to_string(i) + "\n";
        return t;
    }();
    return text;
}

// The parsed object is a temporary that dies at the end of the statement, so freeing its 80,000
// entries is part of the time, here and in ParseSorted.
void ParseOrdered() { benchmark::DoNotOptimize(base::ParseOrderedJson(JsonText()).size()); }
void ParseSorted() { benchmark::DoNotOptimize(base::ParseJson(JsonText()).size()); }
void ParseIni() {
    IniFile ini;
    // The stream is given a fresh byte vector, so each call also pays for one copy of the text.
    base::MemoryStream s(std::vector<uint8_t>(IniText().begin(), IniText().end()), false);
    ini.LoadFromStream(s);
    // Section 9999 is the last one written, as numbering starts at 0.
    benchmark::DoNotOptimize(ini.GetSection("section9999"));
}
void SplitIniLines() {
    base::TextReader r(IniText());
    std::string line;
    while (r.ReadLine(line)) benchmark::DoNotOptimize(line);
}

void BM_OrderedJsonObject(benchmark::State& state) {
    for (auto _ : state) ParseOrdered();
}
void BM_SortedJsonObjectReference(benchmark::State& state) {
    for (auto _ : state) ParseSorted();
}
void BM_IniSections(benchmark::State& state) {
    for (auto _ : state) ParseIni();
}
void BM_IniLineSplitReference(benchmark::State& state) {
    for (auto _ : state) SplitIniLines();
}

BENCHMARK(BM_OrderedJsonObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedJsonObjectReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLineSplitReference)->Unit(benchmark::kMillisecond);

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
    // The two declarators are evaluated in order, each finished before the next begins, so the
    // timed runs never overlap. The INI pair below works the same way.
    const double ordered = Seconds(ParseOrdered), sorted = Seconds(ParseSorted);
    std::printf("ordered JSON object of %d keys: %.1f ms, sorted Json: %.1f ms, ratio %.2f\n", kKeys, ordered * 1e3,
                sorted * 1e3, ordered / sorted);
    const double ini = Seconds(ParseIni), split = Seconds(SplitIniLines);
    std::printf("INI of %d sections: %.1f ms, line split alone: %.1f ms, ratio %.2f\n", kSections, ini * 1e3,
                split * 1e3, ini / split);
    return 0;
}
