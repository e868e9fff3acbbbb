#pragma once
// Shaping an assembled pet: BoneScaler scales chosen bones after the
// animation of each frame; VertToUV and SkinVert copy each vertex's mesh
// position into texture channels 2 (x, y) and 3 (z, 0) once, when they start.
// The baked mesh is the shared one: everyone holding it sees the channels.
// Main thread only.
#include <map>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/mesh.h"
#include "platform/engine/transform.h"

class BoneScaler : public engine::GameBehaviour {
public:
    struct BoneInfo {
        engine::Ref<engine::Transform> bone;
        float scale = 1;
    };

    // A name already present is ignored (change a scale by deleting first);
    // the first node of that name in this subtree, inactive ones included.
    void AddSacleBone(const std::string& boneName, float scale);
    // Resets the bone's local scale to one and forgets it; unknown names do nothing.
    void DelScaleBone(const std::string& boneName);
    void Clear();
    // After the animation: every recorded bone gets its uniform scale. Bones
    // destroyed meanwhile are dropped.
    void LateUpdate() override;

    const std::map<std::string, BoneInfo>& dictBone() const { return dictBone_; }

private:
    std::map<std::string, BoneInfo> dictBone_;
};

// Writes the channels into `mesh` (nothing for null).
void BakeVertexPositions(engine::Mesh* mesh);

class VertToUV : public engine::GameBehaviour {
public:
    // Bakes the shared mesh of the skinned renderer on this object, if any.
    void Start() override;
};

class SkinVert : public engine::GameBehaviour {
public:
    // Bakes the mesh of the mesh filter on this object, if any (a skinned
    // renderer alone is not enough).
    void Start() override;
    void Update() override {}

private:
    void BakeSkinned();  // the skinned-renderer variant; nothing calls it
};
