#pragma once
// InputEventTrigger: polls the primary pointer button every frame and calls
// the functions listed for an event type: press (PointerDown, x, y), drag
// movement once the pointer has gone more than sqrt(0.4) px from the press
// (Drag, dx, dy), release without a drag (PointerClick, x, y) and the
// wheel (Scroll, vertical delta). Functions run in list order; a null or
// released one is skipped. Not bound for scripts.
#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/script/script_function.h"

class InputEventTrigger : public engine::GameBehaviour {
public:
    engine::Vector2 beginPos;
    engine::Vector2 lastPos;
    engine::Vector2 currPos;
    bool dragging = false;
    std::map<engine::UI::EventTriggerType, std::vector<script::ScriptFunction>> dictEventFunc;

    // A function already in the list logs "Event Func Allready Exist,
    // EventType = <name>" and is not added again.
    void AddEvent(engine::UI::EventTriggerType evt, script::ScriptFunction fn);
    void RemoveEvent(engine::UI::EventTriggerType evt, const script::ScriptFunction& fn);

    void Update() override;

private:
    template <class... A>
    void Dispatch(engine::UI::EventTriggerType evt, A... values);
};

// "PointerEnter", "Drag", ... (the event type's own name); "" out of range.
const char* EventTriggerTypeName(engine::UI::EventTriggerType evt);
