#pragma once
// The animator state model: a controller names clips with their lengths, and
// layer 0 plays one state at a time. There is one state per clip, named as
// the clip; the first clip is the default state. The current state's
// normalized time grows by speed * dt / length in the animator's Update
// (scaled time) and is not wrapped: 2.5 means two whole plays and a half,
// looping or not. Nothing is posed; only the state advances.
//
// Lifetime: the controller is shared (an asset several animators may use);
// clips are plain values inside it. Without a controller, or with no clips,
// there is no state: the state info reads all zero and names nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
};

class RuntimeAnimatorController {
public:
    RuntimeAnimatorController() = default;
    explicit RuntimeAnimatorController(std::vector<AnimationClip> clips) : animationClips(std::move(clips)) {}
    std::string name;
    std::vector<AnimationClip> animationClips;
    // The first clip of that name; null when there is none.
    const AnimationClip* FindClip(std::string_view clipName) const;
};

struct AnimatorStateInfo {
    std::string name;  // empty when there is no state
    float length = 0;
    float normalizedTime = 0;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

enum class AnimatorCullingMode : int { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Behaviour {
public:
    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Enters the default state at time 0 (no state when null or empty).
    void set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c);

    AnimatorCullingMode cullingMode() const { return cullingMode_; }
    void set_cullingMode(AnimatorCullingMode m) { cullingMode_ = m; }
    float speed() const { return speed_; }
    void set_speed(float s) { speed_ = s; }

    // Switches layer 0 to the state; playing the current state again keeps
    // its time. An unknown state logs a warning and changes nothing.
    void Play(std::string_view stateName);
    // As above, then sets the normalized time (layer -1 and 0 mean layer 0;
    // other layers do not exist: warning, nothing changes).
    void Play(std::string_view stateName, int layer, float normalizedTime);
    // Layer 0 only; any other layer reads as no state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool hasState() const { return state_ >= 0; }

    void Update() override;

private:
    bool Enter(std::string_view stateName, int layer);

    std::shared_ptr<RuntimeAnimatorController> controller_;
    AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
    float speed_ = 1;
    int state_ = -1;  // clip index of the current state
    float normalizedTime_ = 0;
};

// "engine.Animator" and "engine.SkinnedMeshRenderer" for scenes and
// templates. Called from RegisterEngineClasses; idempotent.
void RegisterAnimationClasses();

}  // namespace engine
