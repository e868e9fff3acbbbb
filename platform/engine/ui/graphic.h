#pragma once
// Base of drawn UI elements.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {
class RectTransform;
}

namespace engine::UI {

class Graphic : public GameBehaviour {
public:
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; SetVerticesDirty(); }
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool v) { raycastTarget_ = v; }
    RectTransform* rectTransform() const;

    // Asks the UI rebuild (step 10) to redo this element.
    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetLayoutDirty() { layoutDirty_ = true; }
    void SetAllDirty() { verticesDirty_ = layoutDirty_ = true; }
    bool verticesDirty() const { return verticesDirty_; }
    bool layoutDirty() const { return layoutDirty_; }
    void ClearDirty() { verticesDirty_ = layoutDirty_ = false; }

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool layoutDirty_ = true;
};

}  // namespace engine::UI
