/*
 * Writes and reads bundles: a header, a table of named entries, then the payloads. BundleWriter
 * collects entries and lays them out in one buffer. On the reading side LoadFromFile and
 * LoadFromStream pass a stream to Parse, which checks the table and builds a hash index without
 * touching payloads; LoadAsset later finds an entry through that index, reads its payload and
 * caches the object. A table shared by the whole process owns the bundles, plus the assets that
 * outlive them. Unloading or destroying only marks a bundle dead, and a later purge deletes it, so
 * a bundle pointer must not be used after its unload.
 */
#include "platform/engine/bundle_file.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ascii_fold.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/base/text_reader.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/log.h"
#include "platform/engine/shared_file.h"
#include "platform/engine/ui/image.h"

namespace engine {

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'B', 'N', 'D'};
// Four bytes each for magic, version and entry count.
constexpr uint64_t kHeaderSize = 12;
// An entry without its name bytes: name length, type, offset and size. Parse uses it to bound the
// entry count.
constexpr uint64_t kMinEntrySize = 2 + 1 + 8 + 8;

// Indexed by AssetType value, so the order must match the enum. The array's length is also the
// limit for valid types in Add and Parse.
const char* const kTypeNames[] = {"prefab", "texture", "sprite", "audio", "text", "scene", "mesh", "material"};

// The engine owns loaded bundles, in load order; assets of bundles unloaded
// without their objects live on in `orphans`. Dead bundles stay in the list
// until a purge; `dead` counts them so a purge runs only when it pays, which
// keeps loading and unloading n bundles linear in n.
struct BundleTable {
    std::vector<std::unique_ptr<AssetBundle>> bundles;
    std::vector<std::unique_ptr<Asset>> orphans;
    size_t dead = 0;
};
BundleTable& Table() {
    static BundleTable t;
    return t;
}
std::vector<std::unique_ptr<AssetBundle>>& Bundles() { return Table().bundles; }
std::vector<std::unique_ptr<Asset>>& Orphans() { return Table().orphans; }

// Bundles destroyed through Destroy/DestroyImmediate are dropped here, never
// from inside the destroy call.
void Purge() {
    auto& t = Table();
    if (t.dead == 0) return;
    auto& b = t.bundles;
    b.erase(std::remove_if(b.begin(), b.end(), [](const auto& p) { return !p->IsAlive(); }), b.end());
    t.dead = 0;
}
// A purge once the dead are as many as the living: amortised O(1) per bundle.
void PurgeWhenWorth() {
    auto& t = Table();
    // With 10 bundles, 4 dead ones give 8 < 10 and stay; the fifth gives 10 >= 10 and the list is
    // swept.
    if (t.dead * 2 >= t.bundles.size()) Purge();
}

void Put16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& o, uint64_t v) {
    for (int i = 0; i < 8; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Starts at the last byte, the most significant: bytes 01 02 give 2, then 2 * 256 + 1 = 513. At
// most 8 bytes fit the result.
uint64_t GetLE(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::string AssetObjectName(const std::string& path) { return base::path::GetFileNameWithoutExtension(path); }

}  // namespace

const char* AssetTypeName(AssetType type) {
    auto i = static_cast<size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : "unknown";
}

std::optional<AssetType> AssetTypeFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kTypeNames); ++i)
        if (base::text::EqualsIgnoreAsciiCase(name, kTypeNames[i])) return static_cast<AssetType>(i);
    return std::nullopt;
}

// ---- assets -----------------------------------------------------------------

Asset::Asset(std::string path, AssetType type, std::vector<uint8_t> bytes)
    : path_(std::move(path)), type_(type), bytes_(std::move(bytes)) {
    set_name(AssetObjectName(path_));
}

// The parameter has been moved into the base by the time text_ is built, so the text is decoded
// from the base's copy; `this->` picks the accessor over the parameter of the same name.
TextAsset::TextAsset(std::string path, std::vector<uint8_t> bytes)
    : Asset(std::move(path), AssetType::Text, std::move(bytes)), text_(base::DecodeText(this->bytes())) {}

// ---- writer -----------------------------------------------------------------

void BundleWriter::Add(std::string name, AssetType type, std::vector<uint8_t> payload) {
    if (name.empty()) throw base::ArgumentException("Asset name is empty");
    if (name.size() > 0xFFFF) throw base::ArgumentException("Asset name is too long: " + name.substr(0, 64) + "...");
    if (static_cast<size_t>(type) >= std::size(kTypeNames))
        throw base::ArgumentException("Unknown asset type for " + name);
    // The folded name is recorded before the entry is pushed, so entries_.size() is the number the
    // new entry will get. A duplicate throws here with entries_ unchanged.
    if (!folded_.emplace(base::text::AsciiLower(name), entries_.size()).second)
        throw base::ArgumentException("Asset added twice (ignoring case): " + name);
    entries_.push_back({std::move(name), type, std::move(payload)});
}

// Offsets count from the start of the file, so the table's size must be known before the first
// entry is written. One entry named "a/b" with 10 payload bytes gives a table end of 12 + 19 + 3 =
// 34, which is its offset, and 44 bytes in total. The payload loop must keep the order of the
// entry loop, or the offsets point at the wrong data.
std::vector<uint8_t> BundleWriter::ToBytes() const {
    uint64_t table = kHeaderSize;
    for (const auto& e : entries_) table += kMinEntrySize + e.name.size();
    uint64_t total = table;
    for (const auto& e : entries_) total += e.payload.size();
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(total));
    for (uint8_t m : kMagic) out.push_back(m);
    Put32(out, kVersion);
    Put32(out, static_cast<uint32_t>(entries_.size()));
    uint64_t offset = table;
    for (const auto& e : entries_) {
        Put16(out, static_cast<uint16_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(static_cast<uint8_t>(e.type));
        Put64(out, offset);
        Put64(out, e.payload.size());
        offset += e.payload.size();
    }
    for (const auto& e : entries_) out.insert(out.end(), e.payload.begin(), e.payload.end());
    return out;
}

void BundleWriter::Save(const std::string& path) const { base::file::WriteAllBytes(path, ToBytes()); }

// ---- reader -----------------------------------------------------------------

AssetBundle::~AssetBundle() { CloseStream(); }

// The stream is moved out first, so stream_ is null even if Close throws and a second call does
// nothing. Exceptions stop here because the destructor calls this too. LoadAsset takes a null
// stream_ as a sign that nothing more can be read.
void AssetBundle::CloseStream() {
    if (stream_) {
        auto s = std::move(stream_);
        try {
            s->Close();
        } catch (...) {
        }
    }
}

namespace {

// Sequential reads of the entry table through a small buffer that lives only
// while the table is read: a few reads of the stream instead of three per entry.
class TableReader {
public:
    explicit TableReader(base::Stream& s) : s_(s) {}
    // Fills all n bytes or returns false at the end of the stream. It reads ahead, so the stream's
    // own position is no guide to how much of the table was consumed; Parse counts that itself.
    bool Read(uint8_t* out, size_t n) {
        while (n > 0) {
            if (at_ == len_) {
                // A stream may hand over fewer bytes than asked for, so the loop goes by what
                // arrived.
                int64_t got = s_.Read(buf_, sizeof buf_);
                if (got <= 0) return false;
                at_ = 0;
                len_ = static_cast<size_t>(got);
            }
            size_t take = std::min(n, len_ - at_);
            std::memcpy(out, buf_ + at_, take);
            at_ += take, out += take, n -= take;
        }
        return true;
    }

private:
    base::Stream& s_;
    uint8_t buf_[4096];
    size_t at_ = 0, len_ = 0;
};

}  // namespace

// Linear probing from the hash's low bits, wrapping at the end through the mask. Parse makes the
// slot count a power of two and at least twice the entry count, so a free slot exists and the loop
// ends. The entry must already be in entries_. Find has to use the same hash, tag and step, or it
// would miss names stored here.
bool AssetBundle::Index(uint32_t entry) {
    const size_t mask = slots_.size() - 1;
    Entry& e = entries_[entry];
    std::string_view name = NameOf(e);
    const uint64_t h = base::ascii::FoldedHash(name);
    e.tag = static_cast<uint8_t>(h >> 56);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        uint32_t& slot = slots_[i];
        if (slot == 0) {
            slot = entry + 1;
            return true;
        }
        const Entry& other = entries_[slot - 1];
        if (other.tag == e.tag && base::text::EqualsIgnoreAsciiCase(NameOf(other), name)) return false;
    }
}

// Returns null with the reason in `why` when the data is malformed; exceptions from the stream
// pass through to LoadFromStream. Sizes from the file are compared with its length before they are
// used. On failure the half-built bundle is destroyed, which closes the stream.
std::unique_ptr<AssetBundle> AssetBundle::Parse(std::unique_ptr<base::Stream> stream, std::string& why) {
    std::unique_ptr<AssetBundle> b(new AssetBundle());
    b->stream_ = std::move(stream);
    base::Stream& s = *b->stream_;
    if (!s.CanRead() || !s.CanSeek()) {
        why = "stream cannot read and seek";
        return nullptr;
    }
    const int64_t slen = s.Length();
    if (slen < 0) {
        why = "bad length";
        return nullptr;
    }
    const uint64_t length = static_cast<uint64_t>(slen);
    s.Seek(0, base::SeekOrigin::Begin);
    TableReader in(s);
    uint8_t head[kHeaderSize];
    if (length < kHeaderSize || !in.Read(head, kHeaderSize) || std::memcmp(head, kMagic, 4) != 0) {
        why = "not a bundle file";
        return nullptr;
    }
    const uint32_t version = static_cast<uint32_t>(GetLE(head + 4, 4));
    const uint64_t count = GetLE(head + 8, 4);
    if (version != BundleWriter::kVersion) {
        why = "unsupported version " + std::to_string(version);
        return nullptr;
    }
    // Bounds the count before memory is reserved for it: a 1000-byte file can hold at most 988 /
    // 19 = 52 entries.
    if (count > (length - kHeaderSize) / kMinEntrySize) {
        why = "entry count exceeds the file";
        return nullptr;
    }
    // Position in the file just after the table bytes parsed so far; once the loop is done it is
    // the end of the table.
    uint64_t pos = kHeaderSize;
    b->entries_.reserve(static_cast<size_t>(count));
    // Starting at 2 leaves a free slot even in an empty bundle, which Find needs in order to stop.
    // Five entries give 2, 4, 8, then 16 slots.
    size_t slots = 2;
    while (slots < 2 * count) slots *= 2;
    b->slots_.assign(slots, 0);
    // Room for names of a usual length at once, within what the file can hold.
    b->names_.reserve(static_cast<size_t>(std::min<uint64_t>(length - kHeaderSize - count * kMinEntrySize, count * 64)));
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t n2[2];
        if (!in.Read(n2, 2)) {
            why = "truncated entry table";
            return nullptr;
        }
        const uint64_t nameLen = GetLE(n2, 2);
        pos += 2;
        // The 17 bytes after the name are its type, offset and size.
        if (nameLen == 0 || nameLen + 17 > length - pos) {
            why = "bad entry name";
            return nullptr;
        }
        // Entry keeps the name's position in 32 bits.
        if (b->names_.size() + nameLen > UINT32_MAX) {
            why = "entry table too large";
            return nullptr;
        }
        // Entries store a position rather than a pointer because the resize may move the text.
        const size_t nameAt = b->names_.size();
        b->names_.resize(nameAt + static_cast<size_t>(nameLen));
        uint8_t rest[17];
        if (!in.Read(reinterpret_cast<uint8_t*>(b->names_.data() + nameAt), static_cast<size_t>(nameLen)) ||
            !in.Read(rest, 17)) {
            why = "truncated entry table";
            return nullptr;
        }
        pos += nameLen + 17;
        // The tag is 0 for now; Index fills it in.
        Entry e{static_cast<uint32_t>(nameAt), static_cast<uint16_t>(nameLen), static_cast<AssetType>(rest[0]), 0,
                GetLE(rest + 1, 8), GetLE(rest + 9, 8)};
        // The name is copied only into an error.
        if (rest[0] >= std::size(kTypeNames)) {
            why = "unknown asset type in entry " + std::string(b->NameOf(e));
            return nullptr;
        }
        // Subtracting avoids a sum of offset and size that could wrap around. With length 100,
        // offset 90 and size 20, 20 > 10 refuses the entry.
        if (e.offset > length || e.size > length - e.offset) {
            why = "payload outside the file for " + std::string(b->NameOf(e));
            return nullptr;
        }
        b->entries_.push_back(e);
        if (!b->Index(static_cast<uint32_t>(b->entries_.size() - 1))) {
            why = "asset listed twice: " + std::string(b->NameOf(e));
            return nullptr;
        }
    }
    // Needs its own pass, as the table's end is known only after the last entry. An empty payload
    // covers no bytes, so its offset may lie inside the table.
    for (const auto& e : b->entries_) {
        if (e.offset < pos && e.size > 0) {
            why = "payload overlaps the entry table for " + std::string(b->NameOf(e));
            return nullptr;
        }
    }
    b->names_.shrink_to_fit();
    return b;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
    std::unique_ptr<base::Stream> s;
    try {
        s = std::make_unique<SharedFileStream>(SharedFile::Open(path));
    } catch (const std::exception& e) {
        Debug::LogError("Unable to open asset bundle " + path + ": " + e.what());
        return nullptr;
    }
    return LoadFromStream(std::move(s), base::path::GetFileName(path));
}

AssetBundle* AssetBundle::LoadFromStream(std::unique_ptr<base::Stream> stream, std::string name) {
    if (!stream) return nullptr;
    // Runs before the new bundle is added, so bundles that were destroyed but not unloaded are
    // cleared by later loads.
    PurgeWhenWorth();
    std::string why;
    std::unique_ptr<AssetBundle> b;
    try {
        b = Parse(std::move(stream), why);
    } catch (const std::exception& e) {
        why = e.what();
        b.reset();
    }
    if (!b) {
        Debug::LogError("Failed to read asset bundle " + (name.empty() ? std::string("(stream)") : name) + ": " + why);
        return nullptr;
    }
    b->set_name(std::move(name));
    Bundles().push_back(std::move(b));
    return Bundles().back().get();
}

// Entries are never removed from the index, so reaching a free slot proves the name absent.
const AssetBundle::Entry* AssetBundle::Find(std::string_view assetPath) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    const uint64_t h = base::ascii::FoldedHash(assetPath);
    const auto tag = static_cast<uint8_t>(h >> 56);
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        uint32_t slot = slots_[i];
        if (slot == 0) return nullptr;
        const Entry& e = entries_[slot - 1];
        if (e.tag == tag && base::text::EqualsIgnoreAsciiCase(NameOf(e), assetPath)) return &e;
    }
}

bool AssetBundle::Contains(std::string_view assetPath) const { return IsAlive() && Find(assetPath) != nullptr; }

// Names come in table order, spelled as stored.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.emplace_back(NameOf(e));
    return out;
}

Asset* AssetBundle::LoadAsset(std::string_view assetPath) {
    if (!IsAlive() || !stream_) return nullptr;
    const Entry* e = Find(assetPath);
    if (!e) return nullptr;
    // The cache is keyed by entry number, so paths that differ only in case share one object. A
    // cached object that has since been destroyed does not count, and the payload is read again.
    size_t idx = static_cast<size_t>(e - entries_.data());
    auto it = loaded_.find(idx);
    if (it != loaded_.end() && it->second->IsAlive()) return it->second.get();

    std::vector<uint8_t> bytes(static_cast<size_t>(e->size));
    try {
        stream_->Seek(static_cast<int64_t>(e->offset), base::SeekOrigin::Begin);
        if (!bytes.empty() && !stream_->ReadFull(bytes.data(), static_cast<int64_t>(bytes.size())))
            throw base::IOException("short read");
    } catch (const std::exception& ex) {
        Debug::LogError("Failed to load asset " + std::string(NameOf(*e)) + " from bundle " + name() + ": " + ex.what());
        return nullptr;
    }
    std::unique_ptr<Asset> a;
    // The stored spelling, not the caller's, becomes the asset's path.
    const std::string name(NameOf(*e));
    if (e->type == AssetType::Text) {
        a = std::make_unique<TextAsset>(name, std::move(bytes));
    } else if (e->type == AssetType::Sprite) {
        // An image the engine cannot decode stays a plain payload, as before sprites were decoded.
        a = Sprite::FromImage(name, bytes);
        // FromImage was given the bytes without a move, so they can still be handed on here.
        if (!a) a = std::make_unique<Asset>(name, e->type, std::move(bytes));
    } else if (e->type == AssetType::Audio) {
        a = AudioClip::FromAsset(name, std::move(bytes));  // decoded now; null (logged) when unreadable
        // Nothing is cached on this path, so the next call reads and decodes again.
        if (!a) return nullptr;
    } else {
        a = std::make_unique<Asset>(name, e->type, std::move(bytes));
    }
    Asset* p = a.get();
    if (it != loaded_.end()) {
        it->second = std::move(a);  // the earlier one was destroyed
    } else {
        loaded_.emplace(idx, std::move(a));
    }
    return p;
}

// The type is compared before any payload is read, so a mismatch costs only the lookup.
Asset* AssetBundle::LoadAsset(std::string_view assetPath, AssetType type) {
    const Entry* e = IsAlive() ? Find(assetPath) : nullptr;
    if (!e || e->type != type) return nullptr;
    return LoadAsset(assetPath);
}

// Acts like Unload(false): loaded assets move to the orphans and live on. The bundle object stays
// in the table, counted as dead, until a purge.
void AssetBundle::OnObjectDestroyed() {
    ++Table().dead;  // called once, already marked dead
    MarkDestroyed();
    CloseStream();
    for (auto& [i, a] : loaded_) Orphans().push_back(std::move(a));
    loaded_.clear();
}

// Moving an asset to the orphans leaves a null pointer in loaded_, so the clear destroys only what
// was not moved.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    CloseStream();
    for (auto& [i, a] : loaded_) {
        if (!unloadAllLoadedObjects) Orphans().push_back(std::move(a));
    }
    loaded_.clear();  // destroys the remaining assets: their Refs test null
    // A bundle already destroyed through OnObjectDestroyed was counted there; counting it twice
    // would make `dead` exceed the real number.
    if (IsAlive()) ++Table().dead;
    MarkDestroyed();
    PurgeWhenWorth();  // may delete this
}

// Purges first, whatever the share of dead bundles, so the result holds living ones only.
std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    Purge();
    std::vector<AssetBundle*> out;
    for (auto& b : Bundles()) out.push_back(b.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // The list is taken out of the table before anything is destroyed, so the shared list is
    // already empty while the bundles go. Dead ones leave with it, hence the count of zero.
    auto all = std::move(Bundles());
    Bundles().clear();
    Table().dead = 0;
    for (auto& b : all) {
        b->CloseStream();
        if (!unloadAllObjects)
            for (auto& [i, a] : b->loaded_) Orphans().push_back(std::move(a));
        b->loaded_.clear();
    }
    all.clear();
}

// Assets still held by a bundle are destroyed with it, which leaves only those orphaned earlier
// for the clear.
void AssetBundle::ResetForTests() {
    UnloadAllAssetBundles(true);
    Orphans().clear();
}

}  // namespace engine
