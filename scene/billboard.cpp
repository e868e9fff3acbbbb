/*
 * Places a label each LateUpdate: it moves the label to its owner, turns it towards the main
 * camera and shifts it by X and Y. Tween only stores the two offsets and the duration;
 * AnimateOffset, called from both placements, advances X and Y frame by frame. The follow variant
 * replaces the parent's position with the root's position plus a delayed offset.
 */
#include "scene/billboard.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

void Billboard3DUI::Awake() { selfTrans = transform(); }

void Billboard3DUI::Tween(float x0, float y0, float x1, float y1, float t) {
    X = x0;
    Y = y0;
    tweenPos0 = {x0, y0};
    tweenPos1 = {x1, y1};
    // NaN and negative durations would give a NaN or backwards offset.
    tweenTime = t > 0 ? t : 0;
    tweenElapse = 0;
    tweenFrame = engine::Time::frameCount();
}

void Billboard3DUI::TweenY(float, float, float) {}

bool Billboard3DUI::TakeCamera() {
    if (camTrans) return true;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    camTrans = cam->transform();
    return true;
}

void Billboard3DUI::AnimateOffset() {
    // The first test also keeps a zero duration away from the division below. min lands exactly on
    // tweenTime, which ends the animation: with 0.5 s and frames of 0.2 s the fractions are 0.4,
    // 0.8 and 1.
    if (tweenElapse == tweenTime || engine::Time::frameCount() == tweenFrame) return;
    tweenElapse = std::min(tweenElapse + engine::Time::deltaTime(), tweenTime);
    const engine::Vector2 v = engine::Vector2::Lerp(tweenPos0, tweenPos1, tweenElapse / tweenTime);
    X = v.x;
    Y = v.y;
}

void Billboard3DUI::FaceCamera() {
    const engine::Vector3 c = camTrans->eulerAngles();
    // A camera at pitch 30 and yaw 0 gives (-30, 180, 0): the label looks back against the
    // camera's view direction.
    selfTrans->set_eulerAngles({-c.x, c.y + 180, c.z});
}

void Billboard3DUI::LateUpdate() {
    if (!transParent) {
        transParent = transform()->parent();
        if (!transParent) return;
    }
    if (!TakeCamera()) return;
    AnimateOffset();
    selfTrans->set_position(transParent->position() + engine::Vector3{0, Y, 0});
    FaceCamera();
    // right() is read after the turn, so X shifts the label sideways as the camera sees it.
    selfTrans->set_position(selfTrans->position() + selfTrans->right() * X);
}

void Billboard3DUIFollow::LateUpdate() { Place(); }

void Billboard3DUIFollow::SetRoot(engine::Transform* root) {
    transRoot = root;
    // Places at once, so Awake must already have set selfTrans.
    Place();
}

void Billboard3DUIFollow::Place() {
    if (!transRoot) return;
    if (!transParent) {
        transParent = transform()->parent();
        if (!transParent) return;
        // Starting from the true offset keeps the first placement free of lag.
        lastDelta = transParent->position() - transRoot->position();
    }
    if (!TakeCamera()) return;
    AnimateOffset();
    // With followSpeed 0.2 a gap of 1 shrinks to 0.8, then to 0.64. The root's own movement is
    // added undelayed on the next line.
    lastDelta += ((transParent->position() - transRoot->position()) - lastDelta) * followSpeed;
    selfTrans->set_position(transRoot->position() + lastDelta);
    FaceCamera();
    selfTrans->set_position(selfTrans->position() + engine::Vector3{0, Y, 0} + selfTrans->right() * X);
}

namespace scene {

void RegisterBillboardClasses() {
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<Billboard3DUI>("Billboard3DUI").Field("X", &Billboard3DUI::X).Field("Y", &Billboard3DUI::Y);
    r.RegisterComponent<Billboard3DUIFollow>("Billboard3DUIFollow", "Billboard3DUI")
        .Field("followSpeed", &Billboard3DUIFollow::followSpeed);
}

}  // namespace scene
