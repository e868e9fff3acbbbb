#pragma once
// Merging separately made skinned parts into one renderer driven by the
// owner's own skeleton.
//
// SkinnedMeshCombine (pets): the caller names the skeleton root and a main
// renderer whose bind poses win; per part, one blend shape may be baked in.
// RoleSkinnedMeshCombine (biped roles): the skeleton is the owner's child
// "Root"; the head part (and the hair, unless skinned) is also copied under
// "Bip001 Head"; every shape with a positive weight is baked.
//
// Both put the combined renderer on the owner's child "SkinnedAvatar". The
// combined mesh is owned by that renderer's combiner: the previous one is
// destroyed by the next combine or by ClearParts. The per-part working meshes
// are destroyed once combined. Errors about parts and bones go to the engine
// log and the combine goes on; an unresolved bone stands as the skeleton
// root, so the bone list stays aligned with the bind poses. Broken
// preconditions (no renderer on `main`, no "Root" or "Bip001 Head", a head
// copy without animator, too few parts) throw, keeping the work done so far.
// Main thread only.
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/skinned_mesh_renderer.h"
#include "platform/engine/transform.h"

class SkinnedMeshCombine : public engine::GameBehaviour {
public:
    void ClearParts();
    // A null part is skipped with an error. Shorter blendShapeIndex: later
    // parts unshaped; an entry outside the part's shapes: that part unshaped.
    void CombineParts(engine::Transform* root, engine::Transform* main, const std::vector<engine::Transform*>& parts,
                      const std::vector<int>& blendShapeIndex);
    engine::SkinnedMeshRenderer* SkinnedAvatarRenderer() const { return skinnedAvatarRenderer.get(); }

    engine::Ref<engine::SkinnedMeshRenderer> skinnedAvatarRenderer;

private:
    engine::SkinnedMeshRenderer* EnsueAvatarRenderer();
};

class RoleSkinnedMeshCombine : public engine::GameBehaviour {
public:
    void Awake() override;
    void ClearParts();
    // parts[0] is the head, parts[1] the hair (needed unless skinnedHair).
    void CombineParts(const std::vector<engine::Transform*>& parts, bool skinnedHair);
    engine::SkinnedMeshRenderer* SkinnedAvatarRenderer() const { return skinnedAvatarRenderer.get(); }
    engine::Animator* HeadAnimator() const { return headAnimator.get(); }

    engine::Ref<engine::SkinnedMeshRenderer> skinnedAvatarRenderer;
    engine::Ref<engine::Animator> headAnimator;

private:
    engine::SkinnedMeshRenderer* EnsueAvatarRenderer();
    void CheckPrevBone(const std::string& attachBoneName, const std::string& rename);
    engine::Transform* CheckAnimBone(engine::Transform* part, const std::string& attachBoneName,
                                     const std::string& rename);
};
