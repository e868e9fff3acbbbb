#pragma once
// An on/off switch: a left click on an active, enabled and interactable
// toggle flips it; onValueChanged hears every change made through isOn.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine::UI {

class Toggle : public GameBehaviour, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void set_isOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

    void OnPointerClick(PointerEventData& e) override;

    Event<bool> onValueChanged;

private:
    void Set(bool v, bool notify);
    bool isOn_ = true;
    bool interactable_ = true;
};

}  // namespace engine::UI
