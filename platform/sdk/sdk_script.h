#pragma once
// The simulated SDKs' answer scripts as the host reads them from a package:
//
//   data/sdk/ads.json      {"loadDelayMs": 100, "loads": ["ok", "error:3:no fill"],
//                           "shows": [["shown", "verify:true", "complete", "close"]]}
//   data/sdk/billing.json  {"supported": true, "skus": ["a", "b"],
//                           "purchases": ["success", "fail:6:canceled"],
//                           "receipt": "...", "delayMs": 50}
//
// Every key is optional (a missing one keeps the default of AdScript or
// BillingScript); an empty list is the default list. Bad text, an unknown key,
// a wrong type, a negative delay or an entry that names no answer throws
// base::FormatException naming it.
#include <string_view>

#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/billing_plugin.h"

namespace sdk {

AdScript ParseAdScript(std::string_view json);
BillingScript ParseBillingScript(std::string_view json);

}  // namespace sdk
