#pragma once
// Drags the view over the ground (the plane y = 0): the ground point under
// the pointer at the press stays under it while the camera slides parallel
// to the ground. Runs at each fixed step while canMove is set; sits on the
// camera's own object.
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/physics/ray.h"

class PanCamera : public engine::GameBehaviour {
public:
    // The pointer ray of the last fixed step.
    engine::Ray ray;
    bool canMove = false;

    // Takes the ground plane and the camera of this object.
    void Awake() override;
    // The pan step; does nothing without a camera.
    void FixedUpdate() override;
    void SetCameraPosition(engine::Vector3 vPos);

    // State of the press, for those watching it.
    bool InTouch() const { return inTouch; }
    bool Dragged() const { return dragged; }
    engine::Vector3 PanDir() const { return CameraPanDir; }

private:
    engine::Plane xzPlane;
    bool inTouch = false;
    bool dragged = false;
    engine::Vector3 mousePosPrev;
    engine::Vector3 mousePosStart;
    engine::Vector3 vPickStart;
    engine::Vector3 vPickOld;
    engine::Vector3 vCamRootPosOld;
    float DragCheckMin = 0.1f;
    engine::Vector3 CameraPanDir;
    engine::Ref<engine::Camera> m_cam;
};
