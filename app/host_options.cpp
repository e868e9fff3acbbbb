/*
 * Turns the argument list into a HostOptions in one pass from left to right, where an option
 * either sets a flag or takes the argument after it. A refused argument leaves by
 * std::invalid_argument, so the caller gets complete options or none. The test for --app waits
 * until the pass is over, because the options may come in any order and --help lifts it.
 */
#include "app/host_options.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "update/web_http_request.h"

namespace qorv_host {

const char* const kUsage =
    "usage: qorv-host --app PATH [--platform linux|android|editor] [--persistent DIR]\n"
    "                 [--frames N] [--fps N] [--fast] [--log-console] [--microphone FILE.wav]\n"
    "                 [--update-server URL] [--screenshot N[,N...]]\n";

namespace {
long long ParseCount(const std::string& option, const std::string& text, long long min, long long max) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars takes no leading blank or plus sign, and p != end catches trailing text: "30"
    // gives 30, while "30fps", " 30" and "" throw. A number too large for long long sets ec and
    // gets the same message as one outside min..max.
    if (ec != std::errc() || p != end || v < min || v > max)
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", not '" + text + "'");
    return v;
}
}  // namespace

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
    HostOptions o;
    bool haveApp = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own i, so the value is not read again as an option; a stays bound to
        // the option's name for the messages. Whatever follows is taken, dashes included: "--app
        // --fast" makes the path "--fast".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--app") {
            o.app = value();
            haveApp = true;
        } else if (a == "--platform") {
            o.platform = value();
            if (o.platform != "linux" && o.platform != "android" && o.platform != "editor")
                throw std::invalid_argument("--platform must be linux, android or editor, not '" + o.platform + "'");
        } else if (a == "--persistent") {
            o.persistent = value();
            if (o.persistent.empty()) throw std::invalid_argument("--persistent needs a folder");
            // "dir/" is the folder "dir": files named after it lie beside it, not inside.
            while (o.persistent.size() > 1 && o.persistent.back() == '/') o.persistent.pop_back();
        } else if (a == "--update-server") {
            o.updateServer = value();
            // The road downloads code: refuse an address anyone on the path could answer for.
            if (const std::string why = BundleSolutionSDK::RefusedUpdateUrl(o.updateServer); !why.empty())
                throw std::invalid_argument(why);
        } else if (a == "--frames") {
            o.frames = ParseCount(a, value(), 0, 1'000'000'000'000LL);
        } else if (a == "--fps") {
            o.fps = static_cast<int>(ParseCount(a, value(), 1, 1000));
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--log-console") {
            o.logConsole = true;
        } else if (a == "--microphone") {
            o.microphone = value();
            if (o.microphone.empty()) throw std::invalid_argument("--microphone needs a WAV file");
        } else if (a == "--screenshot") {
            const std::string& list = value();
            size_t at = 0;
            // Cuts the list at its commas: "30,5,30" pushes 30, 5 and 30. An empty piece, as in
            // "5,,9" or after a trailing comma, reaches ParseCount as "" and throws.
            while (true) {
                const size_t comma = list.find(',', at);
                o.screenshots.push_back(
                    ParseCount(a, list.substr(at, comma == std::string::npos ? std::string::npos : comma - at), 1,
                               1'000'000'000'000LL));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            // Covers the whole vector, so a repeated --screenshot merges with the earlier ones.
            // The sort must come first, since unique drops only neighbouring duplicates: 30, 5, 30
            // becomes 5, 30.
            std::sort(o.screenshots.begin(), o.screenshots.end());
            o.screenshots.erase(std::unique(o.screenshots.begin(), o.screenshots.end()), o.screenshots.end());
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            throw std::invalid_argument("unknown argument '" + a + "'");
        }
    }
    // An empty --app value counts as missing. --help lifts only this test: an unknown argument
    // still throws when --help came before it.
    if (!o.help && (!haveApp || o.app.empty())) throw std::invalid_argument("--app PATH is required");
    return o;
}

}  // namespace qorv_host
