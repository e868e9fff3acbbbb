#pragma once
// A second HTTP pair with the same behaviour as MyHttp; nothing uses it.
#include "update/web_http_request.h"

class HttpRequestSample : public BundleSolutionSDK::WebHttpRequest {
public:
    using WebHttpRequest::WebHttpRequest;
};

class HttpSample : public BundleSolutionSDK::WebHttp<HttpRequestSample> {};
