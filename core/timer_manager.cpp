/*
 * Keeps a list of shared TimerInfo entries and ticks their targets from a repeating engine invoke.
 * Start begins the repetition at one second, and StartTimer can replace it with another period.
 * Adding, removing or stopping an entry changes just the list or a flag; Run acts on that by
 * collecting the due entries, calling their targets and then erasing the marked ones.
 */
#include "core/timer_manager.h"

#include <algorithm>
#include <exception>

#include "platform/engine/log.h"

namespace AppFramework {

namespace {
const char kRunInvoke[] = "Run";
}

void TimerManager::Start() { StartTimer(1); }

void TimerManager::StartTimer(float value) {
    interval = value;
    // Without this, a second StartTimer would leave two repetitions ticking.
    CancelInvoke(kRunInvoke);
    // The repetition first fires after `value` seconds, so the immediate tick is made here.
    Run();
    engine::Ref<TimerManager> self(this);
    InvokeRepeating(
        kRunInvoke,
        [self] {
            if (TimerManager* live = self.get()) live->Run();
        },
        value, value);
}

void TimerManager::StopTimer() { CancelInvoke(kRunInvoke); }

std::shared_ptr<TimerInfo> TimerManager::Listed(const std::shared_ptr<TimerInfo>& info) const {
    if (!info) return nullptr;
    return std::find(objects.begin(), objects.end(), info) != objects.end() ? info : nullptr;
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && !Listed(info)) objects.push_back(info);
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (auto listed = Listed(info)) listed->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (auto listed = Listed(info)) listed->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (auto listed = Listed(info)) listed->delete_ = false;
}

void TimerManager::Run() {
    if (objects.empty()) return;
    std::vector<std::shared_ptr<TimerInfo>> due;
    // The separate list keeps the loop below valid when a TimerUpdate calls AddTimerEvent, which
    // may reallocate objects.
    for (const auto& o : objects)
        if (!o->delete_ && !o->stop) due.push_back(o);
    for (const auto& o : due) {
        engine::Object* target = o->target.get();
        auto* behaviour = target ? dynamic_cast<ITimerBehaviour*>(target) : nullptr;
        if (!behaviour) continue;
        try {
            behaviour->TimerUpdate();
            ++o->tick;
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    std::erase_if(objects, [](const std::shared_ptr<TimerInfo>& o) { return o->delete_; });
}

}  // namespace AppFramework
