#pragma once
// Read-only files shared by every reader of them, read at explicit offsets.
//
// SharedFile::Open gives the one SharedFile of a path (the package file, or
// a bundle file on disk) while anyone holds it; readers never move each
// other because every read names its offset (pread). No read buffer is kept:
// callers read straight into their own memory.
//
// Descriptors are bounded: at most MaxOpenDescriptors() stay open however
// many SharedFiles are alive. When one more is needed, the least recently
// read file closes its descriptor and reopens it at its next read. A reopen
// checks that the path still names the same file (device, inode, size,
// modification time); a file that vanished or was replaced fails that read
// with base::IOException rather than showing other bytes.
//
// Lifetime: a SharedFile lives as long as its longest holder (shared_ptr);
// the last holder's release closes the descriptor. Open of a path whose file
// was replaced since gives a fresh SharedFile; holders of the old one keep
// reading the old one (while its descriptor stays open). Thread-safe.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/stream.h"

namespace engine {

class SharedFile {
public:
    // Throws what opening a FileStream for reading throws (missing file,
    // folder, refused access).
    static std::shared_ptr<SharedFile> Open(const std::string& path);

    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Up to `count` bytes at `offset`; fewer only at the end of the file.
    // Throws base::IOException when the read fails or the file is gone.
    int64_t ReadAt(int64_t offset, uint8_t* buffer, int64_t count);
    // The length when first opened (files read in place do not grow).
    int64_t Length() const { return length_; }
    const std::string& path() const { return path_; }

    // Descriptors held open by all SharedFiles now.
    static int OpenDescriptors();
    // The bound; tests lower it. At least 1.
    static int& MaxOpenDescriptors();

    struct Identity {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };

private:
    friend struct SharedFileTable;
    SharedFile(std::string path, int fd, Identity id);

    std::string path_;
    int fd_ = -1;  // -1 while closed for the bound
    Identity id_;
    int64_t length_ = 0;
    uint64_t lastUse_ = 0;
};

// A read-only stream over [start, start + size) of a shared file, with its
// own position. Closing it only drops its hold on the file.
class SharedFileStream : public base::Stream {
public:
    // The whole file.
    explicit SharedFileStream(std::shared_ptr<SharedFile> file);
    // base::ArgumentOutOfRangeException for a negative start or size.
    SharedFileStream(std::shared_ptr<SharedFile> file, int64_t start, int64_t size);

    int64_t Read(uint8_t* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, base::SeekOrigin origin) override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Length() const override;
    bool CanRead() const override { return file_ != nullptr; }
    bool CanSeek() const override { return file_ != nullptr; }
    bool CanWrite() const override { return false; }
    void Close() override { file_.reset(); }

private:
    void CheckOpen() const;

    std::shared_ptr<SharedFile> file_;
    int64_t start_ = 0;
    int64_t size_ = 0;
    int64_t pos_ = 0;
};

}  // namespace engine
