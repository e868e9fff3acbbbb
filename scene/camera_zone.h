#pragma once
// Keeps a camera inside a box given in the zone object's own frame. The box
// narrows on screens wider than 16:9 and widens on narrower ones.
#include "platform/engine/camera.h"
#include "platform/engine/component.h"

class CameraZone : public engine::GameBehaviour {
public:
    // Full size of the box along the zone's local X, Y and Z.
    engine::Vector3 Zone;
    engine::Ref<engine::Camera> camera;
    bool Enabled = false;
    // One-shot: on the next check, move the zone onto the camera.
    bool Reset = false;

    void Start() override;
    // The check, while a camera is set and Enabled.
    void Update() override;
    // Moves the camera by (x, y, z) in the zone's frame, then checks.
    void MoveCamera(float x, float y, float z);

    float Dist() const { return dist; }

private:
    // Steps 1-5 of the check. False (and nothing moved) while the zone's
    // scale has a zero axis: its frame cannot be inverted.
    bool Check();
    bool Degenerate() const;

    float dist = 0;
    engine::Ref<engine::Transform> m_transform;
};
