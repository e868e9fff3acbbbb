#pragma once
// World-space labels that stand above their owner (the parent) and face the
// main camera, placed at LateUpdate, after the frame's animation.
//
// The parent and the camera are taken on the first frame that has them and
// kept until they are destroyed: a label moved under another parent goes on
// following the first one while it lives. Without a parent or a main camera
// a frame places nothing. All handles are weak.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class Billboard3DUI : public engine::GameBehaviour {
public:
    float X = 0;  // sideways, along the label's own right axis
    float Y = 0;  // height above the parent (world up)

    void Awake() override;
    void LateUpdate() override;
    // X, Y = (x0, y0), then linearly to (x1, y1) over t seconds from the next
    // frame on. A t that is not above 0 never animates.
    void Tween(float x0, float y0, float x1, float y1, float t);
    void TweenY(float y0, float y1, float t);  // does nothing

protected:
    float tweenTime = 0;
    float tweenElapse = 0;
    engine::Vector2 tweenPos0, tweenPos1;
    int tweenFrame = -1;  // the frame Tween was called in: it does not step
    engine::Ref<engine::Transform> transParent, selfTrans, camTrans;
    // Takes the main camera's node when none is kept; false without one.
    bool TakeCamera();
    // Offset animation, then the label turned to face the camera.
    void AnimateOffset();
    void FaceCamera();
};

// As Billboard3DUI, but trailing its parent's movement relative to a root with
// a lag of a fixed fraction per rendered frame.
class Billboard3DUIFollow : public Billboard3DUI {
public:
    float followSpeed = 0.2f;

    void LateUpdate() override;
    // transRoot = root, then one placement at once.
    void SetRoot(engine::Transform* root);
    void set_TransRoot(engine::Transform* root) { transRoot = root; }

private:
    void Place();
    engine::Vector3 lastDelta;
    engine::Ref<engine::Transform> transRoot;
};

namespace scene {
void RegisterBillboardClasses();
}
