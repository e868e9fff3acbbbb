/*
 * Each fixed step casts the pointer ray onto the plane y = 0 and moves the camera by the change,
 * since the press, in the hit point's offset from the camera. Release clears only inTouch, so
 * dragged and CameraPanDir keep their last values.
 */
#include "scene/pan_camera.h"

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"

using engine::Input;
using engine::Vector3;

void PanCamera::Awake() {
    xzPlane = engine::Plane(Vector3::up(), 0);
    m_cam = GetComponent<engine::Camera>();
}

void PanCamera::SetCameraPosition(Vector3 vPos) { transform()->set_position(vPos); }

void PanCamera::FixedUpdate() {
    if (!canMove) return;
    engine::Camera* cam = m_cam.get();
    if (!cam) return;
    const Vector3 p = Input::mousePosition();
    ray = cam->ScreenPointToRay({p.x, p.y});
    float e = 0;
    if (!Input::GetMouseButton(0)) {
        if (inTouch) inTouch = false;
        return;
    }
    xzPlane.Raycast(ray, e);
    // Ground behind the camera or edge-on: nothing to grab this step.
    if (e <= 0) return;
    const Vector3 camPos = cam->transform()->position();
    if (!inTouch) {
        mousePosStart = mousePosPrev = p;
        inTouch = true;
        dragged = false;
        // Offsets are taken from the camera, so its own movement does not feed back into the pan.
        vPickStart = vPickOld = ray.GetPoint(e) - camPos;
        vCamRootPosOld = camPos;
        return;
    }
    if (Input::touchCount() > 1) return;
    if (Vector3::Distance(p, mousePosStart) > DragCheckMin) {
        dragged = true;
        if (Vector3::Distance(p, mousePosPrev) > DragCheckMin) {
            Vector3 v = ray.GetPoint(e) - camPos;
            CameraPanDir = v - vPickStart;
            // Counted from the press position, not step by step: offsets (2, -10, 0) then (5, -10,
            // 0) put the camera 3 units toward negative x.
            SetCameraPosition(vCamRootPosOld - CameraPanDir);
            vPickOld = v;
        }
    } else if (dragged) {
        vPickOld = ray.GetPoint(e) - camPos;
    }
    mousePosPrev = p;
}
