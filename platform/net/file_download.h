#pragma once
// A download of one URL into one file, on a thread of its own.
//
// Accepted schemes: http, https (redirects followed, to http and https only,
// at most 5) and file. Any HTTP status of 400 or more is a failure.
//
// Commit on success: the body goes to a temporary file beside the target
// ("<file>.download-XXXXXX"), which replaces the target only once the whole
// body has arrived; on failure or cancel the temporary file is removed and
// the target is left as it was. The target's folder must exist.
//
// Threads and lifetime: the constructor starts the thread; `progress` and
// `finished` are called on it, `progress` whenever more bytes arrived
// (`total` -1 while unknown), `finished` exactly once at the end (not after a
// cancel). The destructor cancels a transfer still running and returns only
// once the thread has ended, so no callback runs after it. A stalled transfer
// (under 1 byte/s for 60 s) fails.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace net {

class FileDownload {
public:
    using Progress = std::function<void(int64_t received, int64_t total)>;
    // ok: the file is in place, `received` bytes; else `error` says why.
    using Finished = std::function<void(bool ok, int64_t received, const std::string& error)>;

    FileDownload(std::string url, std::string file, Progress progress, Finished finished);
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // The thread has ended (finished or cancelled).
    bool done() const { return done_.load(); }

private:
    void Run();

    std::string url_;
    std::string file_;
    Progress progress_;
    Finished finished_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace net
