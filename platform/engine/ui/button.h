#pragma once
// A pressable widget: a click of the left pointer button on an active,
// enabled and interactable button raises onClick.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine::UI {

class Button : public GameBehaviour, public IPointerClickHandler {
public:
    // The listeners of a press. Listeners added or removed while a press is
    // being delivered take effect from the next press.
    class ButtonClickedEvent {
    public:
        int AddListener(std::function<void()> listener) { return event_.Add(std::move(listener)); }
        void RemoveListener(int id) { event_.Remove(id); }
        void RemoveAllListeners() { event_.Clear(); }
        size_t listenerCount() const { return event_.size(); }
        void Invoke() const { event_.Invoke(); }

    private:
        Event<> event_;
    };

    ButtonClickedEvent& onClick() { return onClick_; }

    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

    void OnPointerClick(PointerEventData& e) override;
    // What a click does once it reaches the button.
    void Press();

private:
    ButtonClickedEvent onClick_;
    bool interactable_ = true;
};

}  // namespace engine::UI
