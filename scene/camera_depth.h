#pragma once
// Makes the camera on its object render a depth texture.
#include "platform/engine/component.h"

class CameraDepth : public engine::GameBehaviour {
public:
    // An object without a camera logs a null reference here.
    void Start() override;
};
