/*
 * A left click flips the state; Set stores it before notifying and ignores an unchanged value.
 */
#include "platform/engine/ui/toggle.h"

namespace engine::UI {

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::Set(bool v, bool notify) {
    if (v == isOn_) return;
    isOn_ = v;
    if (notify) onValueChanged.Invoke(isOn_);
}

}  // namespace engine::UI
