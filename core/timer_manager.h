#pragma once
// The timer manager: ticks registered timer targets every `interval` seconds
// on the main thread (engine-timed repetition; 1 s from the first frame).
//
// A tick walks a snapshot of the entries that were neither stopped nor marked
// for removal when it began: entries added, stopped or removed by a target's
// TimerUpdate count from the next tick. A destroyed target is skipped; a
// target that throws is logged and the others still tick (neither counts a
// tick). At the end of the tick every entry marked for removal is dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/manager.h"
#include "platform/engine/object.h"

namespace AppFramework {

class ITimerBehaviour {
public:
    virtual ~ITimerBehaviour() = default;
    virtual void TimerUpdate() = 0;
};

class TimerInfo {
public:
    // `target` is held weakly; it should implement ITimerBehaviour.
    TimerInfo(std::string className, engine::Object* target) : target(target), className(std::move(className)) {}

    int64_t tick = 0;
    bool stop = false;
    bool delete_ = false;  // marked for removal ("delete" for the scripts)
    engine::Ref<engine::Object> target;
    std::string className;
};

class TimerManager : public Manager {
public:
    float Interval() const { return interval; }
    void set_Interval(float value) { interval = value; }

    void Start() override;

    // Runs Run now and then every `value` seconds, replacing an earlier
    // repetition.
    void StartTimer(float value);
    void StopTimer();

    // Entries are compared by identity; null is ignored.
    void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);

    // One tick.
    void Run();

    const std::vector<std::shared_ptr<TimerInfo>>& timerEvents() const { return objects; }

private:
    std::shared_ptr<TimerInfo> Listed(const std::shared_ptr<TimerInfo>& info) const;

    float interval = 0;
    std::vector<std::shared_ptr<TimerInfo>> objects;
};

}  // namespace AppFramework
