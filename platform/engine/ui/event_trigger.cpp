#include "platform/engine/ui/event_trigger.h"

namespace engine::UI {

void EventTrigger::Raise(EventTriggerType id, BaseEventData& e) {
    // A listener may change the list: walk a copy.
    auto entries = triggers_;
    for (auto& entry : entries)
        if (entry && entry->eventID == id) entry->callback.Invoke(e);
}

}  // namespace engine::UI
