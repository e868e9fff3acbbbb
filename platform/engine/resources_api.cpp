#include "platform/engine/resources_api.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace engine {

namespace detail_instantiate {
void ReleaseDeadCopies();
}

namespace {
int& UnloadCalls() {
    static int n = 0;
    return n;
}
std::optional<int64_t>& ReservedOverride() {
    static std::optional<int64_t> v;
    return v;
}
ScriptHeap::Meter& HeapMeter() {
    static ScriptHeap::Meter m;
    return m;
}
ScriptHeap::Collector& HeapCollector() {
    static ScriptHeap::Collector c;
    return c;
}
}  // namespace

void Resources::UnloadUnusedAssets() {
    ++UnloadCalls();
    detail_instantiate::ReleaseDeadCopies();
}
int Resources::unloadUnusedAssetsCount() { return UnloadCalls(); }
void Resources::ResetForTests() { UnloadCalls() = 0; }

int64_t Profiler::GetTotalReservedMemoryLong() {
    if (ReservedOverride()) return *ReservedOverride();
    // Read per frame by the memory policy: the figure is refreshed at most
    // twice a second, so asking costs nothing in between.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    static int64_t bytes = 0;
    Clock::time_point now = Clock::now();
    if (last != Clock::time_point{} && now - last < std::chrono::milliseconds(500)) return bytes;
    last = now;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    bytes = static_cast<int64_t>(resident) * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}
void Profiler::SetTotalReservedMemoryForTests(std::optional<int64_t> bytes) { ReservedOverride() = bytes; }

void ScriptHeap::Install(Meter meter, Collector collector) {
    HeapMeter() = std::move(meter);
    HeapCollector() = std::move(collector);
}
int64_t ScriptHeap::GetTotalMemory() { return HeapMeter() ? HeapMeter()() : 0; }
void ScriptHeap::Collect(GCCollectionMode mode) {
    if (HeapCollector()) HeapCollector()(mode);
}
void ScriptHeap::ResetForTests() {
    HeapMeter() = nullptr;
    HeapCollector() = nullptr;
}

}  // namespace engine
