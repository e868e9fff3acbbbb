/*
 * Answers load and show requests for rewarded videos from a script. A request takes its answer on
 * the calling thread and hands it to the worker, whose task posts the listener calls through
 * Deliver; Deliver drops them once the SDK is shut down. A successful load sets ready_ and the
 * next Show with a listener clears it, so a load has to finish before a show can succeed.
 */
#include "platform/sdk/ad_sdk.h"

#include <algorithm>
#include <charconv>

#include "platform/base/errors.h"
#include "platform/engine/main_thread.h"

namespace sdk {

namespace {

std::shared_ptr<AdSdk>& Installed() {
    static std::shared_ptr<AdSdk> sdk;
    return sdk;
}

// `list` must not be empty, or size() - 1 wraps around; the constructor sees to that. With two
// entries, `next` goes 0, 1, 2 and stays at 2, which gives entries 0, 1, 1, 1.
template <class T>
const T& Pick(const std::vector<T>& list, size_t& next) {
    const T& entry = list[std::min(next, list.size() - 1)];
    if (next < list.size()) ++next;
    return entry;
}

}  // namespace

ScriptedFailure ParseFailure(const std::string& entry, const std::string& prefix) {
    if (entry.rfind(prefix + ":", 0) != 0) throw base::FormatException("Expected \"" + prefix + ":<code>:<message>\": " + entry);
    const size_t start = prefix.size() + 1;
    // For "error:3:no fill" with prefix "error", start is 6 and colon is 7: the code is 3 and the
    // message "no fill". Further colons stay in the message, and "error:3" gives an empty one.
    size_t colon = entry.find(':', start);
    if (colon == std::string::npos) colon = entry.size();
    ScriptedFailure f;
    const char* first = entry.data() + start;
    const char* last = entry.data() + colon;
    auto [ptr, ec] = std::from_chars(first, last, f.code);
    // The number has to fill the whole field, so "3x", an empty code and a value too large for int
    // are all refused.
    if (ec != std::errc() || ptr != last || first == last)
        throw base::FormatException("Not a code in \"" + entry + "\"");
    if (colon < entry.size()) f.message = entry.substr(colon + 1);
    return f;
}

AdSdk::AdSdk(AdScript script) : script_(std::move(script)) {
    if (script_.loads.empty()) script_.loads.push_back(LoadAnswer{});
    if (script_.shows.empty()) script_.shows.push_back(AdScript{}.shows.front());
}

AdSdk::~AdSdk() { Shutdown(); }

std::shared_ptr<AdSdk> AdSdk::Current() { return Installed(); }

void AdSdk::Install(std::shared_ptr<AdSdk> sdk) {
    Uninstall();
    Installed() = std::move(sdk);
}

void AdSdk::Uninstall() {
    // The slot is emptied before Shutdown runs, so Current() already gives null while the old
    // SDK's thread is being joined.
    if (auto old = std::move(Installed())) old->Shutdown();
    Installed().reset();
}

void AdSdk::Shutdown() {
    // Cleared before the join, so that callbacks posted by a task still running are dropped too.
    alive_->store(false);
    worker_.Shutdown();
}

void AdSdk::Deliver(std::function<void()> fn) {
    // The posted call may run after this object is gone, so it holds a weak reference to the flag
    // and not `this`.
    std::weak_ptr<std::atomic<bool>> alive = alive_;
    engine::MainThread::Post([alive, fn = std::move(fn)] {
        auto flag = alive.lock();
        if (flag && flag->load()) fn();
    });
}

void AdSdk::LoadRewardVideo(const AdUnit& unit, std::shared_ptr<RewardVideoAdListener> listener) {
    loads_.push_back(unit);
    if (!listener) return;
    // Picked here and not in the task, so answers follow the order of requests and the worker
    // never touches nextLoad_. A request without a listener uses up no answer.
    const LoadAnswer answer = Pick(script_.loads, nextLoad_);
    worker_.Schedule(script_.loadDelayMs, [this, answer, listener, codeId = unit.codeId] {
        if (!answer.ok) {
            Deliver([listener, answer] { listener->onError(answer.code, answer.message); });
            return;
        }
        auto ad = std::make_shared<RewardAd>(RewardAd{codeId});
        Deliver([listener, ad] { listener->onRewardVideoAdLoad(ad); });
        // Set before onRewardVideoCached is posted, so a listener that calls Show from that
        // callback finds the video ready.
        ready_.store(true);
        Deliver([listener] { listener->onRewardVideoCached(); });
    });
}

void AdSdk::Show(std::shared_ptr<RewardAdInteractionListener> listener, const ShowOptions& options) {
    shows_.push_back(options);
    if (!listener) return;
    // Tests and clears in one step, so one cached video serves one show. A second load before a
    // show adds nothing, as this is a flag and not a count.
    if (!ready_.exchange(false)) {
        // Goes through the worker as well, so the listener is not called from inside Show. The
        // scripted show list does not advance.
        worker_.Schedule(0, [this, listener] {
            Deliver([listener] { listener->onShowFail(-1, "no video is ready"); });
        });
        return;
    }
    const std::vector<std::string> steps = Pick(script_.shows, nextShow_);
    worker_.Schedule(0, [this, steps, listener] { RunShow(steps, listener); });
}

void AdSdk::RunShow(const std::vector<std::string>& steps, std::shared_ptr<RewardAdInteractionListener> listener) {
    for (const std::string& step : steps) {
        std::function<void()> call;
        if (step == "shown") call = [listener] { listener->onAdShow(); };
        else if (step == "verifyFail") call = [listener] { listener->onRewardVerifyFail(); };
        else if (step == "barClick") call = [listener] { listener->onAdVideoBarClick(); };
        else if (step == "close") call = [listener] { listener->onAdClose(); };
        else if (step == "complete") call = [listener] { listener->onVideoComplete(); };
        else if (step == "verify:true") call = [listener] { listener->onRewardVerify(true); };
        else if (step == "verify:false") call = [listener] { listener->onRewardVerify(false); };
        else if (step == "skipped") call = [listener] { listener->onSkippedVideo(); };
        else if (step.rfind("fillFail:", 0) == 0) call = [listener, info = step.substr(9)] { listener->onFillFail(info); };
        else {
            // The failures carrying a code; an entry that is none of them was
            // refused when the script was read, so it is skipped here.
            static const std::pair<const char*, void (RewardAdInteractionListener::*)(int, const std::string&)> kCoded[] = {
                {"renderFail", &RewardAdInteractionListener::onViewRenderFail},
                {"error", &RewardAdInteractionListener::onVideoError},
                {"showFail", &RewardAdInteractionListener::onShowFail},
            };
            for (const auto& [prefix, member] : kCoded) {
                if (step.rfind(std::string(prefix) + ":", 0) != 0) continue;
                try {
                    ScriptedFailure f = ParseFailure(step, prefix);
                    // The lambda keeps its own copies of `f` and the member pointer, because it
                    // runs after this loop has ended.
                    call = [listener, f, member = member] { ((*listener).*member)(f.code, f.message); };
                } catch (const base::FormatException&) {
                }
            }
        }
        if (call) Deliver(std::move(call));
    }
}

// Must accept the same names that RunShow handles: a name accepted only here would be skipped
// there without a word. "error:3" passes, "error:x" does not.
bool IsShowStep(const std::string& step) {
    static const char* const kPlain[] = {"shown", "verifyFail", "barClick", "close", "complete",
                                         "verify:true", "verify:false", "skipped"};
    for (const char* s : kPlain)
        if (step == s) return true;
    if (step.rfind("fillFail:", 0) == 0) return true;
    for (const char* prefix : {"renderFail", "error", "showFail"}) {
        try {
            ParseFailure(step, prefix);
            return true;
        } catch (const base::FormatException&) {
        }
    }
    return false;
}

}  // namespace sdk
