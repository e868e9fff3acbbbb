#pragma once
// The update engine's own HTTP pair: an Http makes requests, an HttpRequest
// is one GET. Requests are made unsent; Send() returns the routine that sends
// it and ends when it has completed (await it from a routine on a component).
// Failures are data (IsError, ErrorMessage), never exceptions of Send.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"

namespace BundleSolutionSDK {

class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    virtual bool IsError() = 0;
    virtual std::string ErrorMessage() = 0;
    // The routine keeps the request alive until it ends.
    virtual engine::Routine Send() = 0;
    virtual std::string Text() = 0;
    virtual std::vector<uint8_t> Data() = 0;
};

class Http {
public:
    virtual ~Http() = default;
    // A plain GET.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    // A GET of bytes [offset, offset + length). base::ArgumentOutOfRangeException
    // when offset < 0, length < 1 or the last byte is past 2^63 - 1.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url, int64_t offset, int32_t length) = 0;
};

}  // namespace BundleSolutionSDK
