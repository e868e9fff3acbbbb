// The word filter against its literal algorithm, on a generated table shaped
// like the real one: chat lines of 20-200 units, a 4,096-unit text, and long
// texts of one single-letter entry repeated (every unit masked, one pass each),
// with the one-unit mask and with a two-unit one (which lengthens the text).
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "platform/base/text.h"
#include "platform/engine/player.h"
#include "tests/fixtures/word_filter_reference.h"
#include "wordfilter/word_filter.h"

namespace {

// The inputs come from fixed seeds (7 for the table, 1234 for the text), so two runs time the same
// strings. Members are initialized in declaration order: table has to stay above table16, which is
// converted from it.
struct Data {
    std::vector<std::string> table = qorv_test::GenerateWordTable(7);
    std::vector<std::u16string> table16 = qorv_test::ToUtf16Table(table);
    std::vector<std::string> lines;
    std::string longText;
    std::string repeat10K;   // a single-letter entry 10,000 times
    std::string repeat100K;  // the same 100,000 times (too slow for the literal form)

    Data() {
        std::mt19937 rng(1234);
        for (int i = 0; i < 1000; ++i) lines.push_back(qorv_test::GenerateChatLine(rng, table, 20, 200));
        std::u16string text;
        while (text.size() < 4096) text += base::text::ToUtf16(qorv_test::GenerateChatLine(rng, table, 20, 200));
        // The last chat line usually overshoots, so the text is cut to exactly 4,096 UTF-16 units
        // before it is converted to UTF-8.
        text.resize(4096);
        // The cut can fall inside a surrogate pair and leave a lone high half at the end, which
        // has no valid UTF-8 form. Replacing that half with '.' keeps the length at 4,096 units.
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.back() = u'.';
        longText = base::text::ToUtf8(text);
        for (const std::string& e : table) {
            // Length is counted in UTF-16 units, not bytes: a Chinese character takes 3 bytes in
            // UTF-8 but is one unit, so it qualifies. If the table held no such entry, both repeat
            // strings would stay empty.
            if (base::text::Utf16Length(e) != 1) continue;
            for (int i = 0; i < 100000; ++i) repeat100K += e;
            // substr counts bytes, so the entry's byte size is multiplied in to end on a whole
            // entry: a 3-byte entry gives the first 30,000 of 300,000 bytes.
            repeat10K = repeat100K.substr(0, e.size() * 10000);
            break;
        }
    }
};

Data& D() {
    // Built on the first call. main makes that call before any benchmark runs, which keeps the
    // generation out of the timings.
    static Data data;
    return data;
}

// Cycles through the inputs, one per iteration, and reuses one result string. The list must hold
// at least one string: inputs[0] is read first and the size is the divisor of the index.
void Ours(benchmark::State& state, const std::vector<std::string>& inputs, const std::string& mask = "*") {
    std::string result;
    size_t i = 0;
    for (auto _ : state) {
        // Both the returned flag and the output buffer go to DoNotOptimize, so the compiler cannot
        // drop the filtering as unused work.
        benchmark::DoNotOptimize(WordFilter::filter(inputs[i], result, 1, false, true, mask));
        benchmark::DoNotOptimize(result.data());
        i = (i + 1) % inputs.size();
    }
}

// Same loop and arguments as Ours, so that a ratio of the two compares only the filters. The table
// is passed on each call here, while WordFilter works from the one given to SetFilters.
void Reference(benchmark::State& state, const std::vector<std::string>& inputs, const std::string& mask = "*") {
    std::string result;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qorv_test::ReferenceWordFilter(D().table16, inputs[i], result, 1, false, true, mask));
        benchmark::DoNotOptimize(result.data());
        i = (i + 1) % inputs.size();
    }
}

void BM_Chat_WordFilter(benchmark::State& s) { Ours(s, D().lines); }
void BM_Chat_Literal(benchmark::State& s) { Reference(s, D().lines); }
// The braces copy the text into a one-element vector that lives until Ours returns. The copy is
// made before the timed loop starts.
void BM_Text4K_WordFilter(benchmark::State& s) { Ours(s, {D().longText}); }
void BM_Text4K_Literal(benchmark::State& s) { Reference(s, {D().longText}); }
void BM_Repeat10K_WordFilter(benchmark::State& s) { Ours(s, {D().repeat10K}); }
void BM_Repeat10K_Literal(benchmark::State& s) { Reference(s, {D().repeat10K}); }
void BM_Repeat100K_WordFilter(benchmark::State& s) { Ours(s, {D().repeat100K}); }
void BM_Repeat10KTwoUnitMask_WordFilter(benchmark::State& s) { Ours(s, {D().repeat10K}, "##"); }
void BM_Repeat10KTwoUnitMask_Literal(benchmark::State& s) { Reference(s, {D().repeat10K}, "##"); }
void BM_Repeat100KTwoUnitMask_WordFilter(benchmark::State& s) { Ours(s, {D().repeat100K}, "##"); }

BENCHMARK(BM_Chat_WordFilter);
BENCHMARK(BM_Chat_Literal);
BENCHMARK(BM_Text4K_WordFilter);
BENCHMARK(BM_Text4K_Literal);
BENCHMARK(BM_Repeat10K_WordFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat10K_Literal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat100K_WordFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat10KTwoUnitMask_WordFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat10KTwoUnitMask_Literal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repeat100KTwoUnitMask_WordFilter)->Unit(benchmark::kMillisecond);

// Same answers before any timing.
bool Agree() {
    // A copy, because two long texts are appended: 1,000 chat lines become 1,002 inputs, each
    // checked under both masks.
    std::vector<std::string> inputs = D().lines;
    inputs.push_back(D().longText);
    inputs.push_back(D().repeat10K);
    int hits = 0;
    for (const char* mask : {"*", "##"}) {
        for (const std::string& in : inputs) {
            std::string a, b;
            const bool x = WordFilter::filter(in, a, 1, false, true, mask);
            const bool y = qorv_test::ReferenceWordFilter(D().table16, in, b, 1, false, true, mask);
            // The hit flag and the masked text must both match; the first difference ends the
            // check.
            if (x != y || a != b) {
                std::fprintf(stderr, "mismatch on [%s] with the mask %s\n", in.c_str(), mask);
                return false;
            }
            // A bool adds 0 or 1, and the count runs over both masks. An input that hits under
            // each adds 2, so the total can reach 2,004 for 1,002 inputs.
            hits += x;
        }
    }
    std::printf("inputs %zu, with hits %d\n", inputs.size(), hits);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Player player;
    // Has to come before Agree and the benchmarks, since WordFilter::filter is given no table of
    // its own.
    WordFilter::SetFilters(D().table);
    if (!Agree()) return 1;
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* literal) {
        // Both times must be above zero, which avoids a division by zero and prints nothing for a
        // pair without a time. With 50 for the literal form and 5 for ours the line says 10.0x.
        const double o = reporter.RealTime(ours), l = reporter.RealTime(literal);
        if (o > 0 && l > 0) std::printf("%s: literal / ours = %.1fx\n", ours, l / o);
    };
    ratio("BM_Chat_WordFilter", "BM_Chat_Literal");
    ratio("BM_Text4K_WordFilter", "BM_Text4K_Literal");
    ratio("BM_Repeat10K_WordFilter", "BM_Repeat10K_Literal");
    ratio("BM_Repeat10KTwoUnitMask_WordFilter", "BM_Repeat10KTwoUnitMask_Literal");
    benchmark::Shutdown();
    return 0;
}
