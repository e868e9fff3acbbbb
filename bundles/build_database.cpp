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
bool ParseInt64(std::string_view s, int64_t& out) {
    auto plain = [](char c) { return c > 0x20 && c < 0x7F; };
    std::string trimmed;
    if (!s.empty() && (!plain(s.front()) || !plain(s.back()))) s = trimmed = base::text::Trim(s);
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// Trimmed of white space at both ends; the common path has none, and plain
// ASCII ends need no Unicode look-up.
std::string_view TrimView(std::string_view s) {
    auto plain = [](char c) { return c > 0x20 && c < 0x7F; };
    if (!s.empty() && plain(s.front()) && plain(s.back())) return s;
    s.remove_prefix(s.size() - base::text::TrimStart(s).size());
    return s.substr(0, base::text::TrimEnd(s).size());
}

// Part `i` of `s` split at `sep` (empty parts kept), and the number of parts.
size_t CountParts(std::string_view s, char sep) { return 1 + static_cast<size_t>(std::count(s.begin(), s.end(), sep)); }
std::string_view Part(std::string_view s, char sep, size_t i) {
    size_t start = 0;
    for (; i > 0; --i) start = s.find(sep, start) + 1;
    size_t end = s.find(sep, start);
    return s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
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
    // Read and decoded as OpenText does, without its reader's extra copy.
    {
        std::unique_ptr<base::Stream> s = Utility::OpenRead(*fileSystem_, fl);
        std::vector<uint8_t> bytes = s->ReadToEnd();
        s->Close();
        text_ = base::DecodeText(bytes);
    }
    try {
        Parse();
    } catch (...) {
        // Nothing half-read is kept: the next query reads the file again.
        dependencyNames_ = {};
        blockAssetNames_ = {};
        assetPathToBundleName_ = {};
        bundleNameToDependencies_ = {};
        bundleNameToAssets_ = {};
        bundleNameToPackInfo_ = {};
        text_ = {};
        throw;
    }
    loaded_ = true;
}

void BuildDatabase::Parse() {
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    // Lines bound every table: one pass to count them spares all regrowth.
    size_t lines = static_cast<size_t>(std::count(begin, end, '\n'));
    if (lines == 0) lines = static_cast<size_t>(std::count(begin, end, '\r'));
    ++lines;
    blockAssetNames_.reserve(lines);
    bundleNameToDependencies_.Reserve(lines / 4);
    bundleNameToAssets_.Reserve(lines / 4);

    size_t lineNo = 0;
    bool open = false;
    std::string_view bundle;
    size_t blockStart = 0;  // the open block's first asset in blockAssetNames_
    std::optional<PackEntry> pending;
    // The asset mappings are made after the pass, all at once: on a large
    // catalogue the table's cache misses would be most of the cost. Nothing
    // reads the table meanwhile.
    std::vector<BundleSolution::IgnoreCaseIndex<std::string_view>::Item> mappings;
    mappings.reserve(lines);

    for (char* p = text_.data(); p < end;) {
        char* q = p;
        while (q < end && *q != '\n' && *q != '\r') ++q;
        std::string_view line(p, static_cast<size_t>(q - p));
        char* lineStart = p;
        p = q < end && *q == '\r' && q + 1 < end && q[1] == '\n' ? q + 2 : q + 1;
        ++lineNo;

        if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
        if (line.empty()) {
            if (open) {
                Range r{static_cast<uint32_t>(blockStart), static_cast<uint32_t>(blockAssetNames_.size() - blockStart)};
                if (!bundleNameToAssets_.TryAdd(bundle, r)) {
                    BadLine(lineNo, "bundle \"" + std::string(bundle) + "\" is stored twice");
                    blockAssetNames_.resize(blockStart);
                } else if (pending) {
                    bundleNameToPackInfo_.Set(bundle, *pending);
                }
                blockStart = blockAssetNames_.size();
                bundle = {};
                pending.reset();
                open = false;
            }
            continue;
        }
        if (line[0] == ' ') {
            if (!open) continue;
            std::replace(lineStart + 1, q, '\\', '/');
            std::string_view path = TrimView(line.substr(1));
            blockAssetNames_.push_back(path);
            mappings.push_back({path, bundle, BundleSolution::IgnoreCaseHash()(path)});
            continue;
        }
        if (line[0] == '@') {
            std::string_view rest = line.substr(1);
            int64_t offset = 0, size = 0;
            if (CountParts(rest, '/') < 3) {
                BadLine(lineNo, "pack line needs file/offset/size");
                continue;
            }
            if (!ParseInt64(Part(rest, '/', 1), offset) || !ParseInt64(Part(rest, '/', 2), size)) {
                BadLine(lineNo, "pack offset or size is not a number");
                continue;
            }
            if (offset < 0 || size < 0 || offset > INT64_MAX - size) {
                BadLine(lineNo, "pack offset or size out of range");
                continue;
            }
            pending = PackEntry{Part(rest, '/', 0), offset, size};
            continue;
        }
        std::string_view name = Part(line, ':', 0);
        // Only the repeated list is dropped; the header still opens its block,
        // as a block stored twice still maps its assets.
        if (CountParts(line, ':') == 2) {
            std::string_view list = line.substr(name.size() + 1);
            const size_t at = dependencyNames_.size();
            for (size_t i = 0, n = CountParts(list, ','), from = 0; i < n; ++i) {
                size_t to = i + 1 < n ? list.find(',', from) : list.size();
                dependencyNames_.push_back(list.substr(from, to - from));
                from = to + 1;
            }
            Range r{static_cast<uint32_t>(at), static_cast<uint32_t>(dependencyNames_.size() - at)};
            if (!bundleNameToDependencies_.TryAdd(name, r)) {
                dependencyNames_.resize(at);
                LineError(lineNo, "dependencies of \"" + std::string(name) + "\" are listed twice; the later list is ignored");
            }
        }
        bundle = name;
        open = true;
    }
    assetPathToBundleName_.SetAll(mappings);
    // A block the end of the file closes keeps its mappings but is not stored.
    blockAssetNames_.resize(blockStart);
}

std::vector<std::string> BuildDatabase::Names(const std::vector<std::string_view>& list, Range r) const {
    std::vector<std::string> out;
    out.reserve(r.count);
    for (uint32_t i = 0; i < r.count; ++i) out.emplace_back(list[r.at + i]);
    return out;
}

std::optional<std::string> BuildDatabase::GetBundleName(const std::string& assetPath) {
    EnsureLoaded();
    if (!loaded_) return std::nullopt;
    const std::string_view* b = assetPath.find('\\') == std::string::npos
                                    ? assetPathToBundleName_.Find(assetPath)
                                    : assetPathToBundleName_.Find(base::text::Replace(assetPath, "\\", "/"));
    if (!b) return std::nullopt;
    return std::string(*b);
}

std::vector<std::string> BuildDatabase::GetBundleDependencies(const std::string& bundleName, bool recursive) {
    EnsureLoaded();
    if (!loaded_) return {};
    if (!recursive) {
        const Range* d = bundleNameToDependencies_.Find(bundleName);
        return d ? Names(dependencyNames_, *d) : std::vector<std::string>{};
    }
    const auto views = GetBundleDependencyViews(bundleName);
    return std::vector<std::string>(views.begin(), views.end());
}

std::span<const std::string_view> BuildDatabase::GetBundleDependencyViews(const std::string& bundleName) {
    EnsureLoaded();
    if (!loaded_) return {};
    auto known = closures_.find(bundleName);
    if (known != closures_.end()) return known->second;
    std::vector<std::string_view> work{bundleName};
    std::unordered_set<std::string_view> seen{bundleName};
    for (size_t i = 0; i < work.size(); ++i) {
        const Range* d = bundleNameToDependencies_.Find(work[i]);
        if (!d) continue;
        for (uint32_t k = 0; k < d->count; ++k) {
            std::string_view dep = dependencyNames_[d->at + k];
            if (seen.insert(dep).second) work.push_back(dep);
        }
    }
    // work[0] views the caller's string; the rest view text_.
    std::vector<std::string_view> closure(work.begin() + 1, work.end());
    return closures_.emplace(bundleName, std::move(closure)).first->second;
}

bool BuildDatabase::LocateBundle(const std::string& bundleName, Location& location, std::string& fileName,
                                 int64_t& offset, int64_t& size) {
    EnsureLoaded();
    location = Location::Initial;
    fileName.clear();
    offset = 0;
    size = 0;
    const PackEntry* found = loaded_ ? bundleNameToPackInfo_.Find(bundleName) : nullptr;
    if (found) {
        const PackInfo info(std::string(found->file), found->offset, found->size);
        const PackInfo* pack = &info;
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
    const Range* a = bundleNameToAssets_.Find(bundleName);
    return a ? Names(blockAssetNames_, *a) : std::vector<std::string>{};
}

std::vector<std::string> BuildDatabase::GetAllBundleNames() {
    EnsureLoaded();
    std::vector<std::string> out;
    if (!loaded_) return out;
    out.reserve(bundleNameToDependencies_.size());
    for (const auto& e : bundleNameToDependencies_.Entries()) out.emplace_back(e.key);
    return out;
}

}  // namespace BundleSolutionSDK
