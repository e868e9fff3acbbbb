#pragma once
// Spins its object about its own up axis by `speed` degrees each rendered
// frame (not scaled by time), unless paused.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class RotateSelf : public engine::GameBehaviour {
public:
    float speed = 5;
    bool pause = false;

    // Notes the world orientation of creation time.
    void Awake() override;
    void Update() override;
    // Back to the world orientation noted at creation.
    void ResetEuler();

private:
    engine::Vector3 initRoate;
};
