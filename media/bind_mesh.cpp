// Avatar, texture and screenshot pieces of the media folder: PetTexturePacker
// for the scripts, and every component's fields for scenes and templates (the
// combiners, the bone scaler, the bakers, the capture component and the
// screenshot manager are not in the bound API). The screenshot manager is
// known by class name so that a manager list naming it can add it; the
// start-up list does not.
#include "media/bind.h"
#include "media/bone_scaler.h"
#include "media/capture_camera.h"
#include "media/screen_shot_manager.h"
#include "media/skinned_mesh_combine.h"
#include "media/texture_combine.h"
#include "platform/engine/class_registry.h"
#include "platform/script/class.h"

void RegisterMeshMediaBindings() {
    if (!script::Registry::Global().FirstTime("media.mesh")) return;
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<SkinnedMeshCombine>("SkinnedMeshCombine")
        .Field("skinnedAvatarRenderer", &SkinnedMeshCombine::skinnedAvatarRenderer);
    r.RegisterComponent<RoleSkinnedMeshCombine>("RoleSkinnedMeshCombine")
        .Field("skinnedAvatarRenderer", &RoleSkinnedMeshCombine::skinnedAvatarRenderer)
        .Field("headAnimator", &RoleSkinnedMeshCombine::headAnimator);
    r.RegisterComponent<BoneScaler>("BoneScaler");
    r.RegisterComponent<VertToUV>("VertToUV");
    r.RegisterComponent<SkinVert>("SkinVert");
    r.RegisterComponent<TextureCombine>("TextureCombine");
    r.RegisterComponent<ShadowRenderer>("ShadowRenderer");
    r.RegisterComponent<CaptureCamera>("CaptureCamera").Field("indxs", &CaptureCamera::indxs);
    r.RegisterComponent<AppFramework::ScreenShotManager>("AppFramework.ScreenShotManager");

    script::Class<PetTexturePacker>("PetTexturePacker")
        .Constructor<>()
        .Method("PackTextures", &PetTexturePacker::PackTextures);
}
