#pragma once
// A bar with a handle: value 0..1 is where the handle sits, size 0..1 how
// much of the bar it covers. A scroll view keeps both in step with its
// content; setting the value moves the content.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace engine::UI {

class Scrollbar : public GameBehaviour {
public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Clamped to 0..1 (NaN counts as 0), snapped to numberOfSteps when > 1;
    // raises onValueChanged when it changes.
    float value() const { return value_; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void set_size(float v);
    int numberOfSteps() const { return steps_; }
    void set_numberOfSteps(int n);
    Direction direction() const { return direction_; }
    void set_direction(Direction d) { direction_ = d; }
    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }

    Event<float> onValueChanged;

private:
    void Set(float v, bool notify);

    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
    Direction direction_ = Direction::LeftToRight;
    bool interactable_ = true;
};

}  // namespace engine::UI
