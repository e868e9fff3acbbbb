#pragma once
// A renderer whose mesh follows a list of bone nodes. The bones and the root
// bone are held as Refs: a destroyed bone reads as null in the list (the
// list keeps its length and order).
#include <vector>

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

private:
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
};

}  // namespace engine
