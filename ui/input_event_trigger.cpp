/*
 * Turns polled mouse state into calls of script functions kept in one list per event type.
 * AddEvent and RemoveEvent edit the lists, Update reads the button and the wheel, and Dispatch
 * runs the matching list. The drag state carries over between frames: the press sets beginPos,
 * lastPos follows the pointer, and dragging decides whether the release counts as a click. Any
 * event type can hold functions, but Update raises just four of them.
 */
#include "ui/input_event_trigger.h"

#include <algorithm>
#include <string>

#include "platform/engine/input.h"
#include "platform/engine/log.h"

using engine::UI::EventTriggerType;

namespace {
constexpr int kPrimaryButton = 0;
// Squared distance from the press a pointer must exceed to drag.
constexpr float kDragStartSqr = 0.4f;
}  // namespace

const char* EventTriggerTypeName(EventTriggerType evt) {
    // The enum value is the index, so the names must stay in the numeric order of
    // EventTriggerType.
    static const char* const kNames[engine::UI::kEventTriggerTypeCount] = {
        "PointerEnter", "PointerExit", "PointerDown",    "PointerUp",  "PointerClick",
        "Drag",         "Drop",        "Scroll",         "UpdateSelected", "Select",
        "Deselect",     "Move",        "InitializePotentialDrag", "BeginDrag", "EndDrag",
        "Submit",       "Cancel",
    };
    const int i = static_cast<int>(evt);
    return i >= 0 && i < engine::UI::kEventTriggerTypeCount ? kNames[i] : "";
}

void InputEventTrigger::AddEvent(EventTriggerType evt, script::ScriptFunction fn) {
    if (fn.IsNull()) return;
    auto& list = dictEventFunc[evt];
    // Duplicates are looked for in this event's list only; the same function may also be listed
    // under another event type.
    if (std::any_of(list.begin(), list.end(), [&](const auto& f) { return f.SameFunction(fn); })) {
        engine::Debug::LogError(std::string("Event Func Allready Exist, EventType = ") + EventTriggerTypeName(evt));
        return;
    }
    list.push_back(std::move(fn));
}

void InputEventTrigger::RemoveEvent(EventTriggerType evt, const script::ScriptFunction& fn) {
    // find, unlike operator[], leaves no empty list behind for an event nobody listens to.
    auto it = dictEventFunc.find(evt);
    if (it == dictEventFunc.end() || fn.IsNull()) return;
    auto& list = it->second;
    auto f = std::find_if(list.begin(), list.end(), [&](const auto& g) { return g.SameFunction(fn); });
    if (f != list.end()) list.erase(f);
}

template <class... A>
void InputEventTrigger::Dispatch(EventTriggerType evt, A... values) {
    auto it = dictEventFunc.find(evt);
    if (it == dictEventFunc.end()) return;
    // A function may change the list: call a copy.
    const std::vector<script::ScriptFunction> list = it->second;
    for (const auto& fn : list)
        if (!fn.IsNull()) fn.Call(values...);
}

void InputEventTrigger::Update() {
    using engine::Input;
    const engine::Vector3 p3 = Input::mousePosition();
    const engine::Vector2 pos{p3.x, p3.y};
    if (Input::GetMouseButtonDown(kPrimaryButton)) {
        lastPos = beginPos = pos;
        Dispatch(EventTriggerType::PointerDown, pos.x, pos.y);
    } else if (Input::GetMouseButton(kPrimaryButton)) {
        currPos = pos;
        if (!dragging) {
            // Example: press at (100, 100), then x = 100.5 gives 0.25, no drag, and lastPos moves
            // along. Next x = 101 gives 1.0, which starts the drag with d.x = 0.5, the step since
            // the last frame and not the whole way from the press.
            if ((currPos - beginPos).sqrMagnitude() > kDragStartSqr)
                dragging = true;
            else
                lastPos = currPos;
        }
        if (dragging) {
            const engine::Vector2 d = currPos - lastPos;
            Dispatch(EventTriggerType::Drag, d.x, d.y);
            lastPos = currPos;
        }
    } else if (Input::GetMouseButtonUp(kPrimaryButton)) {
        // The position is the last one polled while the button was held, not the one at release.
        if (!dragging) Dispatch(EventTriggerType::PointerClick, lastPos.x, lastPos.y);
        dragging = false;
        lastPos = currPos = {};
    }
    // Outside the button chain, so the wheel also scrolls during a press or drag.
    const engine::Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.sqrMagnitude() != 0) Dispatch(EventTriggerType::Scroll, wheel.y);
}
