#pragma once
// A value between minValue and maxValue (a progress bar at start-up).
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace engine::UI {

class Slider : public GameBehaviour {
public:
    // Clamped to [minValue, maxValue], rounded with wholeNumbers; raises
    // onValueChanged when it changes.
    float value() const { return value_; }
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return min_; }
    void set_minValue(float v);
    float maxValue() const { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void set_wholeNumbers(bool v);
    // (value - min) / (max - min), 0 when the range is empty.
    float normalizedValue() const;
    void set_normalizedValue(float v);
    bool interactable() const { return interactable_; }
    void set_interactable(bool v) { interactable_ = v; }

    Event<float> onValueChanged;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
    bool interactable_ = true;
};

}  // namespace engine::UI
