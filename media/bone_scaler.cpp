#include "media/bone_scaler.h"

#include <vector>

#include "core/util.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/skinned_mesh_renderer.h"

void BoneScaler::AddSacleBone(const std::string& boneName, float scale) {
    if (dictBone_.contains(boneName)) return;
    engine::Transform* bone = AppFramework::Util::Child(transform(), boneName, true);
    if (!bone) {
        engine::Debug::LogError("===>> dog bone not found:" + boneName);
        return;
    }
    dictBone_.emplace(boneName, BoneInfo{bone, scale});
}

void BoneScaler::DelScaleBone(const std::string& boneName) {
    auto it = dictBone_.find(boneName);
    if (it == dictBone_.end()) return;
    if (engine::Transform* bone = it->second.bone.get()) bone->set_localScale(engine::Vector3::one());
    dictBone_.erase(it);
}

void BoneScaler::Clear() {
    if (dictBone_.empty()) return;
    std::vector<std::string> keys;
    for (const auto& [name, info] : dictBone_) keys.push_back(name);
    for (const auto& k : keys) DelScaleBone(k);
}

void BoneScaler::LateUpdate() {
    for (auto it = dictBone_.begin(); it != dictBone_.end();) {
        engine::Transform* bone = it->second.bone.get();
        if (!bone) {
            it = dictBone_.erase(it);
            continue;
        }
        const float s = it->second.scale;
        bone->set_localScale({s, s, s});
        ++it;
    }
}

void BakeVertexPositions(engine::Mesh* mesh) {
    if (!mesh) return;
    const auto& v = mesh->vertices();
    std::vector<engine::Vector2> xy(v.size()), z0(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        xy[i] = {v[i].x, v[i].y};
        z0[i] = {v[i].z, 0};
    }
    mesh->set_uv2(std::move(xy));
    mesh->set_uv3(std::move(z0));
}

void VertToUV::Start() {
    if (auto* r = GetComponent<engine::SkinnedMeshRenderer>()) BakeVertexPositions(r->sharedMesh());
}

void SkinVert::Start() {
    if (auto* f = GetComponent<engine::MeshFilter>()) BakeVertexPositions(f->sharedMesh());
}

void SkinVert::BakeSkinned() {
    if (auto* r = GetComponent<engine::SkinnedMeshRenderer>()) BakeVertexPositions(r->sharedMesh());
}
