/*
 * Implements the file helpers on POSIX calls, turning errno values into exceptions. Whole-file
 * writes and copies go through AtomicWriter, which fills a temporary file and renames it over the
 * target, while appending works on the file in place. Reads start at OpenForRead, which rejects
 * folders. Descriptors are owned by Fd or AtomicWriter, so an exception closes them on the way
 * out. Calls that a signal can interrupt are retried on EINTR.
 */
#include "platform/base/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/base/errors.h"
#include "platform/base/io_error.h"
#include "platform/base/path.h"
#include "platform/base/text_reader.h"

namespace base::file {
namespace {

void CheckPath(const std::string& path) {
    if (path.empty()) throw ArgumentException("The path is empty. (Parameter 'path')");
    // The system calls take c_str() and stop at the first NUL, so "a\0b" would otherwise act on
    // the file "a".
    if (path.find('\0') != std::string::npos) throw ArgumentException("Null character in path. (Parameter 'path')");
}

// Sole owner of a descriptor, with -1 meaning none. It can be neither copied nor moved, so a
// descriptor changes hands through Release().
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// O_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
int OpenRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// write() may accept fewer bytes than asked, so the loop continues from `done` until the whole
// buffer is out. A size of 0 writes nothing.
void WriteFully(int fd, const uint8_t* data, size_t size, const std::string& path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::ThrowIoError(errno, path);
        }
        done += static_cast<size_t>(n);
    }
}

// Opens a regular file for reading; `size` gets its length.
Fd OpenForRead(const std::string& path, struct stat& st) {
    CheckPath(path);
    Fd fd(OpenRetry(path.c_str(), O_RDONLY));
    if (fd.get() < 0) detail::ThrowIoError(errno, path);
    if (::fstat(fd.get(), &st) != 0) detail::ThrowIoError(errno, path);
    // open() with O_RDONLY succeeds on a folder, so the folder case has to be caught here.
    if (S_ISDIR(st.st_mode)) detail::ThrowIoError(EISDIR, path);
    // Fd has no move constructor, so the local cannot be returned by name. The descriptor is
    // released into a fresh temporary, which is built directly in the caller's object.
    return Fd(fd.Release());
}

// A new file next to the target, renamed over it on Commit; removed when
// abandoned, so a failed write leaves the old file as it was.
class AtomicWriter {
public:
    AtomicWriter(const std::string& target, const struct stat* modeFrom) : target_(target) {
        CheckPath(target);
        static std::atomic<unsigned> counter{0};
        const std::string dir = detail::ParentOf(target);
        const std::string name = path::GetFileName(target);
        for (int attempt = 0;; ++attempt) {
            // The process id separates processes and the atomic counter separates writers within
            // one. The file sits in the target's folder because rename() cannot cross file
            // systems. For a target in "/" the folder part is dropped to avoid a double slash.
            temp_ = (dir == "/" ? "" : dir) + "/." + name + "." + std::to_string(::getpid()) + "." +
                    std::to_string(counter.fetch_add(1)) + ".tmp";
            // O_EXCL makes an existing file of that name fail with EEXIST instead of being
            // overwritten; the next attempt then takes a new counter value.
            fd_ = OpenRetry(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd_ >= 0) break;
            if (errno != EEXIST || attempt > 100) {
                // Saved at once, since later calls may change errno.
                const int err = errno;
                temp_.clear();
                detail::ThrowIoError(err, target_, true);
            }
        }
        // Keep the permissions of the file being replaced (or copied).
        struct stat old {};
        // An explicit modeFrom wins over the old target's mode, so Copy carries the source's
        // permissions even onto an existing file. With neither, the 0666 given at creation stands,
        // less the umask.
        if (!modeFrom && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) modeFrom = &old;
        if (modeFrom) (void)::fchmod(fd_, modeFrom->st_mode & 07777);
    }
    // Without a successful Commit, temp_ is still set and the unfinished file is removed.
    ~AtomicWriter() {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    void Write(const uint8_t* data, size_t size) { WriteFully(fd_, data, size, target_); }

    void Commit() {
        // The data must reach the disk before the rename; otherwise a crash could leave the
        // target's name on an incomplete file.
        if (::fsync(fd_) != 0) detail::ThrowIoError(errno, target_);
        const int rc = ::close(fd_);
        // Cleared before the result is checked, so the destructor does not close the same number
        // again after a throw. An EINTR from close is not treated as a failure.
        fd_ = -1;
        if (rc != 0 && errno != EINTR) detail::ThrowIoError(errno, target_);
        if (::rename(temp_.c_str(), target_.c_str()) != 0) detail::ThrowIoError(errno, target_);
        // The temporary name no longer exists; clearing it stops the destructor from trying to
        // unlink it.
        temp_.clear();
        // Make the rename itself durable; a failure here loses nothing.
        const int dfd = OpenRetry(detail::ParentOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            (void)::fsync(dfd);
            ::close(dfd);
        }
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

std::vector<std::string> ListEntries(const std::string& dir, bool wantDirectories) {
    CheckPath(dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw DirectoryNotFoundException("Could not find a part of the path '" + dir + "'.");
        detail::ThrowIoError(err, dir);
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        bool isDir = e->d_type == DT_DIR;
        bool isFile = e->d_type == DT_REG;
        // Some file systems do not report a type, and a link reports only itself. fstatat with
        // flags 0 follows the link, so a link to a file is listed as a file; a broken link stays
        // neither and is left out.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0) {
                isDir = S_ISDIR(st.st_mode);
                isFile = S_ISREG(st.st_mode);
            }
        }
        if (wantDirectories ? isDir : isFile) names.emplace_back(name);
    }
    ::closedir(d);
    // Sorted as bare names in byte order, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    for (auto& n : names) n = path::Combine(dir, n);
    return names;
}

}  // namespace

// Gives false, not an exception, for an empty path, a folder or a broken link.
bool Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<uint8_t> ReadAllBytes(const std::string& path) {
    struct stat st {};
    Fd fd = OpenForRead(path, st);
    std::vector<uint8_t> out(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
    size_t done = 0;
    for (;;) {
        // A full buffer must grow before the next read, because reading into zero bytes returns 0
        // and would look like the end. A 10-byte file fills 10 bytes, grows to 4096, reads 0 and
        // is cut back to 10. A file that reports size 0 but has content is read the same way.
        if (done == out.size()) out.resize(std::max<size_t>(out.size() * 2, 4096));  // size may have grown
        const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::ThrowIoError(errno, path);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return out;
}

std::string ReadAllText(const std::string& path) { return DecodeText(ReadAllBytes(path)); }

void WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
    AtomicWriter w(path, nullptr);
    w.Write(bytes.data(), bytes.size());
    w.Commit();
}

void WriteAllText(const std::string& path, std::string_view text) {
    WriteAllBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Writes in place, so a failure midway can leave part of the text in the file. O_APPEND puts each
// write at the current end, and a missing file is created.
void AppendAllText(const std::string& path, std::string_view text) {
    CheckPath(path);
    Fd fd(OpenRetry(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666));
    if (fd.get() < 0) detail::ThrowIoError(errno, path, true);
    WriteFully(fd.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), path);
    // Closed by hand so that an error reported at close is seen; Release() keeps the destructor
    // from closing it a second time.
    if (::close(fd.Release()) != 0 && errno != EINTR) detail::ThrowIoError(errno, path);
}

// unlink removes a link itself, not the file it points to.
bool Delete(const std::string& path) {
    CheckPath(path);
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    detail::ThrowIoError(errno, path);
}

void CreateDirectories(const std::string& path) {
    CheckPath(path);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        // An error does not matter if the folder is there afterwards, for example because another
        // process made it meanwhile.
        if (DirectoryExists(path)) return;
        throw IOException("Could not create the folder '" + path + "': " + ec.message());
    }
}

bool DeleteDirectory(const std::string& path, bool recursive) {
    CheckPath(path);
    struct stat st {};
    // lstat does not follow links, so a link to a folder fails the S_ISDIR test below and its
    // target is left alone.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        detail::ThrowIoError(errno, path);
    }
    if (!S_ISDIR(st.st_mode)) throw IOException("The directory name '" + path + "' is invalid.");
    if (recursive) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);  // does not follow links
        if (ec) throw IOException("Could not delete the folder '" + path + "': " + ec.message());
        return true;
    }
    if (::rmdir(path.c_str()) != 0) {
        // POSIX allows either code for a folder that still has entries.
        if (errno == ENOTEMPTY || errno == EEXIST) throw IOException("The directory is not empty. : '" + path + "'");
        detail::ThrowIoError(errno, path);
    }
    return true;
}

std::vector<std::string> ListFiles(const std::string& dir) { return ListEntries(dir, false); }
std::vector<std::string> ListDirectories(const std::string& dir) { return ListEntries(dir, true); }

int64_t Length(const std::string& path) {
    CheckPath(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) detail::ThrowIoError(errno, path);
    if (!S_ISREG(st.st_mode)) throw FileNotFoundException("Could not find file '" + path + "'.");
    return st.st_size;
}

void Copy(const std::string& from, const std::string& to, bool overwrite) {
    struct stat st {};
    // Opened before the target is looked at, so a missing source is reported first and the target
    // stays untouched.
    Fd src = OpenForRead(from, st);
    CheckPath(to);
    if (!overwrite && ::access(to.c_str(), F_OK) == 0) throw IOException("The file '" + to + "' already exists.");
    // Checked early, since the final rename would fail on a folder only after all the data had
    // been copied.
    if (DirectoryExists(to)) detail::ThrowIoError(EISDIR, to);
    AtomicWriter w(to, &st);
    std::vector<uint8_t> buf(256 * 1024);
    for (;;) {
        const ssize_t n = ::read(src.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            detail::ThrowIoError(errno, from);
        }
        if (n == 0) break;
        w.Write(buf.data(), static_cast<size_t>(n));
    }
    w.Commit();
}

void Move(const std::string& from, const std::string& to) {
    CheckPath(from);
    CheckPath(to);
    if (!Exists(from)) {
        // Something that exists but is not a regular file is reported as a folder; the rest,
        // broken links included, as missing.
        struct stat st {};
        if (::stat(from.c_str(), &st) == 0) detail::ThrowIoError(EISDIR, from);
        detail::ThrowIoError(ENOENT, from);
    }
    struct stat st {};
    // rename() would silently replace an existing file, so the target is checked first. lstat
    // makes even a broken link count as taken.
    if (::lstat(to.c_str(), &st) == 0)
        throw IOException("Cannot create '" + to + "' because a file or directory with the same name already exists.");
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) detail::ThrowIoError(errno, to, true);
    // On EXDEV the two paths lie on different file systems and the data has to be copied. The
    // source is deleted only after the copy is committed, so a failed copy leaves it in place.
    Copy(from, to, false);
    Delete(from);
}

}  // namespace base::file
