#pragma once
// Read access to the stored entries under one folder of the application
// package (a zip): an index from entry name to its data range, built once
// from the central directory. Entries are read in place, never extracted.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundles/ignore_case_map.h"
#include "platform/base/stream.h"

namespace BundleSolutionSDK::Android {

// Little-endian reader over the package stream; short reads throw
// base::EndOfStreamException.
class LittleEndianReader {
public:
    explicit LittleEndianReader(base::Stream& s) : s_(s) {}
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    std::vector<uint8_t> Bytes(size_t n);
    void Skip(int64_t n) { s_.Seek(n, base::SeekOrigin::Current); }
    base::Stream& stream() { return s_; }

private:
    base::Stream& s_;
};

struct EOCD {
    static constexpr uint32_t Signature = 0x06054b50;
    uint32_t signature = 0;
    uint16_t numberOfThisDisk = 0;
    uint16_t numberOfTheDiskWithStartCD = 0;
    uint16_t numberOfCentralDirectoryRecords = 0;
    uint16_t totalNumberOfCentralDirectoryRecords = 0;
    uint32_t sizeOfCentralDirectory = 0;
    uint32_t offsetOfCentralDirectory = 0;
    std::vector<uint8_t> comment;
    static std::optional<EOCD> Read(LittleEndianReader& r);
};

struct Zip64EOCDLocator {
    static constexpr uint32_t Signature = 0x07064b50;
    uint32_t signature = 0;
    uint32_t numberOfDiskWithZip64EOCD = 0;
    uint64_t offsetOfZip64EOCD = 0;
    uint32_t totalNumberOfDisks = 0;
    static std::optional<Zip64EOCDLocator> Read(LittleEndianReader& r);
};

struct Zip64EOCD {
    static constexpr uint32_t Signature = 0x06064b50;
    uint32_t signature = 0;
    uint64_t sizeOfThisRecord = 0;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeededToExtract = 0;
    uint32_t numberOfThisDisk = 0;
    uint32_t numberOfTheDiskWithStartCD = 0;
    uint64_t numberOfCentralDirectoryRecords = 0;
    uint64_t totalNumberOfCentralDirectoryRecords = 0;
    uint64_t sizeOfCentralDirectory = 0;
    uint64_t offsetOfCentralDirectory = 0;
    static std::optional<Zip64EOCD> Read(LittleEndianReader& r);
};

struct CentralDirectoryFileHeader {
    static constexpr uint32_t Signature = 0x02014b50;
    uint32_t signature = 0;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeededToExtract = 0;
    uint16_t generalPurposeBitFlag = 0;
    uint16_t compressionMethod = 0;
    uint32_t lastModified = 0;
    uint32_t crc32 = 0;
    int64_t compressedSize = 0;
    int64_t uncompressedSize = 0;
    uint16_t filenameLength = 0;
    uint16_t extraFieldLength = 0;
    uint16_t fileCommentLength = 0;
    int32_t diskNumberStart = 0;
    uint16_t internalFileAttributes = 0;
    uint32_t externalFileAttributes = 0;
    int64_t relativeOffsetOfLocalHeader = 0;
    std::vector<uint8_t> filename;
    // Applies a leading Zip64 extra record; leaves the reader at the next record.
    static std::optional<CentralDirectoryFileHeader> Read(LittleEndianReader& r);
};

struct LocalFileHeader {
    static constexpr uint32_t Signature = 0x04034b50;
    uint32_t signature = 0;
    uint16_t versionNeededToExtract = 0;
    uint16_t generalPurposeBitFlag = 0;
    uint16_t compressionMethod = 0;
    uint32_t lastModified = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t filenameLength = 0;
    uint16_t extraFieldLength = 0;
    static constexpr int kFixedSize = 30;
    // Leaves the reader at the entry's first data byte.
    static std::optional<LocalFileHeader> Read(LittleEndianReader& r);
    // The fixed part from kFixedSize bytes.
    static LocalFileHeader Parse(const uint8_t* bytes);
};

struct FileInfo {
    int64_t start = 0;  // absolute offset of the data in the package file
    int64_t size = 0;
    FileInfo() = default;
    FileInfo(int64_t s, int64_t n) : start(s), size(n) {}
};

using FileInfoMap = BundleSolution::IgnoreCaseMap<FileInfo>;

class Utility {
public:
    // Adds one entry per stored entry under "assets/" + basePath. The central
    // headers are walked from the directory offset until a signature differs,
    // never past the end of the stream; a declared directory size that
    // disagrees with the walk is logged. A damaged directory trail leaves
    // `result` empty; equal names (ignoring case) keep the first and log the
    // others. A header cut off by the end of the stream throws
    // base::EndOfStreamException.
    static void GetFileInfosFromAPK(base::Stream& stream, const std::string& basePath, FileInfoMap& result);

    // Where the central directory starts, and the size the end records declare.
    struct DirectoryTrail {
        int64_t offset = 0;
        uint64_t declaredSize = 0;
    };

private:
    // The end record and, when it holds the markers, the Zip64 records;
    // nothing when the trail is missing or inconsistent.
    static std::optional<DirectoryTrail> ReadDirectoryTrail(base::Stream& stream, int64_t length);
    static int ReadFileBackward(base::Stream& stream, std::vector<uint8_t>& buffer, int count);
    static bool SeekSignatureBackward(base::Stream& stream, uint32_t signatureToFind);
};

class APKFileSystem {
public:
    // Indexes the package the engine reports as the application's data path.
    explicit APKFileSystem(const std::string& basePath);
    // Indexes the given package file.
    APKFileSystem(const std::string& basePath, const std::string& packagePath);

    bool Exists(const std::string& filename) const;
    std::vector<std::string> GetFiles() const;
    // Throw base::FileNotFoundException (message: the name) for a missing name.
    int64_t GetLength(const std::string& filename) const;
    std::unique_ptr<base::Stream> OpenRead(const std::string& filename) const;

    // "\\" -> "/", one leading "/" dropped, a trailing "/" added when not empty.
    static std::string NormalizeBasePath(const std::string& basePath);

private:
    std::unique_ptr<base::Stream> OpenAPK() const;
    const FileInfo& Get(const std::string& filename) const;

    std::string packagePath_;
    FileInfoMap fileInfos_;
};

}  // namespace BundleSolutionSDK::Android
