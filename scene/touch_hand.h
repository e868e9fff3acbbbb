#pragma once
// Lays a hand model on the pet's body under the pointer: three rays from the
// main camera through a small triangle around the pointer; all three hitting
// put the hand at the first hit, facing the (smoothed) normal of the three
// hits; none hitting floats it in front of `mainCamera`; some hitting leave
// it where it is.
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics/ray.h"

enum class TouchMode : int { On = 0, Off = 1 };

class TouchHand : public engine::GameBehaviour {
public:
    // The hand object placed (an instance in the scene).
    engine::Ref<engine::GameObject> handPrefab;
    TouchMode touchMode = TouchMode::On;
    float defaultDistance = 0;
    float rayDeltaDistance = 0;
    float smoothTime = 0;
    engine::Ref<engine::Camera> mainCamera;
    int dogLayer = 0;  // layer mask

    // Shows the hand for On, hides it for Off (when there is one).
    void SetTouchActive(TouchMode off);
    // The placement step; skipped without a hand or a camera.
    void Update() override;

    engine::Vector3 HandNormal() const { return handNormal; }
    engine::Vector3 HandPosition() const { return handPosition; }

private:
    float refFactor = 0;
    engine::Vector3 handPosition;
    engine::Vector3 handNormal;
    engine::Ray ray1, ray2, ray3;
};
