/*
 * Implements byte streams over a POSIX descriptor and over a byte vector, plus base-class helpers
 * built on the virtual Read, Write and Seek. A FileStream shares one buffer between reading and
 * writing, and at most one of the two uses holds bytes at a time: Read flushes waiting writes
 * first, and Write drops unread bytes first. filePos_ tracks the descriptor's offset, and the
 * position a caller sees is derived from it and the buffer counters. Waiting writes reach the file
 * on Flush, Close, a full buffer, or a read, seek or length change.
 */
#include "platform/base/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/base/errors.h"
#include "platform/base/io_error.h"

namespace base {
namespace {


[[noreturn]] void NoRead() { throw NotSupportedException("Stream does not support reading."); }
[[noreturn]] void NoWrite() { throw NotSupportedException("Stream does not support writing."); }
[[noreturn]] void NoSeek() { throw NotSupportedException("Stream does not support seeking."); }
[[noreturn]] void BeforeBegin() {
    throw IOException("An attempt was made to move the position before the beginning of the stream.");
}

void CheckBuffer(const void* buffer, int64_t count) {
    if (count < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'count')");
    if (count > 0 && buffer == nullptr) throw ArgumentNullException("Value cannot be null. (Parameter 'buffer')");
}

// Turns an offset and origin into an absolute position without moving anything. With length 100,
// End and -10 give 90, while End and -101 give -1, which throws. A target past the end is
// accepted.
int64_t SeekTarget(int64_t offset, SeekOrigin origin, int64_t position, int64_t length) {
    int64_t base = 0;
    switch (origin) {
        case SeekOrigin::Begin: base = 0; break;
        case SeekOrigin::Current: base = position; break;
        case SeekOrigin::End: base = length; break;
        default: throw ArgumentException("Invalid seek origin.");
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        throw ArgumentOutOfRangeException("Stream length must be non-negative and less than 2^63 - 1 - origin.");
    if (target < 0) BeforeBegin();
    return target;
}

}  // namespace

// --- Stream ---------------------------------------------------------------

void Stream::Write(const uint8_t*, int64_t) { NoWrite(); }
int64_t Stream::Seek(int64_t, SeekOrigin) { NoSeek(); }
int64_t Stream::Position() const { NoSeek(); }
int64_t Stream::Length() const { NoSeek(); }
void Stream::SetLength(int64_t) { NoSeek(); }

void Stream::SetPosition(int64_t position) {
    if (position < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'value')");
    Seek(position, SeekOrigin::Begin);
}

int Stream::ReadByte() {
    uint8_t b = 0;
    return Read(&b, 1) == 1 ? b : -1;
}

void Stream::WriteByte(uint8_t value) { Write(&value, 1); }

// Repeats Read because one call may return less than asked. On false the bytes already read stay
// in the buffer and the stream has moved past them; a count of 0 gives true without a Read.
bool Stream::ReadFull(uint8_t* buffer, int64_t count) {
    CheckBuffer(buffer, count);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = Read(buffer + done, count - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

void Stream::CopyTo(Stream& target) {
    std::vector<uint8_t> buf(81920);
    for (;;) {
        const int64_t n = Read(buf.data(), static_cast<int64_t>(buf.size()));
        if (n <= 0) break;
        target.Write(buf.data(), n);
    }
}

std::vector<uint8_t> Stream::ReadToEnd() {
    std::vector<uint8_t> out;
    if (CanSeek()) {
        const int64_t left = Length() - Position();
        // This is a capacity hint; the loop below still reads until Read gives nothing. left is
        // negative after a seek past the end, and the cast would then turn it into a huge size.
        if (left > 0) out.reserve(static_cast<size_t>(left));
    }
    uint8_t buf[16384];
    for (;;) {
        const int64_t n = Read(buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// --- FileStream -----------------------------------------------------------

FileStream::FileStream(const std::string& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite) {}

// Checks the arguments, opens the descriptor and probes it. fd_ is set after the checks, since a
// constructor that throws runs no destructor and the local fd has to be closed by hand.
FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access, size_t bufferSize)
    : path_(path), bufferSize_(bufferSize) {
    if (path.empty()) throw ArgumentException("Empty path name is not legal. (Parameter 'path')");
    if (path.find('\0') != std::string::npos) throw ArgumentException("Null character in path. (Parameter 'path')");
    const bool writes = access != FileAccess::Read;
    if (!writes && mode != FileMode::Open && mode != FileMode::OpenOrCreate)
        throw ArgumentException("Combining this FileMode with FileAccess.Read is invalid.");
    if (mode == FileMode::Append && access != FileAccess::Write)
        throw ArgumentException("Append access can be requested only in write-only mode.");

    int flags = O_CLOEXEC;
    flags |= access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    switch (mode) {
        case FileMode::Open: break;
        case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
        case FileMode::OpenOrCreate:
        // O_APPEND is not used: the position is moved to the end once, after opening, and later
        // seeks are checked against appendStart_.
        case FileMode::Append: flags |= O_CREAT; break;
        case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileMode::Truncate: flags |= O_TRUNC; break;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) detail::ThrowIoError(errno, path, mode == FileMode::CreateNew || mode == FileMode::Create);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        detail::ThrowIoError(EISDIR, path);
    }
    fd_ = fd;
    canRead_ = access != FileAccess::Write;
    canWrite_ = writes;
    // lseek fails on a pipe or socket, which makes this a test for seekability.
    canSeek_ = ::lseek(fd, 0, SEEK_CUR) >= 0;
    if (mode == FileMode::Append && canSeek_) {
        // Existing bytes end here: with a 500-byte file both start at 500, and a Seek or SetLength
        // below 500 throws.
        filePos_ = appendStart_ = ::lseek(fd, 0, SEEK_END);
    }
}

FileStream::~FileStream() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; call Close() to see write errors.
    }
}

void FileStream::CheckOpen() const {
    if (fd_ < 0) throw ObjectDisposedException("Cannot access a closed file.");
}

bool FileStream::CanRead() const { return fd_ >= 0 && canRead_; }
bool FileStream::CanWrite() const { return fd_ >= 0 && canWrite_; }
bool FileStream::CanSeek() const { return fd_ >= 0 && canSeek_; }

// Writes out the waiting bytes, looping because write() may take fewer than asked. filePos_ grows
// with each accepted part, so after an error it still matches the descriptor. With nothing waiting
// it does nothing, so read paths can call it too.
void FileStream::FlushWrite() {
    size_t done = 0;
    while (done < writeLen_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, writeLen_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            writeLen_ = 0;  // reported once; Close must not throw it again
            detail::ThrowIoError(err, path_);
        }
        done += static_cast<size_t>(n);
        filePos_ += n;
    }
    writeLen_ = 0;
}

// The descriptor stands past the unread bytes, so it is moved back over them: with filePos_ 100,
// readLen_ 100 and readPos_ 10, it returns to 10. Without this a write would land at 100.
void FileStream::DropReadBuffer() {
    if (readPos_ < readLen_ && canSeek_) {
        filePos_ -= static_cast<int64_t>(readLen_ - readPos_);
        if (::lseek(fd_, filePos_, SEEK_SET) < 0) detail::ThrowIoError(errno, path_);
    }
    readPos_ = readLen_ = 0;
}

// Serves leftover buffered bytes first, and otherwise reads straight into the caller's memory or
// refills the buffer. It does not combine the two, so it may return less than count before the
// end: with 5 bytes buffered, a request for 20 gives 5.
int64_t FileStream::Read(uint8_t* buffer, int64_t count) {
    CheckOpen();
    if (!canRead_) NoRead();
    CheckBuffer(buffer, count);
    if (count == 0) return 0;
    FlushWrite();
    if (readPos_ < readLen_) {
        const size_t n = std::min(static_cast<size_t>(count), readLen_ - readPos_);
        std::memcpy(buffer, buffer_.data() + readPos_, n);
        readPos_ += n;
        return static_cast<int64_t>(n);
    }
    auto readSome = [&](uint8_t* into, size_t want) -> size_t {
        for (;;) {
            const ssize_t n = ::read(fd_, into, want);
            if (n >= 0) {
                filePos_ += n;
                return static_cast<size_t>(n);
            }
            if (errno != EINTR) detail::ThrowIoError(errno, path_);
        }
    };
    // A bufferSize_ of 0 always takes this branch, so the buffer is not allocated in that mode.
    if (static_cast<uint64_t>(count) >= bufferSize_) {
        // The buffer's bytes lie behind the new position now: forget them, or
        // a later Seek would take them for the bytes just before filePos_.
        readPos_ = readLen_ = 0;
        return static_cast<int64_t>(readSome(buffer, static_cast<size_t>(count)));
    }
    if (buffer_.size() < bufferSize_) buffer_.resize(bufferSize_);
    readPos_ = 0;
    readLen_ = readSome(buffer_.data(), bufferSize_);
    const size_t n = std::min(static_cast<size_t>(count), readLen_);
    std::memcpy(buffer, buffer_.data(), n);
    readPos_ = n;
    return static_cast<int64_t>(n);
}

void FileStream::Write(const uint8_t* buffer, int64_t count) {
    CheckOpen();
    if (!canWrite_) NoWrite();
    CheckBuffer(buffer, count);
    if (count == 0) return;
    DropReadBuffer();
    const auto n = static_cast<uint64_t>(count);
    // A write of at least bufferSize_ with bytes waiting exceeds the limit here too, so older
    // bytes reach the file before the direct write below. With a size of 65536 and 10 waiting, a
    // write of 65530 flushes the 10 and is then buffered itself.
    if (writeLen_ + n > bufferSize_) FlushWrite();
    if (n >= bufferSize_) {
        size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, buffer + done, n - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                detail::ThrowIoError(errno, path_);
            }
            done += static_cast<size_t>(w);
            filePos_ += w;
        }
        return;
    }
    if (buffer_.size() < bufferSize_) buffer_.resize(bufferSize_);
    std::memcpy(buffer_.data() + writeLen_, buffer, n);
    writeLen_ += n;
}

int64_t FileStream::Position() const {
    CheckOpen();
    if (!canSeek_) NoSeek();
    // Unread bytes count back from the descriptor and waiting bytes count forward: filePos_ 100
    // with 90 unread gives 10, and filePos_ 100 with 20 waiting gives 120.
    return filePos_ - static_cast<int64_t>(readLen_ - readPos_) + static_cast<int64_t>(writeLen_);
}

void FileStream::SetPosition(int64_t position) {
    if (position < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'value')");
    Seek(position, SeekOrigin::Begin);
}

int64_t FileStream::Length() const {
    CheckOpen();
    if (!canSeek_) NoSeek();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) detail::ThrowIoError(errno, path_);
    // A seek past the end moves filePos_ without growing the file; only
    // buffered bytes waiting to be written there do.
    if (writeLen_ == 0) return st.st_size;
    return std::max<int64_t>(st.st_size, filePos_ + static_cast<int64_t>(writeLen_));
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    CheckOpen();
    if (!canSeek_) NoSeek();
    const int64_t target = SeekTarget(offset, origin, Position(), Length());
    if (target < appendStart_)
        throw IOException(
            "Unable seek backward to overwrite data that previously existed in a file opened in Append mode.");
    // Stay inside the read buffer when we can.
    const int64_t bufferStart = filePos_ - static_cast<int64_t>(readLen_);
    // A filled read buffer covers the file from bufferStart to filePos_ and implies no waiting
    // writes, so moving readPos_ is enough. With filePos_ 100 and readLen_ 100, a seek to 40 sets
    // readPos_ to 40 without an lseek. A target equal to filePos_ leaves nothing unread, and the
    // next Read goes to the descriptor.
    if (readLen_ > 0 && target >= bufferStart && target <= filePos_) {
        readPos_ = static_cast<size_t>(target - bufferStart);
        return target;
    }
    FlushWrite();
    readPos_ = readLen_ = 0;
    if (::lseek(fd_, target, SEEK_SET) < 0) detail::ThrowIoError(errno, path_);
    filePos_ = target;
    return target;
}

void FileStream::SetLength(int64_t length) {
    CheckOpen();
    if (!canSeek_) NoSeek();
    if (!canWrite_) NoWrite();
    if (length < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'value')");
    if (length < appendStart_)
        throw IOException("Unable to truncate data that previously existed in a file opened in Append mode.");
    // Bytes still waiting would be written after the cut and could grow the file again, and
    // buffered reads may lie past the new end, so both go first.
    FlushWrite();
    DropReadBuffer();
    if (::ftruncate(fd_, length) != 0) detail::ThrowIoError(errno, path_);
    // ftruncate leaves the offset alone; a position past the new end is pulled back to it, and one
    // inside stays.
    if (filePos_ > length) Seek(length, SeekOrigin::Begin);
}

void FileStream::Flush() {
    CheckOpen();
    FlushWrite();
}

void FileStream::Close() {
    if (fd_ < 0) return;
    int err = 0;
    try {
        FlushWrite();
    } catch (...) {
        ::close(fd_);
        // Marking the descriptor closed before rethrowing keeps the destructor's Close from
        // closing it twice.
        fd_ = -1;
        throw;
    }
    // EINTR is neither reported nor retried: on Linux the descriptor is already released then, and
    // a retry could close one that another thread has just opened.
    if (::close(fd_) != 0 && errno != EINTR) err = errno;
    fd_ = -1;
    canRead_ = canWrite_ = canSeek_ = false;
    buffer_.clear();
    buffer_.shrink_to_fit();
    readPos_ = readLen_ = 0;
    // Thrown last, so the stream is fully closed even when close() reports an error.
    if (err) detail::ThrowIoError(err, path_);
}

// --- MemoryStream -----------------------------------------------------------

MemoryStream::MemoryStream() = default;
MemoryStream::MemoryStream(std::vector<uint8_t> data, bool writable) : data_(std::move(data)), writable_(writable) {}

void MemoryStream::CheckOpen() const {
    if (closed_) throw ObjectDisposedException("Cannot access a closed Stream.");
}

int64_t MemoryStream::Read(uint8_t* buffer, int64_t count) {
    CheckOpen();
    CheckBuffer(buffer, count);
    // pos_ may lie past the end after a seek, and the subtraction below would then wrap.
    if (pos_ >= data_.size()) return 0;
    const size_t n = std::min(static_cast<size_t>(count), data_.size() - pos_);
    if (n) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<int64_t>(n);
}

void MemoryStream::Write(const uint8_t* buffer, int64_t count) {
    CheckOpen();
    if (!writable_) NoWrite();
    CheckBuffer(buffer, count);
    if (count == 0) return;
    const auto n = static_cast<size_t>(count);
    if (n > static_cast<size_t>(std::numeric_limits<int64_t>::max()) - pos_)
        throw IOException("Stream was too long.");
    // resize fills with zeros, so a write past the end leaves a zero gap: 4 bytes, pos_ 6 and a
    // write of 2 give size 8 with bytes 4 and 5 zero.
    if (pos_ + n > data_.size()) data_.resize(pos_ + n);
    std::memcpy(data_.data() + pos_, buffer, n);
    pos_ += n;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    CheckOpen();
    pos_ = static_cast<size_t>(SeekTarget(offset, origin, static_cast<int64_t>(pos_), static_cast<int64_t>(data_.size())));
    return static_cast<int64_t>(pos_);
}

int64_t MemoryStream::Position() const {
    CheckOpen();
    return static_cast<int64_t>(pos_);
}

void MemoryStream::SetPosition(int64_t position) {
    CheckOpen();
    if (position < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'value')");
    pos_ = static_cast<size_t>(position);
}

int64_t MemoryStream::Length() const {
    CheckOpen();
    return static_cast<int64_t>(data_.size());
}

void MemoryStream::SetLength(int64_t length) {
    CheckOpen();
    if (!writable_) NoWrite();
    if (length < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'value')");
    // Growing adds zeros and leaves pos_ alone; shrinking pulls pos_ back to the new end if it lay
    // beyond.
    data_.resize(static_cast<size_t>(length));
    if (pos_ > data_.size()) pos_ = data_.size();
}

}  // namespace base
