/*
 * Turns a path without an extension into a texture, sprite or text object, measures the memory the
 * process holds, and passes heap questions to an installed script runtime. Load asks the cache
 * first, then lists a folder either through a package index or from disk; both ways meet in Pick,
 * which chooses the file name, and Make, which builds the object. The cache holds weak references,
 * while sprites and texts are kept alive by a separate owning list. All state sits in
 * function-local statics, built on first use.
 */
#include "platform/engine/resources_api.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <utility>

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/log.h"
#include "platform/engine/package_folder.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/image.h"

namespace engine {

namespace detail_instantiate {
void ReleaseDeadCopies();
}

namespace {
// A static inside a function is built at the first call, so even code running during static
// initialisation finds it ready.
int& UnloadCalls() {
    static int n = 0;
    return n;
}
// Empty means measure the process; any value held here, 0 included, replaces the measurement.
std::optional<int64_t>& ReservedOverride() {
    static std::optional<int64_t> v;
    return v;
}
// An empty function stands for no runtime; it has to be tested before use, since calling an empty
// std::function throws.
ScriptHeap::Meter& HeapMeter() {
    static ScriptHeap::Meter m;
    return m;
}
ScriptHeap::Collector& HeapCollector() {
    static ScriptHeap::Collector c;
    return c;
}
}  // namespace

namespace {

struct Store {
    std::string root;  // empty: the application's
    // The index of the package the root lies in, while that file stays the same.
    std::shared_ptr<const PackageFolder> package;
    // Part of what identifies the index: the same package under another root needs a new one.
    std::string packagePrefix;
    std::filesystem::file_time_type packageTime{};
    uintmax_t packageSize = 0;
    // Keyed by the path as the caller wrote it and the type, so "ui/icon" as Any and as Texture
    // are two entries. An entry whose object was destroyed reads null and is overwritten by the
    // next load.
    std::map<std::pair<std::string, int>, Ref<Object>> cache;
    // Holds sprites and text assets; textures are not entered here.
    std::vector<std::unique_ptr<Object>> owned;
};
Store& TheStore() {
    static Store s;
    return s;
}

// Folds A to Z and leaves other bytes alone, UTF-8 sequences among them, whatever the locale.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}
bool IsImage(std::string_view ext) { return SameIgnoringCase(ext, ".png"); }

// The name in `names` of `stem` that fits `type`; empty when none does.
std::string Pick(const std::vector<std::string>& names, std::string_view stem, ResourceType type) {
    // The first fitting name in list order wins, which matters for Any when "icon.png" and
    // "icon.txt" lie side by side.
    for (const std::string& name : names) {
        // Splits at the last dot: "a.b.png" has the stem "a.b". A name without a dot is all stem
        // and counts as a non-image.
        size_t dot = name.rfind('.');
        std::string_view s = std::string_view(name).substr(0, dot);
        std::string_view ext = dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot);
        if (!SameIgnoringCase(s, stem)) continue;
        bool image = IsImage(ext);
        // Compares two truths: Sprite and Texture need an image, Text needs anything but one.
        if (type == ResourceType::Any || ((type == ResourceType::Sprite || type == ResourceType::Texture) == image))
            return name;
    }
    return {};
}

// On Android the data folder is the package file itself: a root that runs
// into a file names the entries under "assets/data/" plus the rest of the root.
struct PackageRoot {
    std::string package, prefix;
};
// Climbs from the root to the nearest path that exists. With "/app/base.apk/Resources" and
// base.apk a file, the second step finds the file, and the prefix becomes
// "assets/data/Resources/".
std::optional<PackageRoot> PackageOf(const std::string& root) {
    namespace fs = std::filesystem;
    const fs::path p = fs::path(root).lexically_normal();
    std::error_code ec;
    for (fs::path at = p; !at.empty(); at = at.parent_path()) {
        const fs::file_status st = fs::status(at, ec);
        if (!ec && fs::exists(st)) {
            // Meeting a directory first means the root is an ordinary folder.
            if (!fs::is_regular_file(st)) return std::nullopt;
            std::string rest = p.lexically_relative(at).generic_string();
            // The rest is "." when the root is the package itself; the prefix is then just
            // "assets/data/".
            return PackageRoot{at.string(), "assets/data/" + (rest == "." || rest.empty() ? "" : rest + "/")};
        }
        // The parent of "/" is "/" again, so without this the climb would not end.
        if (at == at.parent_path()) break;
    }
    return std::nullopt;
}

// Indexed once per package file; a replaced file is indexed again.
const PackageFolder& PackageIndex(Store& s, const PackageRoot& pkg) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(pkg.package, ec);
    const uintmax_t size = ec ? 0 : std::filesystem::file_size(pkg.package, ec);
    // A change of path, prefix, time or size builds a new index, which ends the life of the
    // reference returned earlier.
    if (!s.package || s.package->package() != pkg.package || s.packagePrefix != pkg.prefix || s.packageTime != time ||
        s.packageSize != size) {
        // If Open throws, no index is left and the next call tries again.
        s.package.reset();
        s.package = PackageFolder::Open(pkg.package, pkg.prefix);
        s.packagePrefix = pkg.prefix;
        s.packageTime = time;
        s.packageSize = size;
    }
    return *s.package;
}

// Null when the bytes are not that kind of asset. Textures keep themselves
// (Texture2D::Create); the store owns the rest.
Object* Make(Store& s, std::vector<uint8_t> bytes, const std::string& file, std::string assetPath, ResourceType type) {
    const std::string ext = base::path::GetFileName(file).substr(base::path::GetFileNameWithoutExtension(file).size());
    // Settled before the switch, so that Any does not fall into its default branch for an image.
    if (type == ResourceType::Any) type = IsImage(ext) ? ResourceType::Texture : ResourceType::Text;
    std::unique_ptr<Object> made;
    switch (type) {
        case ResourceType::Texture: {
            // The 1 by 1 size is a placeholder for LoadImage to fill. On failure the texture must
            // be destroyed here, as it keeps itself and no list would free it.
            Texture2D* t = Texture2D::Create(1, 1);
            if (!t->LoadImage(bytes)) {
                DestroyImmediate(t);
                return nullptr;
            }
            t->set_name(base::path::GetFileNameWithoutExtension(file));
            return t;
        }
        case ResourceType::Sprite: made = Sprite::FromImage(std::move(assetPath), std::move(bytes)); break;
        default: made = std::make_unique<TextAsset>(std::move(assetPath), std::move(bytes)); break;
    }
    if (!made) return nullptr;
    // Objects destroyed elsewhere leave dead entries behind; they are freed whenever a new one is
    // added.
    std::erase_if(s.owned, [](const auto& o) { return !o->IsAlive(); });
    s.owned.push_back(std::move(made));
    return s.owned.back().get();
}

}  // namespace

void Resources::SetRoot(std::string root) { TheStore().root = std::move(root); }
// Worked out at each call, so the default follows a later change of the data path.
std::string Resources::root() {
    const Store& s = TheStore();
    return s.root.empty() ? Application::dataPath() + "/Resources" : s.root;
}

Object* Resources::Load(std::string_view path, ResourceType type) {
    Store& s = TheStore();
    const std::string key(path);
    auto hit = s.cache.find({key, static_cast<int>(type)});
    // A hit on a destroyed object falls through and loads the file again.
    if (hit != s.cache.end() && hit->second) return hit->second.get();

    std::string relative;
    try {
        relative = base::SafeJoin("", path);
    } catch (const std::exception&) {
        return nullptr;  // names leaving the store find nothing
    }
    // "ui/icon" gives the folder "ui" and the stem "icon"; plain "icon" gives an empty folder.
    const size_t slash = relative.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    const std::string stem = relative.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string base = root();
    Object* made = nullptr;
    std::string file;
    try {
        std::vector<uint8_t> bytes;
        if (std::optional<PackageRoot> pkg = PackageOf(base)) {
            const PackageFolder& index = PackageIndex(s, *pkg);
            const std::vector<std::string>* names = index.FilesIn(folder);
            file = names ? Pick(*names, stem, type) : std::string();
            // A missing file returns null without a warning; warnings are for files found but not
            // usable.
            if (file.empty()) return nullptr;
            file = folder.empty() ? file : folder + "/" + file;
            bytes = index.Read(file);
        } else {
            const std::string dir = folder.empty() ? base : base::path::Combine(base, folder);
            if (!base::file::DirectoryExists(dir)) return nullptr;
            std::vector<std::string> names;
            // Pick compares bare names. Without a slash, npos + 1 wraps to 0 and the whole string
            // is kept.
            for (const std::string& full : base::file::ListFiles(dir)) names.push_back(full.substr(full.rfind('/') + 1));
            file = Pick(names, stem, type);
            if (file.empty()) return nullptr;
            file = base::path::Combine(dir, file);
            bytes = base::file::ReadAllBytes(file);
        }
        made = Make(s, std::move(bytes), file, key, type);
        // Only image kinds can come back null from Make, as text accepts any bytes.
        if (!made) Debug::LogWarning("Resources.Load " + key + ": " + base::path::GetFileName(file) + " is not a readable image");
    } catch (const std::exception& e) {
        Debug::LogWarning("Resources.Load " + key + ": " + e.what());
    }
    // Failures are not cached, so a file that appears later is found.
    if (made) s.cache[{key, static_cast<int>(type)}] = made;
    return made;
}

void Resources::UnloadUnusedAssets() {
    ++UnloadCalls();
    detail_instantiate::ReleaseDeadCopies();
}
int Resources::unloadUnusedAssetsCount() { return UnloadCalls(); }
void Resources::ResetForTests() {
    UnloadCalls() = 0;
    Store& s = TheStore();
    // Destroys by way of the cache because textures are not in the owning list; clearing the store
    // alone would leave them.
    for (auto& [k, r] : s.cache) DestroyImmediate(r.get());
    // Also drops the root and the package index.
    s = Store{};
}

int64_t Profiler::GetTotalReservedMemoryLong() {
    if (ReservedOverride()) return *ReservedOverride();
    // Read per frame by the memory policy: the figure is refreshed at most
    // twice a second, so asking costs nothing in between.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    static int64_t bytes = 0;
    Clock::time_point now = Clock::now();
    // A zero time point marks the first call, which has to measure.
    if (last != Clock::time_point{} && now - last < std::chrono::milliseconds(500)) return bytes;
    // Stamped before reading, so a failed read is not retried within the half second either.
    last = now;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The file counts in pages and the second number is the resident part: 25000 pages of 4096
        // bytes make 102400000. A failed read gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    bytes = static_cast<int64_t>(resident) * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}
void Profiler::SetTotalReservedMemoryForTests(std::optional<int64_t> bytes) { ReservedOverride() = bytes; }

// Replaces both hooks together; an empty one switches its half off.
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
