#pragma once
// An orbit rig: after animation each frame, keeps its object at `dis` from
// the target, turned by `rota` from the target's rotation, looking at it.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

class CamTool : public engine::GameBehaviour {
public:
    float dis = 0;
    engine::Vector3 rota;
    engine::Ref<engine::Transform> target;

    // Nothing happens without a target.
    void LateUpdate() override;

private:
    engine::Quaternion q;
};
