/*
 * Keeps track of which clip an animator is in and how far through it is, and reads and writes
 * controllers as JSON. The state is an index into the controller's clip list, with -1 for none.
 * Assigning a controller picks the starting index, Play changes it through Enter, and Update moves
 * the time forward by one frame. The registration at the end ties these setters and getters to
 * named fields, so loading a controller from JSON takes the same path as assigning one in code.
 */
#include "platform/engine/animator.h"

#include <cmath>

#include "platform/base/json.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/skinned_mesh_renderer.h"
#include "platform/engine/time.h"

namespace engine {

const AnimationClip* RuntimeAnimatorController::FindClip(std::string_view clipName) const {
    for (const auto& c : animationClips)
        if (c.name == clipName) return &c;
    return nullptr;
}

// Assigning restarts the state even when the same controller is passed again.
void Animator::set_runtimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c) {
    controller_ = std::move(c);
    state_ = controller_ && !controller_->animationClips.empty() ? 0 : -1;
    normalizedTime_ = 0;
}

// Shared by both Play overloads. The result is true whenever the state exists, even if it is
// already current, so that the timed Play can still move the time within it. The name search takes
// the first match, so a later clip with a duplicate name cannot be entered.
bool Animator::Enter(std::string_view stateName, int layer) {
    if (layer != -1 && layer != 0) {
        Debug::LogWarning("Animator: layer " + std::to_string(layer) + " does not exist");
        return false;
    }
    if (controller_)
        for (size_t i = 0; i < controller_->animationClips.size(); ++i)
            if (controller_->animationClips[i].name == stateName) {
                // Time is reset only on a real change of state, so calling Play("Idle") every
                // frame does not hold the clip at 0.
                if (static_cast<int>(i) != state_) {
                    state_ = static_cast<int>(i);
                    normalizedTime_ = 0;
                }
                return true;
            }
    Debug::LogWarning("Animator: no state named " + std::string(stateName));
    return false;
}

void Animator::Play(std::string_view stateName) { Enter(stateName, -1); }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // A NaN or infinite time is ignored, but the switch made by Enter stays.
    if (Enter(stateName, layer) && std::isfinite(normalizedTime)) normalizedTime_ = normalizedTime;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // The clip list is public and may be shared, so it can shrink after state_ was chosen. The
    // index is therefore checked against the present size on each use, here and in Update.
    if (layer != 0 || state_ < 0 || !controller_ || state_ >= static_cast<int>(controller_->animationClips.size()))
        return info;
    const AnimationClip& clip = controller_->animationClips[static_cast<size_t>(state_)];
    info.name = clip.name;
    info.length = clip.length;
    info.normalizedTime = normalizedTime_;
    return info;
}

void Animator::Update() {
    if (state_ < 0 || !controller_ || state_ >= static_cast<int>(controller_->animationClips.size())) return;
    const float length = controller_->animationClips[static_cast<size_t>(state_)].length;
    // A clip of no length has nothing to advance through.
    if (!(length > 0)) return;
    // Time is counted in plays, not seconds: with length 2, speed 1 and a frame of 0.5 s it grows
    // by 0.25. A negative speed runs it backwards, below 0 as well.
    const float next = normalizedTime_ + speed_ * Time::deltaTime() / length;
    // A non-finite value would persist through every later addition, so such a step is dropped and
    // the old time kept.
    if (std::isfinite(next)) normalizedTime_ = next;
}

// ------------------------------------------------------------ registration

namespace {

// {"name": "Pet", "clips": [{"name": "Idle", "length": 1.5}, ...]}
std::shared_ptr<RuntimeAnimatorController> ReadController(const base::Json& j) {
    // JSON null means no controller, matching what WriteController emits for one.
    if (j.is_null()) return nullptr;
    if (!j.is_object()) detail::ThrowJsonKind("an object", j);
    auto c = std::make_shared<RuntimeAnimatorController>();
    if (auto it = j.find("name"); it != j.end()) c->name = JsonValue<std::string>::Read(*it);
    if (auto it = j.find("clips"); it != j.end()) {
        if (!it->is_array()) detail::ThrowJsonKind("an array", *it);
        for (const auto& e : *it) {
            if (!e.is_object()) detail::ThrowJsonKind("an object", e);
            AnimationClip clip;
            if (auto n = e.find("name"); n != e.end()) clip.name = JsonValue<std::string>::Read(*n);
            if (auto l = e.find("length"); l != e.end()) clip.length = JsonValue<float>::Read(*l);
            // A missing length keeps the default 0 and passes; Update then leaves the time of that
            // clip where it is.
            if (!std::isfinite(clip.length) || clip.length < 0)
                throw base::FormatException("a clip length must be a finite number of seconds, not below 0");
            c->animationClips.push_back(std::move(clip));
        }
    }
    return c;
}

base::Json WriteController(const RuntimeAnimatorController* c) {
    if (!c) return nullptr;
    base::Json clips = base::Json::array();
    for (const auto& clip : c->animationClips) clips.push_back({{"name", clip.name}, {"length", clip.length}});
    return {{"name", c->name}, {"clips", clips}};
}

}  // namespace

// The controller goes through AddField with its own reader and writer because it is stored as a
// nested JSON object. Each read builds a new controller, so animators loaded from equal JSON do
// not share one.
void RegisterAnimationClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.RegisterComponent<Animator>("engine.Animator")
        .Property("cullingMode", &Animator::cullingMode, &Animator::set_cullingMode)
        .Property("speed", &Animator::speed, &Animator::set_speed)
        .AddField(
            "runtimeAnimatorController",
            [](Object& o, const base::Json& j) {
                ClassInfo::Cast<Animator>(o).set_runtimeAnimatorController(ReadController(j));
            },
            [](const Object& o) {
                // The const_cast only satisfies Cast, which is given a mutable reference; the
                // object is just read here.
                return WriteController(
                    ClassInfo::Cast<Animator>(const_cast<Object&>(o)).runtimeAnimatorController().get());
            });
    r.RegisterComponent<SkinnedMeshRenderer>("engine.SkinnedMeshRenderer", "engine.Renderer")
        .Property("bones", &SkinnedMeshRenderer::bones, &SkinnedMeshRenderer::set_bones)
        .Property("rootBone", &SkinnedMeshRenderer::rootBone, &SkinnedMeshRenderer::set_rootBone)
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMeshRef, &SkinnedMeshRenderer::set_sharedMeshRef)
        .Property("sharedMaterials", &SkinnedMeshRenderer::sharedMaterials, &SkinnedMeshRenderer::set_sharedMaterials)
        .Property("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights,
                  &SkinnedMeshRenderer::set_blendShapeWeights)
        .Property("shadowCastingMode", &SkinnedMeshRenderer::shadowCastingMode,
                  &SkinnedMeshRenderer::set_shadowCastingMode)
        .Property("receiveShadows", &SkinnedMeshRenderer::receiveShadows, &SkinnedMeshRenderer::set_receiveShadows);
    RegisterMeshClasses();
}

}  // namespace engine
