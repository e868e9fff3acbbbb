#include "bundles/build_database.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "bundles/settings.h"
#include "bundles/util.h"
#include "bundles/utility.h"
#include "platform/base/text.h"
#include "platform/base/text_reader.h"
#include "platform/engine/log.h"

namespace BundleSolutionSDK {

namespace {

// Decimal 64-bit integer with an optional sign and surrounding white space.
bool ParseInt64(const std::string& s, int64_t& out) {
    std::string t = base::text::Trim(s);
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// "\\" -> "/", then trimmed; the common line needs neither.
std::string AssetPath(std::string_view rest) {
    std::string path(rest);
    if (path.find('\\') != std::string::npos) std::replace(path.begin(), path.end(), '\\', '/');
    auto plain = [](char c) { return c > 0x20 && c < 0x7F; };
    if (path.empty() || !plain(path.front()) || !plain(path.back())) path = base::text::Trim(path);
    return path;
}

void LineError(size_t lineNo, const std::string& what) {
    engine::Debug::LogError("Build data line " + std::to_string(lineNo) + ": " + what);
}

void BadLine(size_t lineNo, const std::string& why) { LineError(lineNo, why + "; line skipped"); }

}  // namespace

BuildDatabase::BuildDatabase(FileSystem& fileSystem) : fileSystem_(&fileSystem) {}

void BuildDatabase::EnsureLoaded() {
    if (!loaded_) LoadBuild();
}

void BuildDatabase::LoadBuild() {
    const std::string& name = BundleSolution::Settings::buildFileName;
    FileLocator fl;
    if (fileSystem_->Exists(Location::Download, name)) {
        fl = FileLocator(Location::Download, name);
    } else if (fileSystem_->Exists(Location::Initial, name)) {
        fl = FileLocator(Location::Initial, name);
    } else {
        engine::Debug::LogError(
            "Failed to load build data file, please ensure the file exists and the path is correct.");
        return;
    }
    // The whole file is read before anything is answered from it; a read
    // error leaves the catalogue unloaded and reaches the caller.
    std::string text = Utility::OpenText(*fileSystem_, fl)->ReadToEnd();
    Parse(text);
    loaded_ = true;
}

void BuildDatabase::Parse(const std::string& text) {
    BundleSolution::IgnoreCaseMap<std::string> assets;
    BundleSolution::IgnoreCaseMap<std::vector<std::string>> deps;
    BundleSolution::IgnoreCaseMap<std::vector<std::string>> blocks;
    BundleSolution::IgnoreCaseMap<PackInfo> packs;

    base::TextReader reader(text);
    std::string line;
    size_t lineNo = 0;
    bool open = false;
    std::string bundle;
    std::vector<std::string> blockAssets;
    std::optional<PackInfo> pending;

    while (reader.ReadLine(line)) {
        ++lineNo;
        if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
        if (line.empty()) {
            if (open) {
                if (!blocks.TryAdd(bundle, std::move(blockAssets))) {
                    BadLine(lineNo, "bundle \"" + bundle + "\" is stored twice");
                } else if (pending) {
                    packs.Set(bundle, std::move(*pending));
                }
                blockAssets.clear();
                bundle.clear();
                pending.reset();
                open = false;
            }
            continue;
        }
        if (line[0] == ' ') {
            if (!open) continue;
            std::string path = AssetPath(std::string_view(line).substr(1));
            blockAssets.push_back(path);
            assets.Set(std::move(path), bundle);
            continue;
        }
        if (line[0] == '@') {
            auto parts = base::text::Split(std::string_view(line).substr(1), '/');
            int64_t offset = 0, size = 0;
            if (parts.size() < 3) {
                BadLine(lineNo, "pack line needs file/offset/size");
                continue;
            }
            if (!ParseInt64(parts[1], offset) || !ParseInt64(parts[2], size)) {
                BadLine(lineNo, "pack offset or size is not a number");
                continue;
            }
            if (offset < 0 || size < 0 || offset > INT64_MAX - size) {
                BadLine(lineNo, "pack offset or size out of range");
                continue;
            }
            pending = PackInfo(parts[0], offset, size);
            continue;
        }
        auto parts = base::text::Split(line, ':');
        // Only the repeated list is dropped; the header still opens its block,
        // as a block stored twice still maps its assets.
        if (parts.size() == 2 && !deps.TryAdd(parts[0], base::text::Split(parts[1], ',')))
            LineError(lineNo, "dependencies of \"" + parts[0] + "\" are listed twice; the later list is ignored");
        bundle = parts[0];
        open = true;
    }

    assetPathToBundleName_ = std::move(assets);
    bundleNameToDependencies_ = std::move(deps);
    bundleNameToAssets_ = std::move(blocks);
    bundleNameToPackInfo_ = std::move(packs);
}

std::optional<std::string> BuildDatabase::GetBundleName(const std::string& assetPath) {
    EnsureLoaded();
    if (!loaded_) return std::nullopt;
    const std::string* b = assetPathToBundleName_.Find(base::text::Replace(assetPath, "\\", "/"));
    if (!b) return std::nullopt;
    return *b;
}

std::vector<std::string> BuildDatabase::GetBundleDependencies(const std::string& bundleName, bool recursive) {
    EnsureLoaded();
    if (!loaded_) return {};
    if (!recursive) {
        const auto* d = bundleNameToDependencies_.Find(bundleName);
        return d ? *d : std::vector<std::string>{};
    }
    std::vector<std::string> work{bundleName};
    std::unordered_set<std::string> seen{bundleName};
    for (size_t i = 0; i < work.size(); ++i) {
        const auto* d = bundleNameToDependencies_.Find(work[i]);
        if (!d) continue;
        for (const auto& dep : *d)
            if (seen.insert(dep).second) work.push_back(dep);
    }
    work.erase(work.begin());
    return work;
}

bool BuildDatabase::LocateBundle(const std::string& bundleName, Location& location, std::string& fileName,
                                 int64_t& offset, int64_t& size) {
    EnsureLoaded();
    location = Location::Initial;
    fileName.clear();
    offset = 0;
    size = 0;
    const PackInfo* pack = loaded_ ? bundleNameToPackInfo_.Find(bundleName) : nullptr;
    if (pack) {
        if (!BundleSolution::Util::IsSafeName(pack->first)) return false;
        for (Location loc : {Location::Download, Location::Initial}) {
            if (!fileSystem_->Exists(loc, pack->first)) continue;
            // The window must lie inside the pack file.
            int64_t length = fileSystem_->GetLength(loc, pack->first);
            if (pack->second > length || pack->third > length - pack->second) {
                engine::Debug::LogError("Bundle \"" + bundleName + "\" lies outside its pack file \"" + pack->first +
                                        "\"");
                return false;
            }
            location = loc;
            fileName = pack->first;
            offset = pack->second;
            size = pack->third;
            return true;
        }
        return false;
    }
    if (!BundleSolution::Util::IsSafeName(bundleName)) return false;
    for (Location loc : {Location::Download, Location::Initial}) {
        if (!fileSystem_->Exists(loc, bundleName)) continue;
        location = loc;
        fileName = bundleName;
        size = fileSystem_->GetLength(loc, bundleName);
        return true;
    }
    return false;
}

std::vector<std::string> BuildDatabase::GetAssetPaths(const std::string& bundleName) {
    EnsureLoaded();
    if (!loaded_) return {};
    const auto* a = bundleNameToAssets_.Find(bundleName);
    return a ? *a : std::vector<std::string>{};
}

std::vector<std::string> BuildDatabase::GetAllBundleNames() {
    EnsureLoaded();
    std::vector<std::string> out;
    if (!loaded_) return out;
    for (const auto& [k, v] : bundleNameToDependencies_.Entries()) out.push_back(k);
    return out;
}

}  // namespace BundleSolutionSDK
