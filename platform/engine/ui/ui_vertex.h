#pragma once
// The vertices the UI rebuild makes for a graphic.
#include <array>

#include "platform/engine/math.h"

namespace engine::UI {

struct UIVertex {
    Vector3 position;
    Color color = Color::white();
    Vector2 uv0;
};
// Four vertices: top-left, top-right, bottom-right, bottom-left.
using UIQuad = std::array<UIVertex, 4>;

}  // namespace engine::UI
