// The script package step's unpack against `unzip -P` on the same archive:
// a generated package of 2,000 Lua-like files, about 20 MB unpacked,
// encrypted with the zip tool's password protection.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "update/script_package_unpacker.h"

namespace {

constexpr const char* kPassword = "Kq7wPm3T";
constexpr int kFiles = 2000;
constexpr size_t kTotalBytes = 20u * 1024 * 1024;

struct Fixture {
    std::string root;
    std::string zip;
    uint64_t bytes = 0;
    double oursSeconds = 0, toolSeconds = 0;
    int64_t oursRuns = 0, toolRuns = 0;

    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qorv-bench-unzip-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        const std::string src = root + "/lua";
        std::mt19937 rng(20240601);
        const char* words[] = {"local", "function", "end", "return", "self", "if", "then", "else",
                               "for", "in", "pairs", "nil", "true", "false", "Game", "UI", "=", "..", "\n"};
        for (int i = 0; i < kFiles; ++i) {
            const std::string dir = src + "/Logic/M" + std::to_string(i % 40);
            base::file::CreateDirectories(dir);
            std::string text;
            const size_t target = kTotalBytes / kFiles;
            while (text.size() < target) {
                if (rng() % 4 == 0) {
                    // identifiers and numbers that compress less well
                    text += "v" + std::to_string(rng()) + " ";
                } else {
                    text += words[rng() % std::size(words)];
                    text += ' ';
                }
            }
            text.resize(target);
            base::file::WriteAllText(dir + "/F" + std::to_string(i) + ".lua", text);
            bytes += text.size();
        }
        zip = root + "/zel.zip";
        const std::string cmd = "cd '" + src + "' && zip -q -r -P " + kPassword + " '" + zip + "' .";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "zip failed\n");
            std::abort();
        }
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_ScriptPackageUnpack(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = f.root + "/ours";
    std::vector<uint8_t> buffer(2048);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out);
        state.ResumeTiming();
        const double t0 = Now();
        auto r = ScriptPackageUnpacker::Unpack(f.zip, out, kPassword, buffer);
        f.oursSeconds += Now() - t0;
        ++f.oursRuns;
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
}

void BM_UnzipTool(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = f.root + "/tool";
    const std::string cmd = std::string("unzip -qq -o -P ") + kPassword + " '" + f.zip + "' -d '" + out + "'";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out);
        state.ResumeTiming();
        const double t0 = Now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        f.toolSeconds += Now() - t0;
        ++f.toolRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
}

BENCHMARK(BM_ScriptPackageUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = fixture();
    if (f.oursRuns > 0 && f.toolRuns > 0) {
        const double ours = f.oursSeconds / static_cast<double>(f.oursRuns);
        const double tool = f.toolSeconds / static_cast<double>(f.toolRuns);
        std::printf("unzip: %d files, %.1f MB unpacked, archive %.1f MB; ours %.1f ms, unzip -P %.1f ms, "
                    "ratio ours/unzip = %.2f\n",
                    kFiles, static_cast<double>(f.bytes) / 1048576.0,
                    static_cast<double>(base::file::Length(f.zip)) / 1048576.0, ours * 1e3, tool * 1e3,
                    ours / tool);
    }
    return 0;
}
