/*
 * Publishes animator playback, skinned meshes and tween sequences to scripts by filling the class
 * registry. The public entry first runs the registrations it depends on, then two local binders,
 * one per subject. A base has to be bound before a class that names it, because the Class
 * constructor throws when the base has no slot. Lambdas stand in where a call needs a fixed
 * argument count or a plain value result.
 */
#include "platform/script/animation_bindings.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/renderer.h"
#include "platform/engine/skinned_mesh_renderer.h"
#include "platform/script/class.h"
#include "platform/script/ui_core_bindings.h"
#include "platform/tween/tween.h"

namespace script {

using namespace engine;

namespace {

void BindAnimator() {
    Class<AnimationClip>("AnimationClip")
        .Field("name", &AnimationClip::name, ReadOnly)
        .Field("length", &AnimationClip::length, ReadOnly);
    // The lambda returns the clip list by value, so a script that edits the result leaves the
    // controller's own list as it was.
    Class<RuntimeAnimatorController>("RuntimeAnimatorController")
        .Field("name", &RuntimeAnimatorController::name, ReadOnly)
        .Property("animationClips", [](const RuntimeAnimatorController& c) { return c.animationClips; });
    Class<AnimatorStateInfo>("AnimatorStateInfo")
        .Property("length", [](const AnimatorStateInfo& s) { return s.length; })
        .Property("normalizedTime", [](const AnimatorStateInfo& s) { return s.normalizedTime; })
        .Method("IsName", [](const AnimatorStateInfo& s, const std::string& name) { return s.IsName(name); });
    Enum<AnimatorCullingMode>("AnimatorCullingMode")
        .Value("AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate)
        .Value("CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms)
        .Value("CullCompletely", AnimatorCullingMode::CullCompletely);
    Class<Animator, Behaviour>("Animator")
        .Property("runtimeAnimatorController", [](const Animator& a) { return a.runtimeAnimatorController(); })
        .Property("cullingMode", &Animator::cullingMode, &Animator::set_cullingMode)
        .Property("speed", &Animator::speed, &Animator::set_speed)
        .Method("Play", [](Animator& a, const std::string& state) { a.Play(state); })
        .Method("Play", [](Animator& a, const std::string& state, int layer) {
            // No time was given, so NaN goes on in its place. It equals no real time: Play("Run",
            // 0) stays distinct from Play("Run", 0, 0).
            a.Play(state, layer, std::numeric_limits<float>::quiet_NaN());
        })
        .Method("Play", [](Animator& a, const std::string& state, int layer, float t) { a.Play(state, layer, t); })
        .Method("GetCurrentAnimatorStateInfo",
                [](const Animator& a, int layer) { return a.GetCurrentAnimatorStateInfo(layer); });

    Class<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
        .Property("bones", &SkinnedMeshRenderer::bones, &SkinnedMeshRenderer::set_bones)
        .Property("rootBone", &SkinnedMeshRenderer::rootBone, &SkinnedMeshRenderer::set_rootBone);
}

void BindTweens() {
    Class<tween::Tween>("tween.Tween")
        .Method("Kill", [](tween::Tween& t) { t.Kill(); })
        .Method("Kill", [](tween::Tween& t, bool complete) { t.Kill(complete); })
        .Method("IsActive", &tween::Tween::IsActive)
        .Method("IsComplete", &tween::Tween::IsComplete)
        .Property("duration", &tween::Tween::duration);
    // Tween is bound first because it is the base here. The lambdas return nothing, so scripts
    // cannot chain seq:Append(a):Join(b).
    Class<tween::Sequence, tween::Tween>("tween.Sequence")
        .Constructor([]() { return tween::MakeSequence(); })
        .Method("Append", [](tween::Sequence& s, std::shared_ptr<tween::Tween> t) { s.Append(t); })
        .Method("Join", [](tween::Sequence& s, std::shared_ptr<tween::Tween> t) { s.Join(t); })
        .Method("AppendInterval", [](tween::Sequence& s, float seconds) { s.AppendInterval(seconds); });
}

}  // namespace

void RegisterAnimationBindings() {
    // The mark is taken before any binding, so a repeated or nested call stops here. Registering a
    // name again would add a second overload to it.
    if (!Registry::Global().FirstTime("engine.animation")) return;
    RegisterUICoreBindings();  // Renderer and Behaviour come first
    RegisterAnimationClasses();
    BindAnimator();
    BindTweens();
}

}  // namespace script
