/*
 * Guards and sends one web request, keeping any refusal or send exception in `failure_`. The
 * constructors fill it for a bad address, Send then ends without touching the network, and IsError
 * and ErrorMessage consult it before the response.
 */
#include "update/web_http_request.h"

#include <limits>

#include "platform/base/errors.h"

namespace BundleSolutionSDK {

namespace {
// `prefix` must be lower case, since only the letters of `s` are lowered.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

std::string RangeHeaderValue(int64_t offset, int32_t length) {
    // Subtracting from the maximum tests the last byte without overflowing; `length < 1` is ruled
    // out first.
    if (offset < 0 || length < 1 || offset > std::numeric_limits<int64_t>::max() - (length - 1))
        throw base::ArgumentOutOfRangeException("No byte range at offset " + std::to_string(offset) + " of length " +
                                                std::to_string(length));
    // Both ends are inclusive: offset 100 with length 50 gives "bytes=100-149".
    return "bytes=" + std::to_string(offset) + "-" + std::to_string(offset + (length - 1));
}

std::string RefusedUpdateUrl(const std::string& url) {
    if (StartsWithNoCase(url, "https://") && !net::UrlHost(url).empty()) return {};
    if (StartsWithNoCase(url, "http://") && net::IsLoopbackUrl(url)) return {};
    return "Refused update address " + url +
           ": it must be https://, or plain http:// to a loopback address";
}

WebHttpRequest::WebHttpRequest(const std::string& url) : web_(net::WebRequest::Get(url)) {
    failure_ = RefusedUpdateUrl(url);
}

WebHttpRequest::WebHttpRequest(const std::string& url, int64_t offset, int32_t length)
    : web_(net::WebRequest::Get(url)), range_(true) {
    // A bad range throws out of the constructor, whereas a refused address is only recorded.
    web_->SetRequestHeader("Range", RangeHeaderValue(offset, length));
    failure_ = RefusedUpdateUrl(url);
}

// The object must already be owned by a shared_ptr, as WebHttp::Get arranges; otherwise
// shared_from_this throws.
engine::Routine WebHttpRequest::Send() { return SendRequest(shared_from_this()); }

engine::Routine WebHttpRequest::SendRequest(std::shared_ptr<WebHttpRequest> self) {
    if (!self->failure_.empty()) co_return;
    if (!self->web_->sent()) {
        try {
            self->web_->Send();
        } catch (const std::exception& e) {
            self->failure_ = e.what();
            co_return;
        }
    }
    co_await *self->web_;  // the frame's `self` keeps the request alive
}

bool WebHttpRequest::IsError() {
    // An unfinished request counts as an error, so ask only after Send has completed.
    if (!failure_.empty() || !web_->isDone() || web_->isNetworkError()) return true;
    // A 200 to a ranged request is an error: it carries the whole resource, not the slice.
    return web_->responseCode() != (range_ ? 206 : 200);
}

std::string WebHttpRequest::ErrorMessage() {
    if (!failure_.empty()) return failure_;
    if (web_->isNetworkError()) return web_->error();
    return web_->text();
}

std::string WebHttpRequest::Text() { return web_->text(); }

std::vector<uint8_t> WebHttpRequest::Data() { return web_->data(); }

}  // namespace BundleSolutionSDK
