#pragma once
// Engine-wide asset housekeeping and memory meters.
#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

struct Resources {
    // Releases assets nothing uses any more: copies made by Instantiate that
    // have been destroyed.
    static void UnloadUnusedAssets();
    // Calls so far (for tests and the debugger).
    static int unloadUnusedAssetsCount();
    static void ResetForTests();
};

struct Profiler {
    // Bytes the process holds (resident set), or the value a test set.
    static int64_t GetTotalReservedMemoryLong();
    static void SetTotalReservedMemoryForTests(std::optional<int64_t> bytes);
};

enum class GCCollectionMode : int { Default = 0, Forced = 1, Optimized = 2 };

// The script runtime's garbage-collected heap. The runtime installs a meter
// and a collector; without them the heap reads 0 and collections do nothing.
struct ScriptHeap {
    using Meter = std::function<int64_t()>;
    using Collector = std::function<void(GCCollectionMode)>;

    static void Install(Meter meter, Collector collector);
    // Size in bytes, without collecting.
    static int64_t GetTotalMemory();
    // A full collection; Optimized lets the collector decline.
    static void Collect(GCCollectionMode mode);
    static void ResetForTests();
};

}  // namespace engine
