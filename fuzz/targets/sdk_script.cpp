// The package's answer scripts of the simulated SDKs (data/sdk/ads.json and
// data/sdk/billing.json): outside bytes as either file; the last byte picks
// which. A file is read whole or refused with base::FormatException.
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/sdk/sdk_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool billing = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();
    try {
        if (billing) {
            const sdk::BillingScript s = sdk::ParseBillingScript(text);
            qorv_fuzz::Check(s.delayMs >= 0, "a negative delay was taken");
            qorv_fuzz::Check(!s.purchases.empty(), "no purchase answer to repeat");
        } else {
            const sdk::AdScript s = sdk::ParseAdScript(text);
            qorv_fuzz::Check(s.loadDelayMs >= 0, "a negative delay was taken");
            qorv_fuzz::Check(!s.loads.empty() && !s.shows.empty(), "no answer to repeat");
            for (const auto& show : s.shows)
                for (const std::string& step : show) qorv_fuzz::Check(sdk::IsShowStep(step), "an unknown show step was taken");
        }
    } catch (const base::FormatException&) {
        // Not JSON, an unknown key, a wrong type or an answer that names nothing.
    }
    return 0;
}
