/*
 * Builds an index of the uncompressed entries in a zip package and opens each one as a window onto
 * the package file. The constructor runs three steps over one stream: the end records are searched
 * backward from the end, the central directory is walked forward to collect candidates, and the
 * local headers are read to learn where each entry's data begins. The record readers consume
 * fields in their on-disk order, give nothing on a wrong signature and throw when the stream ends
 * inside a record. Two read helpers serve the many small header reads from larger blocks. Lookups
 * later rely on the stored offsets, so the package must not change while the index is in use.
 */
#include "bundles/apk_file_system.h"

#include <algorithm>
#include <cstring>

#include "bundles/sub_read_stream.h"
#include "bundles/util.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/engine/application.h"
#include "platform/engine/shared_file.h"
#include "platform/engine/log.h"

namespace BundleSolutionSDK::Android {

namespace {

// Consumes four bytes even when they differ; a caller that wants to go on from the same place must
// restore the position itself.
bool ReadSignature(LittleEndianReader& r, uint32_t expected, uint32_t& got) {
    got = r.U32();
    return got == expected;
}

// In a 32-bit size or offset field this value means that the real one is in a Zip64 record.
constexpr uint32_t kAllOnes32 = 0xFFFFFFFFu;

// Reads the fixed part of local headers. Headers that lie close together
// (small entries) share one read; a header far from the next is read alone,
// so the data of large entries is never touched.
class LocalHeaderReader {
public:
    static constexpr int64_t kSize = LocalFileHeader::kFixedSize;

    // `starts`: every header offset that will be asked for.
    LocalHeaderReader(base::Stream& s, int64_t length, std::vector<int64_t> starts)
        : s_(s), length_(length), starts_(std::move(starts)) {
        // Read searches this list with upper_bound, which needs it sorted.
        std::sort(starts_.begin(), starts_.end());
        starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    }

    bool Read(int64_t pos, uint8_t (&out)[kSize]) {
        // The offset comes from the package and may be huge. Subtracting from the length cannot
        // overflow, as pos + kSize could; a file shorter than one header refuses every offset.
        if (pos < 0 || pos > length_ - kSize) return false;
        if (pos < start_ || pos + kSize > start_ + static_cast<int64_t>(chunk_.size())) {
            int64_t end = pos + kSize;
            // Extends the read over the headers that follow closely. With headers at 0, 100 and
            // 9000, a read at 0 first ends at 30; 100 is 70 bytes on, so the end moves to 130;
            // 9000 is 8870 bytes further and stops the loop. The header at 100 is then copied from
            // memory.
            for (auto it = std::upper_bound(starts_.begin(), starts_.end(), pos); it != starts_.end(); ++it) {
                if (*it - end > kMaxGap || *it + kSize - pos > kMaxChunk || *it > length_ - kSize) break;
                end = std::max(end, *it + kSize);
            }
            chunk_.resize(static_cast<size_t>(end - pos));
            s_.Seek(pos, base::SeekOrigin::Begin);
            if (!s_.ReadFull(chunk_.data(), static_cast<int64_t>(chunk_.size()))) throw base::EndOfStreamException();
            start_ = pos;
        }
        std::memcpy(out, chunk_.data() + (pos - start_), kSize);
        return true;
    }

private:
    static constexpr int64_t kMaxGap = 4 * 1024;  // about a page: cheaper to read through than to seek
    // Bounds one read, and the memory held, however many small entries follow each other.
    static constexpr int64_t kMaxChunk = 64 * 1024;
    base::Stream& s_;
    int64_t length_;
    std::vector<int64_t> starts_;
    // Package offset of the first byte in chunk_.
    int64_t start_ = 0;
    std::vector<uint8_t> chunk_;
};

// Serves the central directory walk from blocks read ahead, so that the
// headers cost a few large reads and not three small ones each. The first
// block is the size the end record declares and the signature after it; that
// size is only a hint: the walk reads on, block by block, to wherever the
// headers end, never past `end`. Positions are those of the package stream.
class DirectoryReadAhead : public base::Stream {
public:
    // The 4 added bytes hold the signature that ends the walk: with a declared size of 1000 the
    // first block is 1004 bytes, and a correct directory needs one read.
    DirectoryReadAhead(base::Stream& s, int64_t at, int64_t end, int64_t firstBlock)
        : s_(s), pos_(at), end_(end), nextBlock_(std::clamp<int64_t>(firstBlock, 0, kMaxFirstBlock) + 4) {}

    // Stops at the edge of the block, so it may return less than asked. In a block of 1004 bytes,
    // 10 bytes asked at 1000 give 4, and the next call refills from 1004.
    int64_t Read(uint8_t* buffer, int64_t count) override {
        if (count <= 0 || pos_ >= end_) return 0;
        if (pos_ < start_ || pos_ >= start_ + static_cast<int64_t>(block_.size())) Fill(count);
        const int64_t at = pos_ - start_;
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(block_.size()) - at);
        // The fill delivered nothing: reported as the end of the stream.
        if (n <= 0) return 0;
        std::memcpy(buffer, block_.data() + at, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    int64_t Seek(int64_t offset, base::SeekOrigin origin) override {
        const int64_t from = origin == base::SeekOrigin::Begin ? 0 : origin == base::SeekOrigin::Current ? pos_ : end_;
        // Since from is not negative here, negating it cannot overflow, and the test runs before
        // the sum is formed.
        if (offset < -from)
            throw base::IOException("An attempt was made to move the position before the beginning of the stream.");
        // Only the number moves; the package stream is touched by the next Fill. A position past
        // the end is allowed, and Read returns 0 there.
        pos_ = from + offset;
        return pos_;
    }
    int64_t Position() const override { return pos_; }
    void SetPosition(int64_t position) override { Seek(position, base::SeekOrigin::Begin); }
    int64_t Length() const override { return end_; }
    bool CanRead() const override { return true; }
    bool CanSeek() const override { return true; }
    bool CanWrite() const override { return false; }

private:
    static constexpr int64_t kBlock = 64 * 1024;
    // A declared size is taken for one read only up to this, so a wrong one
    // costs at most a few megabytes held while the index is built.
    static constexpr int64_t kMaxFirstBlock = 4 * 1024 * 1024;

    void Fill(int64_t count) {
        // At least what the caller wants, at most what lies before end_.
        const int64_t n = std::min(std::max(count, nextBlock_), end_ - pos_);
        // The declared size counts for the first block only; later ones use the fixed size.
        nextBlock_ = kBlock;
        block_.resize(static_cast<size_t>(n));
        s_.Seek(pos_, base::SeekOrigin::Begin);
        // Shrinks the block to the bytes that arrived, so that Read never hands out filler after a
        // short read.
        block_.resize(static_cast<size_t>(BundleSolution::Util::ReadFile(s_, block_.data(), n)));
        start_ = pos_;
    }

    base::Stream& s_;
    int64_t pos_;
    int64_t end_;
    int64_t nextBlock_;
    int64_t start_ = 0;
    std::vector<uint8_t> block_;
};

// Entry names are UTF-8; invalid bytes become U+FFFD, backslashes slashes.
std::string DecodeName(const std::vector<uint8_t>& raw) {
    std::string name(raw.begin(), raw.end());
    // Pure ASCII holds no invalid sequence, so only other names pay for the round trip through
    // UTF-16 that repairs them.
    bool ascii = std::all_of(raw.begin(), raw.end(), [](uint8_t b) { return b < 0x80; });
    if (!ascii) name = base::text::ToUtf8(base::text::ToUtf16(name));
    // The folder tests on the name compare forward slashes, so this has to come before them.
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

}  // namespace

// ---- reader ---------------------------------------------------------------

uint16_t LittleEndianReader::U16() {
    uint8_t b[2];
    if (!s_.ReadFull(b, 2)) throw base::EndOfStreamException();
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t LittleEndianReader::U32() {
    uint8_t b[4];
    if (!s_.ReadFull(b, 4)) throw base::EndOfStreamException();
    // Each byte is widened to unsigned before the shift; as a plain int, a high top byte would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint64_t LittleEndianReader::U64() {
    // Two statements fix the order of the reads. Inside one expression the compiler could call
    // either U32 first and swap the halves.
    uint64_t lo = U32();
    uint64_t hi = U32();
    return lo | (hi << 32);
}

std::vector<uint8_t> LittleEndianReader::Bytes(size_t n) {
    std::vector<uint8_t> out(n);
    if (n > 0 && !s_.ReadFull(out.data(), static_cast<int64_t>(n))) throw base::EndOfStreamException();
    return out;
}

// ---- records --------------------------------------------------------------

std::optional<EOCD> EOCD::Read(LittleEndianReader& r) {
    EOCD e;
    if (!ReadSignature(r, Signature, e.signature)) return std::nullopt;
    e.numberOfThisDisk = r.U16();
    e.numberOfTheDiskWithStartCD = r.U16();
    e.numberOfCentralDirectoryRecords = r.U16();
    e.totalNumberOfCentralDirectoryRecords = r.U16();
    e.sizeOfCentralDirectory = r.U32();
    e.offsetOfCentralDirectory = r.U32();
    // The inner U16 reads the comment's length. A comment cut off by the end of the file throws
    // instead of giving nothing.
    e.comment = r.Bytes(r.U16());
    return e;
}

std::optional<Zip64EOCDLocator> Zip64EOCDLocator::Read(LittleEndianReader& r) {
    Zip64EOCDLocator l;
    if (!ReadSignature(r, Signature, l.signature)) return std::nullopt;
    l.numberOfDiskWithZip64EOCD = r.U32();
    // Kept unsigned as stored; ReadDirectoryTrail checks the range before it is used as a
    // position.
    l.offsetOfZip64EOCD = r.U64();
    l.totalNumberOfDisks = r.U32();
    return l;
}

std::optional<Zip64EOCD> Zip64EOCD::Read(LittleEndianReader& r) {
    Zip64EOCD z;
    if (!ReadSignature(r, Signature, z.signature)) return std::nullopt;
    // Read to move past the field; nothing here relies on it. Reading stops after the 56 fixed
    // bytes, and any data that follows them is left alone.
    z.sizeOfThisRecord = r.U64();
    z.versionMadeBy = r.U16();
    z.versionNeededToExtract = r.U16();
    z.numberOfThisDisk = r.U32();
    z.numberOfTheDiskWithStartCD = r.U32();
    z.numberOfCentralDirectoryRecords = r.U64();
    z.totalNumberOfCentralDirectoryRecords = r.U64();
    z.sizeOfCentralDirectory = r.U64();
    z.offsetOfCentralDirectory = r.U64();
    return z;
}

std::optional<CentralDirectoryFileHeader> CentralDirectoryFileHeader::Read(LittleEndianReader& r) {
    CentralDirectoryFileHeader h;
    if (!ReadSignature(r, Signature, h.signature)) return std::nullopt;
    h.versionMadeBy = r.U16();
    h.versionNeededToExtract = r.U16();
    h.generalPurposeBitFlag = r.U16();
    h.compressionMethod = r.U16();
    h.lastModified = r.U32();
    h.crc32 = r.U32();
    // The two sizes and the header offset are held in 64 bits, because the Zip64 record below may
    // replace them.
    h.compressedSize = r.U32();
    h.uncompressedSize = r.U32();
    h.filenameLength = r.U16();
    h.extraFieldLength = r.U16();
    h.fileCommentLength = r.U16();
    h.diskNumberStart = r.U16();
    h.internalFileAttributes = r.U16();
    h.externalFileAttributes = r.U32();
    h.relativeOffsetOfLocalHeader = r.U32();
    h.filename = r.Bytes(h.filenameLength);

    // Fixed point for the final seek, since the extra data may be read in part or not at all.
    int64_t afterName = r.stream().Position();
    // An extra record starts with 4 bytes of id and length, so fewer than 5 bytes cannot carry a
    // value.
    if (h.extraFieldLength >= 5) {
        uint16_t id = r.U16();
        // Payload bytes left in the record. With d = 16 and markers in the uncompressed size and
        // the offset, the first U64 goes to the size, d drops to 8, the compressed size is passed
        // over, and the second U64 goes to the offset.
        uint16_t d = r.U16();
        if (id == 1) {
            // Only the values whose fixed field holds the all-ones marker are
            // present, in this order.
            if (d >= 8 && h.uncompressedSize == kAllOnes32) {
                h.uncompressedSize = static_cast<int64_t>(r.U64());
                d -= 8;
            }
            if (d >= 8 && h.compressedSize == kAllOnes32) {
                h.compressedSize = static_cast<int64_t>(r.U64());
                d -= 8;
            }
            if (d >= 8 && h.relativeOffsetOfLocalHeader == kAllOnes32) {
                h.relativeOffsetOfLocalHeader = static_cast<int64_t>(r.U64());
                d -= 8;
            }
            if (d >= 4 && h.diskNumberStart == 0xFFFF) h.diskNumberStart = static_cast<int32_t>(r.U32());
        }
    }
    // Counted from the end of the name, whatever was read since: a name ending at 1000 with 20
    // extra bytes and a 5-byte comment puts the next header at 1025.
    r.stream().Seek(afterName + h.extraFieldLength + h.fileCommentLength, base::SeekOrigin::Begin);
    return h;
}

// Needs kFixedSize readable bytes and accepts any signature; the caller compares it.
LocalFileHeader LocalFileHeader::Parse(const uint8_t* p) {
    auto u16 = [p](int at) { return static_cast<uint16_t>(p[at] | (p[at + 1] << 8)); };
    auto u32 = [p](int at) {
        return static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
               (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
    };
    LocalFileHeader h;
    h.signature = u32(0);
    h.versionNeededToExtract = u16(4);
    h.generalPurposeBitFlag = u16(6);
    h.compressionMethod = u16(8);
    h.lastModified = u32(10);
    h.crc32 = u32(14);
    h.compressedSize = u32(18);
    h.uncompressedSize = u32(22);
    h.filenameLength = u16(26);
    h.extraFieldLength = u16(28);
    return h;
}

std::optional<LocalFileHeader> LocalFileHeader::Read(LittleEndianReader& r) {
    uint8_t raw[kFixedSize];
    if (!r.stream().ReadFull(raw, 4)) throw base::EndOfStreamException();
    if (Parse(raw).signature != Signature) return std::nullopt;
    if (!r.stream().ReadFull(raw + 4, kFixedSize - 4)) throw base::EndOfStreamException();
    LocalFileHeader h = Parse(raw);
    r.Skip(h.filenameLength);
    r.Skip(h.extraFieldLength);
    return h;
}

// ---- index ----------------------------------------------------------------

int Utility::ReadFileBackward(base::Stream& stream, std::vector<uint8_t>& buffer, int count) {
    // Reads the piece just before the position and leaves the stream at its start, so repeated
    // calls move toward the beginning. From 100 with count 32 it returns bytes 68 to 99 and stands
    // at 68; from 10 it returns 10 bytes, and the next call returns 0.
    int64_t pos = stream.Position();
    if (pos <= 0) return 0;
    int n = static_cast<int>(std::min<int64_t>(count, pos));
    stream.Seek(-n, base::SeekOrigin::Current);
    int got = BundleSolution::Util::ReadFile(stream, buffer, n);
    stream.Seek(-got, base::SeekOrigin::Current);
    return got;
}

bool Utility::SeekSignatureBackward(base::Stream& stream, uint32_t signatureToFind) {
    std::vector<uint8_t> buffer(32);
    // Lives across the blocks, so a signature split between two of them is still found.
    uint32_t window = 0;
    for (;;) {
        int n = ReadFileBackward(stream, buffer, 32);
        if (n == 0) return false;
        for (int i = n - 1; i >= 0; --i) {
            // Bytes arrive last to first and each becomes the low byte. For 50 4b 05 06 in the
            // file the window ends as 0x06054b50 when i is at the 50, which is how a little-endian
            // read sees it.
            window = (window << 8) | buffer[static_cast<size_t>(i)];
            if (window == signatureToFind) {
                // The stream stands at the start of the buffer, so this puts it on the first byte
                // of the signature, ready for the record's Read.
                stream.Seek(i, base::SeekOrigin::Current);
                return true;
            }
        }
    }
}

namespace {

// A central header kept by the name rules, before its local header is read.
struct Candidate {
    // The entry name without "assets/" and the base path.
    std::string key;
    // Taken from the central header and not yet checked against the file's length.
    int64_t localAt;
    int64_t size;
};

// Walks the central headers from the directory offset until a signature
// differs (the declared size and count are not used to stop), and keeps the
// stored entries under "assets/" + basePath.
std::vector<Candidate> ReadCentralDirectory(base::Stream& stream, const Utility::DirectoryTrail& trail, int64_t length,
                                            const std::string& basePath) {
    std::vector<Candidate> candidates;
    // Capped by the file's length while still unsigned, so a declared size above the signed range
    // cannot turn negative.
    const int64_t hint = static_cast<int64_t>(std::min<uint64_t>(trail.declaredSize, static_cast<uint64_t>(length)));
    DirectoryReadAhead dir(stream, trail.offset, length, hint);
    LittleEndianReader r(dir);
    // Fewer than 4 bytes cannot hold a signature and end the walk quietly; a header cut off after
    // that point throws.
    while (dir.Length() - dir.Position() >= 4) {
        const int64_t at = dir.Position();
        auto h = CentralDirectoryFileHeader::Read(r);
        if (!h) {
            // The failed signature test consumed 4 bytes. Going back keeps them out of the byte
            // count compared below.
            dir.SetPosition(at);
            break;
        }
        // Stored means method 0 and not encrypted; equal sizes alone are not proof.
        if (h->compressionMethod != 0 || (h->generalPurposeBitFlag & 1) != 0 ||
            h->compressedSize != h->uncompressedSize)
            continue;
        std::string name = DecodeName(h->filename);
        // Folder entries. With a base path that is empty or ends in a slash, this also keeps a key
        // from becoming empty.
        if (base::text::EndsWith(name, "/")) continue;
        if (!base::text::StartsWithIgnoreAsciiCase(name, "assets/")) continue;
        name.erase(0, 7);
        if (base::text::StartsWithIgnoreAsciiCase(name, "bin/")) continue;
        if (!basePath.empty()) {
            // The prefix is matched without regard to case, but the rest keeps its own: base path
            // "ui/" and name "assets/UI/Main.ab" give the key "Main.ab".
            if (!base::text::StartsWithIgnoreAsciiCase(name, basePath)) continue;
            name.erase(0, basePath.size());
        }
        candidates.push_back({std::move(name), h->relativeOffsetOfLocalHeader, h->uncompressedSize});
    }
    const uint64_t walked = static_cast<uint64_t>(std::max<int64_t>(0, dir.Position() - trail.offset));
    // Only a warning: the entries found by the walk are kept either way.
    if (walked != trail.declaredSize)
        engine::Debug::LogWarning("Package central directory at " + std::to_string(trail.offset) + " holds " +
                                  std::to_string(walked) + " bytes of headers; its end record declares " +
                                  std::to_string(trail.declaredSize));
    return candidates;
}

// Reads the local header of every candidate (knowing all their offsets lets
// the reader use as few small reads as possible) and adds the entries whose
// header and data lie inside the file.
void AddLocalEntries(base::Stream& stream, int64_t length, const std::vector<Candidate>& candidates,
                     FileInfoMap& result) {
    std::vector<int64_t> starts;
    starts.reserve(candidates.size());
    for (const Candidate& c : candidates) starts.push_back(c.localAt);
    LocalHeaderReader locals(stream, length, std::move(starts));

    for (const Candidate& c : candidates) {
        uint8_t raw[LocalFileHeader::kFixedSize];
        if (!locals.Read(c.localAt, raw)) {
            engine::Debug::LogError("Package entry \"" + c.key + "\" has a local header outside the file; skipped");
            continue;
        }
        LocalFileHeader local = LocalFileHeader::Parse(raw);
        // The offset does not lead to a local header, so the entry is left out of the index.
        if (local.signature != LocalFileHeader::Signature) continue;
        // Uses the local header's own lengths, because its extra field may differ from the central
        // one. A header at 1000 with a 12-byte name and 2 extra bytes puts the data at 1000 + 30 +
        // 12 + 2 = 1044.
        const int64_t start = c.localAt + LocalFileHeader::kFixedSize + local.filenameLength + local.extraFieldLength;
        // The order matters: once start is known not to exceed length, the subtraction cannot go
        // negative, and no sum with the size is needed. An empty entry exactly at the end passes.
        if (c.size < 0 || start > length || c.size > length - start) {
            engine::Debug::LogError("Package entry \"" + c.key + "\" extends past the end of the file; skipped");
            continue;
        }
        if (!result.TryAdd(c.key, FileInfo(start, c.size)))
            engine::Debug::LogError("Package entry \"" + c.key + "\" is listed twice (ignoring case); the first is kept");
    }
}

}  // namespace

std::optional<Utility::DirectoryTrail> Utility::ReadDirectoryTrail(base::Stream& stream, int64_t length) {
    LittleEndianReader r(stream);
    stream.Seek(0, base::SeekOrigin::End);
    if (!SeekSignatureBackward(stream, EOCD::Signature)) return std::nullopt;
    // Kept because EOCD::Read moves past the record, while the Zip64 locator has to be sought in
    // front of it.
    const int64_t eocdPos = stream.Position();
    auto eocd = EOCD::Read(r);
    if (!eocd) return std::nullopt;
    // Differing disk numbers or counts mean an archive split over several volumes, which is not
    // indexed.
    if (eocd->numberOfThisDisk != eocd->numberOfTheDiskWithStartCD ||
        eocd->numberOfCentralDirectoryRecords != eocd->totalNumberOfCentralDirectoryRecords)
        return std::nullopt;
    // Without a marker in the count or the offset the plain record is enough: 120 entries at
    // offset 5000000 return here.
    if (eocd->numberOfCentralDirectoryRecords != 0xFFFF && eocd->offsetOfCentralDirectory != kAllOnes32)
        return DirectoryTrail{eocd->offsetOfCentralDirectory, eocd->sizeOfCentralDirectory};

    stream.Seek(eocdPos, base::SeekOrigin::Begin);
    if (!SeekSignatureBackward(stream, Zip64EOCDLocator::Signature)) return std::nullopt;
    auto locator = Zip64EOCDLocator::Read(r);
    // Offsets above the signed 64-bit range show up as negative after the cast and are refused
    // before the seek.
    if (!locator || static_cast<int64_t>(locator->offsetOfZip64EOCD) < 0) return std::nullopt;
    if (static_cast<int64_t>(locator->offsetOfZip64EOCD) > length) return std::nullopt;
    stream.Seek(static_cast<int64_t>(locator->offsetOfZip64EOCD), base::SeekOrigin::Begin);
    auto z = Zip64EOCD::Read(r);
    if (!z) return std::nullopt;
    if (static_cast<int64_t>(z->numberOfCentralDirectoryRecords) < 0 ||
        z->numberOfCentralDirectoryRecords != z->totalNumberOfCentralDirectoryRecords)
        return std::nullopt;
    if (static_cast<int64_t>(z->offsetOfCentralDirectory) < 0) return std::nullopt;
    return DirectoryTrail{static_cast<int64_t>(z->offsetOfCentralDirectory), z->sizeOfCentralDirectory};
}

void Utility::GetFileInfosFromAPK(base::Stream& stream, const std::string& basePath, FileInfoMap& result) {
    const int64_t length = stream.Length();
    const auto trail = ReadDirectoryTrail(stream, length);
    // Leaves the result as it was, so the file system comes up with no entries and does not throw.
    if (!trail) return;
    AddLocalEntries(stream, length, ReadCentralDirectory(stream, *trail, length, basePath), result);
}

// ---- file system ----------------------------------------------------------

std::string APKFileSystem::NormalizeBasePath(const std::string& basePath) {
    std::string p = base::text::Replace(basePath, "\\", "/");
    if (base::text::StartsWith(p, "/")) p.erase(0, 1);
    // Without the closing slash, "ui" would also match names under "uikit/". An empty path stays
    // empty and selects the whole assets folder; "/" ends up the same way.
    if (!p.empty() && !base::text::EndsWith(p, "/")) p += "/";
    return p;
}

APKFileSystem::APKFileSystem(const std::string& basePath)
    : APKFileSystem(basePath, engine::Application::dataPath()) {}

APKFileSystem::APKFileSystem(const std::string& basePath, const std::string& packagePath)
    : packagePath_(packagePath) {
    std::string normalized = NormalizeBasePath(basePath);
    // Unbuffered: the index reads a few bytes at scattered offsets.
    base::FileStream file(packagePath_, base::FileMode::Open, base::FileAccess::Read, 0);
    // The stream serves the indexing only; OpenAPK reaches the package again through the stored
    // path.
    Utility::GetFileInfosFromAPK(file, normalized, fileInfos_);
    file.Close();
}

// Every window shares the package's one descriptor and reads at its own
// offsets: thousands of open bundles cost no descriptor and no buffer each.
std::unique_ptr<base::Stream> APKFileSystem::OpenAPK() const {
    return std::make_unique<engine::SharedFileStream>(engine::SharedFile::Open(packagePath_));
}

// The reference points into the index and is valid as long as this object.
const FileInfo& APKFileSystem::Get(const std::string& filename) const {
    const FileInfo* fi = fileInfos_.Find(filename);
    if (!fi) throw base::FileNotFoundException(filename);
    return *fi;
}

bool APKFileSystem::Exists(const std::string& filename) const { return fileInfos_.Contains(filename); }

std::vector<std::string> APKFileSystem::GetFiles() const {
    std::vector<std::string> out;
    out.reserve(fileInfos_.size());
    for (const auto& [k, v] : fileInfos_.Entries()) out.push_back(k);
    return out;
}

int64_t APKFileSystem::GetLength(const std::string& filename) const { return Get(filename).size; }

std::unique_ptr<base::Stream> APKFileSystem::OpenRead(const std::string& filename) const {
    // Looked up first, so a missing name throws before the package is opened. The window can hand
    // out raw bytes because only stored entries were indexed.
    const FileInfo& fi = Get(filename);
    return std::make_unique<BundleSolution::SubReadStream>(OpenAPK(), fi.start, fi.size);
}

}  // namespace BundleSolutionSDK::Android
