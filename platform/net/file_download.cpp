/*
 * Runs one blocking libcurl transfer on a worker thread and publishes the result by renaming a
 * temporary file. The constructor starts Run, which opens the temporary file, gives libcurl a
 * Transfer struct that WriteBody and OnProgress share, and then either renames the file or removes
 * it. Two atomics cross the threads: cancel_ goes from the destructor to the worker, and done_
 * comes back.
 */
#include "platform/net/file_download.h"

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace net {

namespace {

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

struct Transfer {
    FILE* out = nullptr;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
    const FileDownload::Progress* progress = nullptr;
    // Starts at -1 so that a first count of 0 already differs and is reported.
    int64_t reported = -1;
};

// libcurl treats a return value other than the byte count it offered as an error. writeFailed
// records that the disk was the cause, so Run can name the file in its message.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (std::fwrite(data, 1, n, t->out) != n) {
        t->writeFailed = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    return n;
}

// Cancelling works through this callback, so it takes effect the next time libcurl calls it.
// Repeated calls with an unchanged byte count are dropped, and a total of 0, libcurl's value for
// an unknown size, is passed on as -1.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancel->load()) return 1;  // aborts the transfer
    if (now != t->reported && *t->progress) {
        t->reported = now;
        (*t->progress)(static_cast<int64_t>(now), total > 0 ? static_cast<int64_t>(total) : -1);
    }
    return 0;
}

// The temporary file beside `file`: (path, open stream); no stream when it cannot be made.
std::pair<std::string, std::unique_ptr<FILE, FileCloser>> MakeTemp(const std::string& file) {
    // mkstemp overwrites the six X characters in place, so pattern then holds the real name.
    // Staying in the target's folder keeps the later rename within one file system.
    std::string pattern = file + ".download-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {pattern, nullptr};
    FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return {pattern, std::unique_ptr<FILE, FileCloser>(f)};
}

}  // namespace

FileDownload::FileDownload(std::string url, std::string file, Progress progress, Finished finished)
    : url_(std::move(url)), file_(std::move(file)), progress_(std::move(progress)), finished_(std::move(finished)) {
    // Started in the body, when every member Run reads has been initialised.
    thread_ = std::thread([this] { Run(); });
}

FileDownload::~FileDownload() {
    // The flag must be set before the join, or the join would wait for the whole transfer.
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

void FileDownload::Run() {
    // Sets done_ on every return path. Being declared first, it is destroyed last, after the
    // callback has returned and the curl handle is gone.
    struct Done {
        std::atomic<bool>& d;
        ~Done() { d = true; }
    } markDone{done_};
    auto fail = [this](const std::string& error) {
        if (!cancel_ && finished_) finished_(false, 0, error);
    };
    // Initialisation of a local static is thread-safe, so parallel downloads run this once and
    // share the result.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, EasyDeleter> h(initialised ? curl_easy_init() : nullptr);
    if (!h) return fail("libcurl could not be initialised");
    auto [tempPath, out] = MakeTemp(file_);
    if (!out) return fail("cannot create a file beside " + file_);

    Transfer t;
    t.out = out.get();
    t.cancel = &cancel_;
    t.progress = &progress_;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = h.get();
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default in libcurl; without this line OnProgress would not run and
    // a cancel would go unnoticed.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    CURLcode code = curl_easy_perform(e);
    curl_off_t received = 0;
    curl_easy_getinfo(e, CURLINFO_SIZE_DOWNLOAD_T, &received);

    // fclose flushes buffered bytes, so a full disk may show up only here; it has to come before
    // the rename. release() keeps the deleter from closing the stream twice.
    bool closed = std::fclose(out.release()) == 0;
    std::error_code ec;
    std::string error;
    // Tested first because a cancel also makes code an error. A cancel seen here after a complete
    // transfer still leaves the target untouched.
    if (cancel_)
        error = "cancelled";
    else if (code != CURLE_OK)
        error = t.writeFailed ? "cannot write " + tempPath : (errorText[0] ? errorText : curl_easy_strerror(code));
    else if (!closed)
        error = "cannot write " + tempPath;
    else
        std::filesystem::rename(tempPath, file_, ec);
    if (error.empty() && ec) error = "cannot move the download to " + file_ + ": " + ec.message();
    if (!error.empty()) {
        // ec is reused here; the rename's message was already copied into error.
        std::filesystem::remove(tempPath, ec);
        return fail(error);
    }
    if (finished_) finished_(true, static_cast<int64_t>(received), {});
}

}  // namespace net
