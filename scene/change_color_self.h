#pragma once
// Tints its object's renderer material (the renderer's own instance) once at
// start. An object without a renderer or material logs a null reference.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class ChangeColorSelf : public engine::GameBehaviour {
public:
    engine::Color maiColor = engine::Color::yellow();

    void Start() override;
};
