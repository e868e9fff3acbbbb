#pragma once
// Engine-wide asset housekeeping and memory meters.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Object;

// What Resources::Load makes of a file.
enum class ResourceType : int {
    Any = 0,      // by extension: images as textures, everything else as text
    Sprite = 1,   // .png, a sprite over the whole image (owning its texture)
    Texture = 2,  // .png
    Text = 3,     // any other file, as a TextAsset
};

struct Resources {
    // The built-in store: files under root() (by default the application's
    // data path + "/Resources"), named by their path without the extension
    // ("ui/icon" finds "ui/icon.png"; the file name compares ignoring ASCII
    // case). Loaded objects stay cached by path and type until destroyed;
    // the store owns them. Null when nothing fits or the file cannot be
    // read as that type (logged as a warning); a path that leaves the root
    // (absolute, "..") finds nothing.
    static Object* Load(std::string_view path, ResourceType type = ResourceType::Any);
    // Empty: back to the default root.
    static void SetRoot(std::string root);
    static std::string root();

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
