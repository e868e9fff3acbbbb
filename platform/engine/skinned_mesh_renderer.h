#pragma once
// A renderer whose mesh follows a list of bone nodes. The bones and the root
// bone are held as Refs: a destroyed bone reads as null in the list (the
// list keeps its length and order). The mesh and the materials are shared
// assets held as Refs too: a destroyed one reads as null, and the renderer
// never destroys them itself.
#include <vector>

#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    std::vector<Ref<Transform>> bones() const { return bones_; }
    void set_bones(std::vector<Ref<Transform>> b) { bones_ = std::move(b); }
    Ref<Transform> rootBone() const { return rootBone_; }
    void set_rootBone(Ref<Transform> t) { rootBone_ = std::move(t); }

    Mesh* sharedMesh() const { return mesh_.get(); }
    void set_sharedMesh(Mesh* m) { mesh_ = m; }
    Ref<Mesh> sharedMeshRef() const { return mesh_; }
    void set_sharedMeshRef(Ref<Mesh> m) { mesh_ = std::move(m); }

    // One material per submesh. `materials` names the same list (no
    // per-renderer copies are made); the first entry is also `material`.
    std::vector<Ref<Material>> sharedMaterials() const { return materials_; }
    void set_sharedMaterials(std::vector<Ref<Material>> m) {
        materials_ = std::move(m);
        set_material(materials_.empty() ? nullptr : materials_.front().get());
    }
    std::vector<Ref<Material>> materials() const { return sharedMaterials(); }
    void set_materials(std::vector<Ref<Material>> m) { set_sharedMaterials(std::move(m)); }

    // Weights of the mesh's blend shapes (0..100 as authored); a shape never
    // set reads 0. A negative index is ignored on set and reads 0.
    float GetBlendShapeWeight(int index) const {
        return index >= 0 && static_cast<size_t>(index) < weights_.size() ? weights_[static_cast<size_t>(index)] : 0;
    }
    void SetBlendShapeWeight(int index, float weight) {
        if (index < 0) return;
        if (static_cast<size_t>(index) >= weights_.size()) weights_.resize(static_cast<size_t>(index) + 1);
        weights_[static_cast<size_t>(index)] = weight;
    }
    std::vector<float> blendShapeWeights() const { return weights_; }
    void set_blendShapeWeights(std::vector<float> w) { weights_ = std::move(w); }

private:
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
    Ref<Mesh> mesh_;
    std::vector<Ref<Material>> materials_;
    std::vector<float> weights_;
};

}  // namespace engine
