#pragma once
// A loopback HTTP server for tests: serves the files of one folder at
// http://127.0.0.1:<port>/<name>, answers a single "Range: bytes=a-b" itself
// (206 with Content-Range), logs every request and can be told to misbehave
// on chosen requests. It binds 127.0.0.1 only and runs on its own threads;
// the destructor stops it. Test code reads the log and sets faults from the
// main thread while it runs (both guarded by a mutex).
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/path.h"

namespace testnet {

enum class FaultKind {
    Status500,    // 500 with body "server error"
    Drop,         // headers promise the full body, the connection closes after half of it
    ShortBody,    // a well-formed answer whose body is one byte shorter than asked
    IgnoreRange,  // the whole file with 200, Range ignored
    FlipByte,     // the first byte of the body inverted
    Delay,        // answers normally after `delayMs`
    Answer206,    // a plain request answered 206 with the whole file
};

struct Fault {
    Fault(FaultKind kind, std::string path = {}, std::optional<int64_t> rangeStart = std::nullopt, int times = 1,
          int delayMs = 0)
        : kind(kind), path(std::move(path)), rangeStart(rangeStart), times(times), delayMs(delayMs) {}
    FaultKind kind = FaultKind::Status500;
    std::string path;                    // "/name"; empty matches every path
    std::optional<int64_t> rangeStart;   // only a Range starting here; none: any request
    int times = 1;                       // how many matching requests it hits
    int delayMs = 0;                     // Delay, and before any other kind
};

struct LoggedRequest {
    std::string path;
    std::string range;  // the Range header as sent, or empty
    int status = 0;
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::string root) : root_(std::move(root)) {
        // One request per connection: stop() would otherwise wait out the
        // keep-alive time of every connection the client keeps pooled.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    const std::string& root() const { return root_; }

    void AddFault(Fault f) {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.push_back(std::move(f));
    }
    std::vector<LoggedRequest> log() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    void ClearLog() {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.clear();
    }

private:
    struct Range {
        int64_t first = 0, last = 0;
    };
    // "bytes=a-b" with 0 <= a <= b; anything else is no usable range.
    static std::optional<Range> ParseRange(const std::string& value) {
        const std::string prefix = "bytes=";
        if (value.rfind(prefix, 0) != 0) return std::nullopt;
        const std::string bounds = value.substr(prefix.size());
        const size_t dash = bounds.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 >= bounds.size()) return std::nullopt;
        try {
            size_t used = 0;
            Range r;
            r.first = std::stoll(bounds.substr(0, dash), &used);
            if (used != dash) return std::nullopt;
            r.last = std::stoll(bounds.substr(dash + 1), &used);
            if (used != bounds.size() - dash - 1 || r.first < 0 || r.last < r.first) return std::nullopt;
            return r;
        } catch (...) {
            return std::nullopt;
        }
    }

    static std::string ReadPart(const std::string& path, int64_t offset, int64_t length) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(offset);
        std::string out(static_cast<size_t>(length), '\0');
        in.read(out.data(), length);
        out.resize(static_cast<size_t>(in.gcount()));
        return out;
    }

    std::optional<Fault> TakeFault(const std::string& path, const std::optional<Range>& range) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if (!it->path.empty() && it->path != path) continue;
            if (it->rangeStart && (!range || range->first != *it->rangeStart)) continue;
            Fault f = *it;
            if (--it->times <= 0) faults_.erase(it);
            return f;
        }
        return std::nullopt;
    }

    void Record(const httplib::Request& req, int status) {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back({req.path, req.has_header("Range") ? req.get_header_value("Range") : "", status});
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        // The library would cut the body to the Range again after this
        // handler; the server answers ranges itself, so it must not. The
        // request object is the library's own mutable one.
        const_cast<httplib::Request&>(req).ranges.clear();
        const std::string rangeText = req.has_header("Range") ? req.get_header_value("Range") : "";
        std::optional<Range> range = rangeText.empty() ? std::nullopt : ParseRange(rangeText);
        std::optional<Fault> fault = TakeFault(req.path, range);
        if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));

        std::string file;
        try {
            file = base::SafeJoin(root_, req.path.size() > 1 ? req.path.substr(1) : std::string());
        } catch (...) {
            file.clear();
        }
        if (file.empty() || !base::file::Exists(file)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            Record(req, res.status);
            return;
        }
        if (fault && fault->kind == FaultKind::Status500) {
            res.status = 500;
            res.set_content("server error", "text/plain");
            Record(req, res.status);
            return;
        }
        // Only the bytes asked for are read: a ranged download of a large
        // file must not read all of it for every chunk.
        const int64_t total = base::file::Length(file);
        std::string body;
        if (!rangeText.empty() && !(fault && fault->kind == FaultKind::IgnoreRange)) {
            if (!range || range->first >= total) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(total));
                Record(req, res.status);
                return;
            }
            const Range r = *range;
            const int64_t last = std::min(r.last, total - 1);
            body = ReadPart(file, r.first, last - r.first + 1);
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(r.first) + "-" + std::to_string(last) +
                                                "/" + std::to_string(total));
        } else {
            body = ReadPart(file, 0, total);
            res.status = fault && fault->kind == FaultKind::Answer206 ? 206 : 200;
        }
        if (fault && fault->kind == FaultKind::ShortBody && !body.empty()) body.pop_back();
        if (fault && fault->kind == FaultKind::FlipByte && !body.empty()) body[0] = static_cast<char>(~body[0]);
        Record(req, res.status);
        if (fault && fault->kind == FaultKind::Drop) {
            const size_t half = body.size() / 2;
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < half) sink.write(body.data() + offset, half - offset);
                                         return offset < half;  // false from then on closes the connection
                                     });
            return;
        }
        res.set_content(body, "application/octet-stream");
    }

    std::string root_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::vector<LoggedRequest> log_;
};

}  // namespace testnet
