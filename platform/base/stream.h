#pragma once
// Byte streams: an abstract Stream with file and memory implementations.
// Operations on a closed stream throw ObjectDisposedException; reading a
// stream that cannot read (and so on) throws NotSupportedException.
#include <cstdint>
#include <string>
#include <vector>

namespace base {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Reads up to `count` bytes; returns the number read, 0 at the end.
    virtual int64_t Read(uint8_t* buffer, int64_t count) = 0;
    virtual void Write(const uint8_t* buffer, int64_t count);
    // Returns the new position. A negative target throws IOException.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin);
    virtual int64_t Position() const;
    virtual void SetPosition(int64_t position);
    virtual int64_t Length() const;
    virtual void SetLength(int64_t length);
    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanWrite() const = 0;
    virtual void Flush() {}
    // Idempotent; afterwards every CanX is false.
    virtual void Close() {}

    // Next byte, or -1 at the end.
    int ReadByte();
    void WriteByte(uint8_t value);
    // Reads exactly `count` bytes; false on a short read (stream at its end).
    bool ReadFull(uint8_t* buffer, int64_t count);
    // Copies the rest of this stream into `target`.
    void CopyTo(Stream& target);
    // The rest of the stream.
    std::vector<uint8_t> ReadToEnd();
};

enum class FileMode { Open, Create, OpenOrCreate, Append, CreateNew, Truncate };
enum class FileAccess { Read, Write, ReadWrite };

// Buffered stream over a POSIX file descriptor.
class FileStream : public Stream {
public:
    // Access defaults to Write for Append and ReadWrite otherwise.
    FileStream(const std::string& path, FileMode mode);
    // Throws FileNotFoundException, DirectoryNotFoundException or IOException.
    // `bufferSize` 0 reads and writes straight through: for a few bytes at
    // scattered offsets, where a full buffer at each would be waste.
    FileStream(const std::string& path, FileMode mode, FileAccess access, size_t bufferSize = kDefaultBufferSize);

    static constexpr size_t kDefaultBufferSize = 64 * 1024;
    ~FileStream() override;

    int64_t Read(uint8_t* buffer, int64_t count) override;
    void Write(const uint8_t* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Length() const override;
    void SetLength(int64_t length) override;
    bool CanRead() const override;
    bool CanSeek() const override;
    bool CanWrite() const override;
    void Flush() override;
    void Close() override;

    const std::string& Name() const { return path_; }

private:
    void CheckOpen() const;
    void FlushWrite();
    void DropReadBuffer();

    std::string path_;
    int fd_ = -1;
    bool canRead_ = false;
    bool canWrite_ = false;
    bool canSeek_ = false;
    int64_t appendStart_ = 0;  // Append mode: no seeking before this
    int64_t filePos_ = 0;      // offset of the descriptor
    size_t bufferSize_ = kDefaultBufferSize;
    std::vector<uint8_t> buffer_;
    size_t readPos_ = 0;   // read buffer: [readPos_, readLen_) is unread
    size_t readLen_ = 0;
    size_t writeLen_ = 0;  // write buffer: bytes waiting at filePos_
};

// Stream over a byte vector; expandable when writable.
class MemoryStream : public Stream {
public:
    MemoryStream();
    explicit MemoryStream(std::vector<uint8_t> data, bool writable = true);

    int64_t Read(uint8_t* buffer, int64_t count) override;
    void Write(const uint8_t* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Position() const override;
    void SetPosition(int64_t position) override;
    int64_t Length() const override;
    void SetLength(int64_t length) override;
    bool CanRead() const override { return !closed_; }
    bool CanSeek() const override { return !closed_; }
    bool CanWrite() const override { return !closed_ && writable_; }
    void Close() override { closed_ = true; }

    // Copy of the whole content (works after Close too).
    std::vector<uint8_t> ToArray() const { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    void CheckOpen() const;

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    bool writable_ = true;
    bool closed_ = false;
};

}  // namespace base
