#pragma once
// Web requests: GET over HTTP(S) through one process-wide libcurl multi
// handle, plus local reads of "file://<path>" and of the Android package form
// "jar:file://<apk>!/assets/<entry>".
//
// Life cycle: Get() makes a request, SetRequestHeader adds headers, Send()
// registers it with the current player as an async operation. Every request
// in flight is advanced at step 7 of Player::Frame; the first one advanced in
// a frame polls the multi handle once (non-blocking) for all of them, so each
// frame moves every transfer as far as the sockets allow. A request completes
// (isDone, `completed` raised, awaiting routines resume) in the poll that sees
// its end; local reads complete in the first step 7 after Send.
//
// Ownership: callers hold the shared_ptr; the player keeps one while the
// request is registered. A request destroyed or Abort()ed in flight leaves the
// multi handle at once, so no transfer outlives its request. A player torn
// down with requests in flight drops its hold; such a request never
// completes unless ForceComplete() is called.
//
// Results: a failure below HTTP (no connection, connection dropped mid-body,
// unreadable file, no package reader) sets isNetworkError and error(); any
// HTTP answer, 4xx and 5xx included, is a completed request with its status.
// A successful local read answers 200. Time-outs and redirects are libcurl's
// defaults (no time-out, redirects not followed); only http and https go to
// libcurl, so a URL of any other scheme is a network error.
//
// Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/async_operation.h"

namespace net {

// Reads one entry of an application package: (package path, entry name inside
// it, e.g. "assets/lua/x.lua") -> bytes. Throws when the entry cannot be read.
// The host installs it; net itself knows no package format.
using PackageReader = std::function<std::vector<uint8_t>(const std::string& package, const std::string& entry)>;
void SetPackageReader(PackageReader reader);

class WebRequest : public engine::AsyncOperation {
public:
    // Not yet sent.
    static std::shared_ptr<WebRequest> Get(std::string url);
    ~WebRequest() override;

    const std::string& url() const { return url_; }
    // Before Send; a later call throws base::InvalidOperationException.
    void SetRequestHeader(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return requestHeaders_; }

    // Starts the request and registers it with the current player. Once only
    // (base::InvalidOperationException after that).
    void Send();
    bool sent() const { return sent_; }
    // Ends a request in flight as a network error "Request aborted".
    void Abort();

    // Valid once isDone.
    bool isNetworkError() const { return networkError_; }
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    // Headers of the final answer in arrival order, names as sent.
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return responseHeaders_; }
    // First header of that name (ASCII case ignored), or empty.
    std::string GetResponseHeader(const std::string& name) const;
    const std::vector<uint8_t>& data() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // Bytes of the body received so far.
    uint64_t downloadedBytes() const { return body_.size(); }

    void Advance() override;
    // Waits in place (blocking the main thread) until the request has ended.
    // An unsent request is sent first.
    void ForceComplete() override;

    // Internal: the end of a libcurl transfer (a CURLcode).
    void Finish(int curlCode);
    struct Transfer;

private:
    explicit WebRequest(std::string url);
    void StartTransfer();
    void ReadLocal();
    void FailNetwork(std::string message);

    std::string url_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    bool sent_ = false;
    bool local_ = false;
    std::unique_ptr<Transfer> transfer_;

    bool networkError_ = false;
    std::string error_;
    long responseCode_ = 0;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::vector<uint8_t> body_;

    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
};

// True when `url` is http:// or https:// to a loopback host: 127.0.0.0/8,
// [::1] or "localhost" (any letter case).
bool IsLoopbackUrl(const std::string& url);
// The host part of an http(s) URL ("" when it has none), brackets of an IPv6
// literal removed, letter case kept.
std::string UrlHost(const std::string& url);

void ResetForTests();

}  // namespace net
