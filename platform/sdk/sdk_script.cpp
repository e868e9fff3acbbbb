/*
 * Turns the JSON texts that script the simulated SDKs into AdScript and BillingScript values. Each
 * parser has Object check the top level and its keys, then starts from a default-built script and
 * overwrites only what the text supplies. Failure entries go through ParseFailure and show steps
 * through IsShowStep, so a wrong entry is refused while reading and not during a later request.
 * Any error leaves by exception, so no half-read script is returned.
 */
#include "platform/sdk/sdk_script.h"

#include <climits>
#include <set>

#include "platform/base/errors.h"
#include "platform/base/json.h"

namespace sdk {

namespace {

using base::Json;

// `keys` has to list every key the caller reads afterwards; one left out would be refused here as
// unknown. This is how a misspelt key is noticed and not silently replaced by its default.
Json Object(std::string_view text, const char* file, const std::set<std::string>& keys) {
    Json j = base::ParseJson(text);
    if (!j.is_object()) throw base::FormatException(std::string(file) + ": expected an object");
    for (const auto& [key, value] : j.items())
        if (!keys.count(key)) throw base::FormatException(std::string(file) + ": unknown key \"" + key + "\"");
    return j;
}

int Delay(const Json& j, const char* file, const char* key, int fallback) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    // The type is tested before the value is read, and the range in 64 bits before the cast:
    // 3000000000 is above INT_MAX (2147483647) and is refused, not cut down to some other int.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > INT_MAX)
        throw base::FormatException(std::string(file) + ": \"" + key + "\" must be a whole number of milliseconds, 0 or more");
    return static_cast<int>(v.get<int64_t>());
}

// One element that is not a string refuses the whole list. `what` names the place in the message.
std::vector<std::string> Texts(const Json& v, const std::string& what) {
    if (!v.is_array()) throw base::FormatException(what + " must be a list of texts");
    std::vector<std::string> out;
    for (const Json& e : v) {
        if (!e.is_string()) throw base::FormatException(what + " must be a list of texts");
        out.push_back(e.get<std::string>());
    }
    return out;
}

}  // namespace

AdScript ParseAdScript(std::string_view text) {
    const char* file = "ads.json";
    Json j = Object(text, file, {"loadDelayMs", "loads", "shows"});
    AdScript s;
    s.loadDelayMs = Delay(j, file, "loadDelayMs", s.loadDelayMs);
    if (j.contains("loads")) {
        // Collected apart from s.loads, which already holds the default "ok" entry; appending
        // there would put that answer ahead of the scripted ones.
        std::vector<LoadAnswer> loads;
        for (const std::string& e : Texts(j["loads"], "ads.json: \"loads\"")) {
            if (e == "ok") {
                loads.push_back({});
                continue;
            }
            // "error:3:no fill" becomes {false, 3, "no fill"}; an entry without the "error:"
            // prefix throws.
            ScriptedFailure f = ParseFailure(e, "error");
            loads.push_back({false, f.code, f.message});
        }
        if (!loads.empty()) s.loads = std::move(loads);
    }
    if (j.contains("shows")) {
        const Json& shows = j["shows"];
        if (!shows.is_array()) throw base::FormatException("ads.json: \"shows\" must be a list of lists");
        std::vector<std::vector<std::string>> list;
        for (const Json& show : shows) {
            std::vector<std::string> steps = Texts(show, "ads.json: each entry of \"shows\"");
            for (const std::string& step : steps)
                if (!IsShowStep(step)) throw base::FormatException("ads.json: not a show callback: \"" + step + "\"");
            // An empty inner list is kept: [[]] scripts a show that makes no callbacks, while []
            // keeps the default show.
            list.push_back(std::move(steps));
        }
        if (!list.empty()) s.shows = std::move(list);
    }
    return s;
}

BillingScript ParseBillingScript(std::string_view text) {
    const char* file = "billing.json";
    Json j = Object(text, file, {"supported", "skus", "purchases", "receipt", "delayMs"});
    BillingScript s;
    if (j.contains("supported")) {
        if (!j["supported"].is_boolean()) throw base::FormatException("billing.json: \"supported\" must be true or false");
        s.supported = j["supported"].get<bool>();
    }
    // Without this key no product is listed, so while billing is supported every purchase fails as
    // unavailable.
    if (j.contains("skus")) s.skus = Texts(j["skus"], "billing.json: \"skus\"");
    if (j.contains("purchases")) {
        std::vector<PurchaseAnswer> list;
        for (const std::string& e : Texts(j["purchases"], "billing.json: \"purchases\"")) {
            if (e == "success") {
                list.push_back({});
                continue;
            }
            // The prefix here is "fail", unlike the "error" of ads.json: "fail:6:canceled" gives
            // code 6 and message "canceled".
            ScriptedFailure f = ParseFailure(e, "fail");
            list.push_back({false, f.code, f.message});
        }
        if (!list.empty()) s.purchases = std::move(list);
    }
    if (j.contains("receipt")) {
        if (!j["receipt"].is_string()) throw base::FormatException("billing.json: \"receipt\" must be a text");
        s.receipt = j["receipt"].get<std::string>();
    }
    s.delayMs = Delay(j, file, "delayMs", s.delayMs);
    return s;
}

}  // namespace sdk
