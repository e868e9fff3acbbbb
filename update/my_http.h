#pragma once
// The HTTP pair the update engine uses (see update/web_http_request.h).
#include "update/web_http_request.h"

class MyHttpRequest : public BundleSolutionSDK::WebHttpRequest {
public:
    using WebHttpRequest::WebHttpRequest;
};

class MyHttp : public BundleSolutionSDK::WebHttp<MyHttpRequest> {};
