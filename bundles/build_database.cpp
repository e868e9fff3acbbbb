#include "bundles/build_database.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_set>

#include "bundles/settings.h"
#include "bundles/util.h"
#include "bundles/utility.h"
#include "platform/base/ascii_fold.h"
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
    // One optional sign: from_chars takes a '-' of its own, so not after a '+'.
    if (b != e && *b == '+') {
        ++b;
        if (b != e && *b == '-') return false;
    }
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

// Asset paths hashed and compared ignoring ASCII case, as the lookups
// always have.
uint32_t FoldedHash(const char* p, size_t n) {
    return static_cast<uint32_t>(base::ascii::FoldedHash(std::string_view(p, n)));
}
using base::ascii::FoldedEqual;

constexpr uint64_t kHigh = 0x8080808080808080ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t Bytes(char c) { return 0x0101010101010101ull * static_cast<unsigned char>(c); }
// The high bit of each byte of `w` equal to `c`'s byte, exactly.
uint64_t ByteMatches(uint64_t w, uint64_t c) {
    const uint64_t y = w ^ c;
    return ~(((y & kLow7) + kLow7) | y) & kHigh;
}

// True when every byte is ASCII; `newlines` gets the number of '\n'.
bool AsciiCountingNewlines(const uint8_t* p, size_t n, size_t& newlines) {
    uint64_t high = 0;
    size_t count = 0, i = 0;
    while (i + 8 <= n) {
        // Per-byte tallies, summed while their total still fits in a byte
        // (the multiply below adds all eight into the top one).
        uint64_t tally = 0;
        for (int k = 0; k < 31 && i + 8 <= n; ++k, i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            high |= w;
            tally += ByteMatches(w, Bytes('\n')) >> 7;
        }
        count += static_cast<size_t>((tally * 0x0101010101010101ull) >> 56);
    }
    for (; i < n; ++i) {
        high |= p[i];
        count += p[i] == '\n';
    }
    newlines = count;
    return (high & kHigh) == 0;
}

// The rest of `s`, read in pieces straight into place and each piece checked
// while it is still in the cache: true when all of it is ASCII, with the
// number of '\n' in `newlines`.
bool ReadChecked(base::Stream& s, std::vector<uint8_t>& out, size_t& newlines) {
    constexpr size_t kPiece = 256 * 1024;
    if (s.CanSeek()) {
        const int64_t left = s.Length() - s.Position();
        if (left > 0) out.reserve(static_cast<size_t>(left));
    }
    bool ascii = true;
    newlines = 0;
    auto check = [&](size_t at) {
        size_t count = 0;
        ascii &= AsciiCountingNewlines(out.data() + at, out.size() - at, count);
        newlines += count;
    };
    for (;;) {
        const size_t at = out.size();
        if (out.capacity() == at) {
            // Full as sized: most likely at the end, which a small read shows
            // without growing the buffer.
            uint8_t probe[4096];
            const int64_t n = s.Read(probe, sizeof probe);
            if (n <= 0) break;
            out.insert(out.end(), probe, probe + n);
            check(at);
            continue;
        }
        const size_t want = std::min(kPiece, out.capacity() - at);
        out.resize(at + want);
        const int64_t n = s.Read(out.data() + at, static_cast<int64_t>(want));
        out.resize(at + static_cast<size_t>(std::max<int64_t>(n, 0)));
        if (n <= 0) break;
        check(at);
    }
    return ascii;
}

// The first '\n' or '\r' at or after `p`, or `end`; `backslash` is set when
// a '\\' may lie before it.
char* LineEnd(char* p, char* end, bool& backslash) {
    uint64_t seen = 0;
    for (; end - p >= 8; p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        const uint64_t stop = ByteMatches(w, Bytes('\n')) | ByteMatches(w, Bytes('\r'));
        seen |= ByteMatches(w, Bytes('\\'));
        if (stop) {
            backslash = seen != 0;
            return p + __builtin_ctzll(stop) / 8;
        }
    }
    for (; p < end && *p != '\n' && *p != '\r'; ++p) seen |= *p == '\\';
    backslash = seen != 0;
    return p;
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
    // Read and decoded as OpenText does. Plain ASCII, the usual case, needs
    // no decoding and is parsed where it was read.
    size_t newlines = 0;
    {
        std::unique_ptr<base::Stream> s = Utility::OpenRead(*fileSystem_, fl);
        std::vector<uint8_t> bytes;
        const bool ascii = ReadChecked(*s, bytes, newlines);
        s->Close();
        // Positions and counts in the tables are 32-bit: a larger file is
        // refused whole rather than read wrongly.
        if (bytes.size() >= (uint64_t{1} << 32)) throw base::IOException("Build data file is too large");
        if (ascii) {
            text_ = std::move(bytes);
        } else {
            const std::string decoded = base::DecodeText(bytes);
            if (decoded.size() >= (uint64_t{1} << 32)) throw base::IOException("Build data file is too large");
            text_.assign(decoded.begin(), decoded.end());
            newlines = static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n'));
        }
    }
    try {
        Parse(newlines);
    } catch (...) {
        // Nothing half-read is kept: the next query reads the file again.
        dependencyNames_ = {};
        bundleNames_ = {};
        assets_ = {};
        assetSlots_ = {};
        bundleNameToDependencies_ = {};
        bundleNameToAssets_ = {};
        bundleNameToPackInfo_ = {};
        text_ = {};
        throw;
    }
    loaded_ = true;
}

void BuildDatabase::Parse(size_t newlines) {
    char* const begin = reinterpret_cast<char*>(text_.data());
    char* const end = begin + text_.size();
    // Lines bound the tables: counted while the text was checked, they spare
    // the asset lists all regrowth.
    size_t lines = newlines != 0 ? newlines : static_cast<size_t>(std::count(begin, end, '\r'));
    ++lines;
    assets_.reserve(lines);
    // A bundle usually lists many assets: its tables start smaller and grow
    // only in a catalogue of near-empty blocks.
    bundleNameToDependencies_.Reserve(lines / 16);
    bundleNameToAssets_.Reserve(lines / 16);

    size_t lineNo = 0;
    bool open = false;
    std::string_view bundle;
    uint32_t bundleNumber = 0;
    size_t blockStart = 0;  // the open block's first asset in assets_
    std::optional<PackEntry> pending;
    for (char* p = begin; p < end;) {
        bool backslash = false;
        char* q = LineEnd(p, end, backslash);
        std::string_view line(p, static_cast<size_t>(q - p));
        char* lineStart = p;
        p = q < end && *q == '\r' && q + 1 < end && q[1] == '\n' ? q + 2 : q + 1;
        ++lineNo;

        if (line.size() >= 2 && line[0] == '/' && line[1] == '/') continue;
        if (line.empty()) {
            if (open) {
                Range r{static_cast<uint32_t>(blockStart), static_cast<uint32_t>(assets_.size() - blockStart)};
                if (!bundleNameToAssets_.TryAdd(bundle, r)) {
                    BadLine(lineNo, "bundle \"" + std::string(bundle) + "\" is stored twice");
                } else if (pending) {
                    bundleNameToPackInfo_.Set(bundle, *pending);
                }
                blockStart = assets_.size();
                bundle = {};
                pending.reset();
                open = false;
            }
            continue;
        }
        if (line[0] == ' ') {
            if (!open) continue;
            if (backslash) std::replace(lineStart + 1, q, '\\', '/');
            std::string_view path = TrimView(line.substr(1));
            // Hashed now, while the line is in the cache, for the index made
            // after the pass.
            assets_.push_back({static_cast<uint32_t>(path.data() - begin), static_cast<uint32_t>(path.size()),
                               bundleNumber, FoldedHash(path.data(), path.size())});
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
        // A header with no blank line before it takes over the open block,
        // whose assets so far become its own.
        bundle = name;
        bundleNumber = static_cast<uint32_t>(bundleNames_.size());
        bundleNames_.push_back(name);
        open = true;
    }
    // A block the end of the file closes keeps its mappings but is not stored.
    IndexAssets();
}

namespace {
// The slot a hash starts its probe at, for any table size below 2^32: the
// hash scaled to the size, so the table need not be a power of two.
size_t HomeSlot(uint32_t hash, size_t slots) { return static_cast<size_t>((uint64_t{hash} * slots) >> 32); }
}  // namespace

void BuildDatabase::IndexAssets() {
    const char* const text = reinterpret_cast<const char*>(text_.data());
    const size_t n = assets_.size();
    // At most two thirds full: probes stay short, and the table is a little
    // over half the size of a power-of-two one at half load.
    const size_t slots = n + n / 2 + 16;
    assetSlots_.assign(slots, 0);
    // A large catalogue's index is far bigger than the caches: the slots of
    // the paths a little ahead are fetched while this one is placed, so the
    // misses overlap instead of coming one after another.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(&assetSlots_[HomeSlot(assets_[i + kAhead].hash, slots)], 1);
        const AssetEntry& a = assets_[i];
        for (size_t k = HomeSlot(a.hash, slots);; k = k + 1 == slots ? 0 : k + 1) {
            uint64_t& s = assetSlots_[k];
            if (s == 0) {
                s = uint64_t{a.hash} << 32 | static_cast<uint64_t>(i + 1);
                break;
            }
            if (s >> 32 != a.hash) continue;
            AssetEntry& first = assets_[(s & 0xFFFFFFFFu) - 1];
            if (first.size == a.size && FoldedEqual(text + first.at, text + a.at, a.size)) {
                first.bundle = a.bundle;  // the later line wins
                break;
            }
        }
    }
}

const std::string_view* BuildDatabase::FindBundleOf(std::string_view path) const {
    if (assetSlots_.empty() || path.size() >= (uint64_t{1} << 32)) return nullptr;
    const char* const text = reinterpret_cast<const char*>(text_.data());
    const uint32_t h = FoldedHash(path.data(), path.size());
    const size_t slots = assetSlots_.size();
    for (size_t k = HomeSlot(h, slots);; k = k + 1 == slots ? 0 : k + 1) {
        const uint64_t s = assetSlots_[k];
        if (s == 0) return nullptr;
        if (s >> 32 != h) continue;
        const AssetEntry& a = assets_[(s & 0xFFFFFFFFu) - 1];
        if (a.size == path.size() && FoldedEqual(text + a.at, path.data(), path.size())) return &bundleNames_[a.bundle];
    }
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
                                    ? FindBundleOf(assetPath)
                                    : FindBundleOf(base::text::Replace(assetPath, "\\", "/"));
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
            const std::optional<int64_t> packLength = fileSystem_->FindLength(loc, pack->first);
            if (!packLength) continue;
            // The window must lie inside the pack file.
            const int64_t length = *packLength;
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
        const std::optional<int64_t> length = fileSystem_->FindLength(loc, bundleName);
        if (!length) continue;
        location = loc;
        fileName = bundleName;
        size = *length;
        return true;
    }
    return false;
}

std::vector<std::string> BuildDatabase::GetAssetPaths(const std::string& bundleName) {
    EnsureLoaded();
    if (!loaded_) return {};
    const Range* a = bundleNameToAssets_.Find(bundleName);
    std::vector<std::string> out;
    if (!a) return out;
    out.reserve(a->count);
    const char* const text = reinterpret_cast<const char*>(text_.data());
    for (uint32_t i = 0; i < a->count; ++i) out.emplace_back(text + assets_[a->at + i].at, assets_[a->at + i].size);
    return out;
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
