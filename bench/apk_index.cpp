// Indexing packages with our reader against listing them with libzip: one of
// 10,000 small entries, one of 1,000 stored 100 KiB entries (where reading
// around each local header would cost far more than the index needs).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "bundles/apk_file_system.h"
#include "tests/fixtures/zip_writer.h"

namespace {

constexpr int kSmallCount = 10000;
constexpr int kLargeCount = 1000;
constexpr size_t kLargeSize = 100 * 1024;

// Created on the first call and kept until the process exits, so both packages share one folder
// that lasts through the benchmarks and the reports.
fixtures::BundleScratchDir& Dir() {
    static fixtures::BundleScratchDir dir;
    return dir;
}

// The initialiser runs once and writes the package; later calls only return the stored path.
const std::string& SmallPackage() {
    static const std::string path = [] {
        fixtures::ZipWriter zw;
        for (int i = 0; i < kSmallCount; ++i) {
            // Sizes run from 50 to 249 bytes. Entry 205, for example, holds 50 + 5 = 55 times 'x'
            // (205 % 26 = 23) and goes to group5.
            std::string data(static_cast<size_t>(50 + i % 200), static_cast<char>('a' + i % 26));
            zw.AddStored("assets/bundles/group" + std::to_string(i % 50) + "/entry_" + std::to_string(i) + ".ab", data);
        }
        std::string p = Dir() / "small.apk";
        zw.Save(p);
        return p;
    }();
    return path;
}

const std::string& LargePackage() {
    static const std::string path = [] {
        fixtures::ZipWriter zw;
        for (int i = 0; i < kLargeCount; ++i) {
            // The fill byte wraps at 256, so entry 300 is filled with 44. All entries together
            // hold 102,400,000 bytes of data.
            std::vector<uint8_t> data(kLargeSize, static_cast<uint8_t>(i));
            zw.AddStored("assets/bundles/large_" + std::to_string(i) + ".ab", std::move(data));
        }
        std::string p = Dir() / "large.apk";
        zw.Save(p);
        return p;
    }();
    return path;
}

// Builds a new file system object for each call, so no index is carried over from the call before.
size_t Ours(const std::string& package) {
    BundleSolutionSDK::Android::APKFileSystem fs("bundles", package);
    return fs.GetFiles().size();
}

size_t Libzip(const std::string& package) {
    int err = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &err);
    if (!z) throw std::runtime_error("libzip cannot open the package");
    zip_int64_t n = zip_get_num_entries(z, 0);
    size_t kept = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // Asks for each entry's compression method and counts the stored ones, so the listing has
        // to look at every entry and not just at the total.
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 && st.comp_method == ZIP_CM_STORE) ++kept;
    }
    // The archive was only read, so it is closed without the write-back step of zip_close.
    zip_discard(z);
    return kept;
}

void BM_OurIndex(benchmark::State& state) {
    // The package already exists when this runs, because main calls SmallPackage() first; inside
    // the loop that call costs only a lookup of the static.
    for (auto _ : state) benchmark::DoNotOptimize(Ours(SmallPackage()));
}
void BM_LibzipListing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Libzip(SmallPackage()));
}
void BM_OurIndexLargeEntries(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Ours(LargePackage()));
}
void BM_LibzipListingLargeEntries(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Libzip(LargePackage()));
}
BENCHMARK(BM_OurIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibzipListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurIndexLargeEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibzipListingLargeEntries)->Unit(benchmark::kMillisecond);

// Mean seconds of one call over ten. The first call is left out of the timing, so one-time costs
// such as filling the page cache don't count. The divisor must match the loop: 0.25 s in total
// gives 0.025.
template <class F>
double Seconds(F f) {
    f();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
}

// Bytes this process has read so far (Linux), or -1.
long long ProcessBytesRead() {
    // The file holds pairs such as "rchar: 1234". rchar counts the bytes returned by read calls,
    // also when the page cache served them, so a warm cache does not hide reads; access through a
    // memory mapping is not counted.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// The counter covers the whole process, so f must be the only reader while it runs. Looking at the
// counter is itself a read and adds a few bytes to the difference, alike for both readers.
template <class F>
long long BytesRead(F f) {
    long long before = ProcessBytesRead();
    benchmark::DoNotOptimize(f());
    return before < 0 ? -1 : ProcessBytesRead() - before;
}

void Report(const char* what, const std::string& package) {
    auto ours = [&] { return Ours(package); };
    auto ref = [&] { return Libzip(package); };
    double ourTime = Seconds(ours), refTime = Seconds(ref);
    // A ratio below 1 means our reader was faster: 5 ms against 20 ms prints 0.25. The two
    // BytesRead calls may run in either order, which does no harm as each takes its own
    // difference.
    std::printf("apk index of %s: ours %.2f ms, libzip %.2f ms, ours/libzip time = %.2f; bytes read: ours %lld, libzip %lld\n",
                what, ourTime * 1e3, refTime * 1e3, ourTime / refTime, BytesRead(ours), BytesRead(ref));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SmallPackage();  // written before any timing
    LargePackage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The reports are plain calls outside the benchmark library, so they run whatever
    // --benchmark_filter selected.
    Report("10000 small entries", SmallPackage());
    Report("1000 stored 100 KiB entries", LargePackage());
    return 0;
}
