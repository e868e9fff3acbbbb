/*
 * Shares read-only descriptors between readers and keeps the number of open ones bounded. Open
 * looks a path up in a process-wide table and returns the living SharedFile if the path still
 * names the same file, else it opens a new one. ReadAt reopens a descriptor that was closed for
 * the bound, stamps the file as recently used and reads at an explicit offset. One mutex in the
 * table covers these steps and the destructor. SharedFileStream adds a position and a window on
 * top, and turns its own positions into file offsets.
 */
#include "platform/engine/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/io_error.h"

namespace engine {

namespace {

// The time is widened to 64 bits before scaling: 2 s and 5 ns become 2000000005.
SharedFile::Identity IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Fills `st` from the opened descriptor rather than from the path, so the identity belongs to the
// file that will be read even if the path is swapped meanwhile. The caller owns the returned
// descriptor.
int OpenForReading(const std::string& path, struct stat& st) {
    if (path.empty()) throw base::ArgumentException("Empty path name is not legal. (Parameter 'path')");
    // c_str() would end at the null and open a different, shorter name.
    if (path.find('\0') != std::string::npos) throw base::ArgumentException("Null character in path. (Parameter 'path')");
    auto openWith = [&path](int flags) {
        int fd;
        do {
            fd = ::open(path.c_str(), flags);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    // Without an access-time update: the first read of a freshly written file
    // would otherwise cost a journal write. Only the file's owner may ask.
    int fd = openWith(O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = openWith(O_RDONLY | O_CLOEXEC);
    if (fd < 0) base::detail::ThrowIoError(errno, path);
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        base::detail::ThrowIoError(EISDIR, path);
    }
    return fd;
}

}  // namespace

// Every SharedFile alive, by path, and those holding a descriptor.
struct SharedFileTable {
    // Guards the table and also fd_ and lastUse_ of the files in it.
    std::mutex mutex;
    // Weak, so that the table itself keeps no file alive.
    std::unordered_map<std::string, std::weak_ptr<SharedFile>> byPath;
    // Raw pointers stay valid because the destructor removes a file that still has a descriptor.
    std::vector<SharedFile*> open;  // at most MaxOpenDescriptors()
    // A counter, not a time: it goes up at each open and read, so the smallest lastUse_ is the
    // least recent.
    uint64_t clock = 0;
    int max = 32;

    static SharedFileTable& Get() {
        static SharedFileTable t;
        return t;
    }

    // The caller holds the mutex and closes the descriptor itself.
    void Forget(SharedFile* f) {
        auto it = std::find(open.begin(), open.end(), f);
        if (it != open.end()) open.erase(it);
    }

    // Makes room for one more descriptor, closing the least recently read.
    void MakeRoom() {
        // With max 32 and 32 open, one is closed and 31 remain. After max is lowered to 2 with 5
        // open, four are closed. A max below 1 counts as 1.
        while (!open.empty() && static_cast<int>(open.size()) >= std::max(1, max)) {
            auto lru = std::min_element(open.begin(), open.end(),
                                        [](const SharedFile* a, const SharedFile* b) { return a->lastUse_ < b->lastUse_; });
            SharedFile* f = *lru;
            open.erase(lru);
            ::close(f->fd_);
            f->fd_ = -1;
        }
    }

    // Reopens a file closed for the bound, if it is still the same file.
    void Reopen(SharedFile& f) {
        MakeRoom();
        struct stat st {};
        int fd;
        try {
            fd = OpenForReading(f.path_, st);
        } catch (const std::exception& e) {
            throw base::IOException("Cannot read " + f.path_ + " again: " + e.what());
        }
        // On a mismatch fd_ stays -1, so the next read tries the path again.
        if (!(IdentityOf(st) == f.id_)) {
            ::close(fd);
            throw base::IOException("The file " + f.path_ + " was replaced while it was being read");
        }
        f.fd_ = fd;
        open.push_back(&f);
    }
};

SharedFile::SharedFile(std::string path, int fd, Identity id)
    : path_(std::move(path)), fd_(fd), id_(id), length_(id.size) {}

SharedFile::~SharedFile() {
    auto& t = SharedFileTable::Get();
    std::lock_guard lock(t.mutex);
    if (fd_ >= 0) {
        t.Forget(this);
        ::close(fd_);
    }
    auto it = t.byPath.find(path_);
    // The entry may already belong to a newer SharedFile of the same path; that one has not
    // expired and must stay.
    if (it != t.byPath.end() && it->second.expired()) t.byPath.erase(it);
}

std::shared_ptr<SharedFile> SharedFile::Open(const std::string& path) {
    auto& t = SharedFileTable::Get();
    // Dropped after the lock: it may be the last hold, whose release locks.
    std::shared_ptr<SharedFile> earlier;
    std::lock_guard lock(t.mutex);
    auto it = t.byPath.find(path);
    if (it != t.byPath.end() && (earlier = it->second.lock())) {
        struct stat st {};
        // A missing path fails as any open would; a replaced file is a new one.
        if (::stat(path.c_str(), &st) != 0) base::detail::ThrowIoError(errno, path);
        // Any difference in device, inode, size or modification time falls through to a fresh
        // open, and the new file then takes over the table entry.
        if (IdentityOf(st) == earlier->id_) return earlier;
    }
    t.MakeRoom();
    struct stat st {};
    int fd = OpenForReading(path, st);
    std::shared_ptr<SharedFile> f(new SharedFile(path, fd, IdentityOf(st)));
    f->lastUse_ = ++t.clock;
    t.open.push_back(f.get());
    // `it` is still good: nothing above changed the table.
    if (it != t.byPath.end())
        it->second = f;
    else
        t.byPath.emplace(path, f);
    return f;
}

// The lock is held across pread: otherwise another thread could close this descriptor to make
// room, and its number could be reused for a different file.
int64_t SharedFile::ReadAt(int64_t offset, uint8_t* buffer, int64_t count) {
    if (offset < 0) throw base::IOException("Negative read offset in " + path_);
    if (count <= 0) return 0;
    auto& t = SharedFileTable::Get();
    std::lock_guard lock(t.mutex);
    if (fd_ < 0) t.Reopen(*this);
    lastUse_ = ++t.clock;
    int64_t done = 0;
    // pread may return less than asked. If 100 bytes are wanted and 60 arrive, the next round asks
    // for 40 at offset + 60.
    while (done < count) {
        ssize_t n = ::pread(fd_, buffer + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw base::IOException("Read failed in " + path_ + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int SharedFile::OpenDescriptors() {
    auto& t = SharedFileTable::Get();
    std::lock_guard lock(t.mutex);
    return static_cast<int>(t.open.size());
}

int& SharedFile::MaxOpenDescriptors() { return SharedFileTable::Get().max; }

// ---- stream -----------------------------------------------------------------

SharedFileStream::SharedFileStream(std::shared_ptr<SharedFile> file)
    : SharedFileStream(file, 0, file ? file->Length() : 0) {}

// The range is not compared with the file's length; a window reaching past the end just gives
// short reads there.
SharedFileStream::SharedFileStream(std::shared_ptr<SharedFile> file, int64_t start, int64_t size)
    : file_(std::move(file)), start_(start), size_(size) {
    if (!file_) throw base::ArgumentNullException("file");
    if (start < 0) throw base::ArgumentOutOfRangeException("start");
    if (size < 0) throw base::ArgumentOutOfRangeException("size");
}

// A null file_ is the closed state, as Close leaves it.
void SharedFileStream::CheckOpen() const {
    if (!file_) throw base::ObjectDisposedException("Cannot access a closed file.");
}

int64_t SharedFileStream::Read(uint8_t* buffer, int64_t count) {
    CheckOpen();
    if (count <= 0 || pos_ >= size_) return 0;
    // Keeps the read inside the window: size 100, position 90 and count 50 read 10 bytes.
    count = std::min(count, size_ - pos_);
    int64_t at;
    if (__builtin_add_overflow(start_, pos_, &at)) return 0;
    int64_t n = file_->ReadAt(at, buffer, count);
    pos_ += n;
    return n;
}

int64_t SharedFileStream::Seek(int64_t offset, base::SeekOrigin origin) {
    CheckOpen();
    // A target past the end is accepted, and Read then returns 0. From the end of a 100-byte
    // window, offset -10 gives position 90.
    int64_t base = origin == base::SeekOrigin::Begin ? 0 : origin == base::SeekOrigin::Current ? pos_ : size_;
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw base::IOException("An attempt was made to move the position before the beginning of the stream.");
    pos_ = target;
    return pos_;
}

int64_t SharedFileStream::Position() const {
    CheckOpen();
    return pos_;
}

void SharedFileStream::SetPosition(int64_t position) { Seek(position, base::SeekOrigin::Begin); }

int64_t SharedFileStream::Length() const {
    CheckOpen();
    return size_;
}

}  // namespace engine
