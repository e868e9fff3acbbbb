// Indexing a 10,000-entry package with our reader against listing it with libzip.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "bundles/apk_file_system.h"
#include "tests/fixtures/zip_writer.h"

namespace {

const std::string& Package() {
    static fixtures::BundleScratchDir dir;
    static const std::string path = [] {
        fixtures::ZipWriter zw;
        for (int i = 0; i < 10000; ++i) {
            std::string data(static_cast<size_t>(50 + i % 200), static_cast<char>('a' + i % 26));
            zw.AddStored("assets/bundles/group" + std::to_string(i % 50) + "/entry_" + std::to_string(i) + ".ab", data);
        }
        std::string p = dir / "big.apk";
        zw.Save(p);
        return p;
    }();
    return path;
}

size_t Ours() {
    BundleSolutionSDK::Android::APKFileSystem fs("bundles", Package());
    return fs.GetFiles().size();
}

size_t Libzip() {
    int err = 0;
    zip_t* z = zip_open(Package().c_str(), ZIP_RDONLY, &err);
    if (!z) throw std::runtime_error("libzip cannot open the package");
    zip_int64_t n = zip_get_num_entries(z, 0);
    size_t kept = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 && st.comp_method == ZIP_CM_STORE) ++kept;
    }
    zip_discard(z);
    return kept;
}

void BM_OurIndex(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Ours());
}
void BM_LibzipListing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Libzip());
}
BENCHMARK(BM_OurIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibzipListing)->Unit(benchmark::kMillisecond);

template <class F>
double Seconds(F f) {
    f();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double ours = Seconds(Ours), ref = Seconds(Libzip);
    std::printf("apk index of 10000 entries: ours %.2f ms, libzip %.2f ms, ours/libzip time = %.2f\n", ours * 1e3,
                ref * 1e3, ours / ref);
    return 0;
}
