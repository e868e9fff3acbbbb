// The simulated SDKs' answer scripts ("ads.json", "billing.json") from outside
// text: the input's first byte picks which. What a script accepts must be an
// answer the SDK can play.
#include <climits>

#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/sdk/sdk_script.h"

namespace {

template <class Answer>
void CheckAnswers(const std::vector<Answer>& answers, bool okHasNoFailure) {
    qorv_fuzz::Check(!answers.empty(), "a script was left without answers");
    for (const Answer& a : answers)
        qorv_fuzz::Check(!okHasNoFailure || !a.ok || (a.code == 0 && a.message.empty()),
                         "a success answer carries a failure");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text = qorv_fuzz::Text(data + 1, size - 1);
    try {
        if (data[0] & 1) {
            const sdk::BillingScript s = sdk::ParseBillingScript(text);
            CheckAnswers(s.purchases, true);
            qorv_fuzz::Check(s.delayMs >= 0, "a negative delay was accepted");
        } else {
            const sdk::AdScript s = sdk::ParseAdScript(text);
            CheckAnswers(s.loads, true);
            qorv_fuzz::Check(s.loadDelayMs >= 0, "a negative delay was accepted");
            qorv_fuzz::Check(!s.shows.empty(), "a script was left without shows");
            for (const auto& show : s.shows)
                for (const std::string& step : show) qorv_fuzz::Check(sdk::IsShowStep(step), "a show step the SDK cannot play");
        }
    } catch (const base::FormatException&) {
        return 0;  // not a script: refused, naming the fault
    }
    return 0;
}
