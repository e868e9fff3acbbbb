/*
 * Keeps files in memory and notes each write as it happens, so that a test can check afterwards
 * what was written and when. Open passes the request to the base class and wraps any stream that
 * isn't read-only in a Recording. That wrapper appends to the shared list `writes` and then
 * forwards to the real stream. Records therefore stand in the order of the calls, across all
 * files.
 */
#pragma once
// A file system for the update tests: the memory file system with every
// write recorded (where, how many bytes, in which frame).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/time.h"
#include "tests/fixtures/memory_file_system.h"

namespace updatetest {

struct WriteRecord {
    BundleSolutionSDK::Location location;
    std::string name;
    int64_t bytes;
    int frame;
};

class CountingFileSystem : public fixtures::MemoryFileSystem {
public:
    std::unique_ptr<base::Stream> Open(Location location, const std::string& filename, base::FileMode mode,
                                       base::FileAccess access) override {
        auto inner = MemoryFileSystem::Open(location, filename, mode, access);
        // Read-only streams go back unwrapped, as they have nothing to record.
        if (access == base::FileAccess::Read) return inner;
        return std::make_unique<Recording>(std::move(inner), this, location, filename);
    }
    std::vector<WriteRecord> writes;

private:
    class Recording : public base::Stream {
    public:
        Recording(std::unique_ptr<base::Stream> inner, CountingFileSystem* fs, Location loc, std::string name)
            : inner_(std::move(inner)), fs_(fs), loc_(loc), name_(std::move(name)) {}
        int64_t Read(uint8_t* b, int64_t n) override { return inner_->Read(b, n); }
        void Write(const uint8_t* b, int64_t n) override {
            // The record is added before the inner write, so a write that throws is still listed.
            // SetLength is forwarded without a record.
            fs_->writes.push_back({loc_, name_, n, engine::Time::frameCount()});
            inner_->Write(b, n);
        }
        int64_t Seek(int64_t o, base::SeekOrigin origin) override { return inner_->Seek(o, origin); }
        int64_t Position() const override { return inner_->Position(); }
        void SetPosition(int64_t p) override { inner_->SetPosition(p); }
        int64_t Length() const override { return inner_->Length(); }
        void SetLength(int64_t l) override { inner_->SetLength(l); }
        bool CanRead() const override { return inner_->CanRead(); }
        bool CanSeek() const override { return inner_->CanSeek(); }
        bool CanWrite() const override { return inner_->CanWrite(); }
        void Flush() override { inner_->Flush(); }
        void Close() override { inner_->Close(); }

    private:
        std::unique_ptr<base::Stream> inner_;
        // Not owned: the file system must outlive the streams it hands out.
        CountingFileSystem* fs_;
        Location loc_;
        std::string name_;
    };
};

}  // namespace updatetest
