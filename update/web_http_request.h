#pragma once
// The HTTP pair over the engine's web requests, shared by MyHttp and the
// HttpSample pair (both answer alike).
//
// IsError: true for a failure below HTTP, otherwise when the status is not
// 206 for a ranged request or not 200 for a plain one. ErrorMessage: the
// failure's text, otherwise the response body.
//
// Transport rule: the engine downloads code, so a request goes out only to
// https:// (certificate and host name verified: libcurl's defaults, never
// switched off) or to plain http:// on a loopback address (127.0.0.0/8,
// [::1], "localhost"), for development and tests. Any other address fails
// at Send with the text of RefusedUpdateUrl, and nothing is sent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/web_request.h"
#include "update/http.h"

namespace BundleSolutionSDK {

// "bytes=<offset>-<offset + length - 1>". base::ArgumentOutOfRangeException
// when offset < 0, length < 1 or the last byte is past 2^63 - 1.
std::string RangeHeaderValue(int64_t offset, int32_t length);
// Empty when the address may be fetched; otherwise why it may not.
std::string RefusedUpdateUrl(const std::string& url);

class WebHttpRequest : public HttpRequest, public std::enable_shared_from_this<WebHttpRequest> {
public:
    explicit WebHttpRequest(const std::string& url);
    WebHttpRequest(const std::string& url, int64_t offset, int32_t length);

    bool IsError() override;
    std::string ErrorMessage() override;
    // Sending again waits for the same request.
    engine::Routine Send() override;
    std::string Text() override;
    std::vector<uint8_t> Data() override;

    std::shared_ptr<net::WebRequest> web_;
    bool range_ = false;

private:
    static engine::Routine SendRequest(std::shared_ptr<WebHttpRequest> self);
    std::string failure_;  // refused address, or a send that threw
};

// Makes requests of type R (a WebHttpRequest).
template <class R>
class WebHttp : public Http {
public:
    std::shared_ptr<HttpRequest> Get(const std::string& url) override { return std::make_shared<R>(url); }
    std::shared_ptr<HttpRequest> Get(const std::string& url, int64_t offset, int32_t length) override {
        return std::make_shared<R>(url, offset, length);
    }
};

}  // namespace BundleSolutionSDK
