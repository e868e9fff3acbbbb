/*
 * Merges the skinned renderers found under several parts into one mesh drawn by a single avatar
 * child. A combine maps the skeleton's nodes by name, walks the parts while collecting mesh
 * instances, bones and materials in one Gathered, and hands that to Finish, which swaps the result
 * onto the avatar. The three lists are matched by position alone, so they must be filled in the
 * same walk order. Until Finish runs the avatar keeps its previous mesh, so a combine that throws
 * earlier leaves that mesh in place.
 */
#include "media/skinned_mesh_combine.h"

#include <span>
#include <unordered_map>

#include "core/util.h"
#include "media/bone_scaler.h"
#include "platform/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"

using engine::CombineInstance;
using engine::Material;
using engine::Mesh;
using engine::Ref;
using engine::SkinnedMeshRenderer;
using engine::Transform;

namespace {

// Also the lookup key: EnsureAvatar reuses, and ClearAvatar empties, the child of this name.
// Renaming that child at run time would make the next combine create a second one.
constexpr const char* kAvatarName = "SkinnedAvatar";
constexpr const char* kRoleRoot = "Root";
constexpr const char* kHeadBone = "Bip001 Head";
// Given to the copies hung on the head bone, so that the next combine can find the previous copy
// by name and remove it.
constexpr const char* kHeadAttach = "AttachNodeHead";
constexpr const char* kHairAttach = "AttachNodeHair";

// A direct child by name; one already being destroyed does not count.
Transform* DirectChild(Transform* parent, const std::string& name) {
    // Destruction is deferred, so a doomed child can still be listed here. Skipping it keeps a
    // second lookup in the same frame from returning the old copy.
    for (Transform* c : parent->children())
        if (c->gameObject()->name() == name && !c->gameObject()->IsDestroyPending()) return c;
    return nullptr;
}

// Node names of `root` and its active descendants, walk order (the root
// first, then depth first); a later node of a repeated name wins.
using NameMap = std::unordered_map<std::string, Transform*>;
NameMap SkeletonMap(Transform* root) {
    // Inactive nodes are left out, so a part bone that matches only an inactive node counts as
    // unresolved.
    auto nodes = root->gameObject()->GetComponentsInChildren<Transform>(false);
    NameMap map(nodes.size());
    for (Transform* t : nodes) map[t->gameObject()->name()] = t;
    return map;
}

std::string BoneName(const std::vector<Ref<Transform>>& bones, size_t b) {
    // Past a short list or at a destroyed bone there is no name to resolve.
    if (b >= bones.size() || !bones[b]) return {};
    return bones[b]->gameObject()->name();
}

// Finds or makes the avatar child, so repeated calls return the same renderer while the child
// lives. The layer is copied again on each call, to follow an owner whose layer changed in
// between.
SkinnedMeshRenderer* EnsureAvatar(engine::Component& owner) {
    Transform* child = DirectChild(owner.transform(), kAvatarName);
    if (!child) {
        engine::GameObject* go = engine::GameObject::Create(kAvatarName);
        go->AddComponent<SkinnedMeshRenderer>();
        go->transform()->SetParent(owner.transform(), false);
        child = go->transform();
    }
    child->gameObject()->set_layer(owner.gameObject()->layer());
    auto* r = child->GetComponent<SkinnedMeshRenderer>();
    if (!r) {
        r = child->gameObject()->AddComponent<SkinnedMeshRenderer>();
        r->set_shadowCastingMode(engine::ShadowCastingMode::Off);
        r->set_receiveShadows(false);
    }
    return r;
}

template <class T>
void DestroyAll(engine::GameObject* go) {
    for (T* c : go->GetComponents<T>()) engine::Destroy(c);
}

// Empties the avatar but keeps the child and its renderer for the next combine; without a child
// there is nothing to do. `bakers` also removes the SkinVert and VertToUV components, which
// SkinnedMeshCombine adds.
void ClearAvatar(engine::Component& owner, bool bakers) {
    Transform* child = DirectChild(owner.transform(), kAvatarName);
    if (!child) return;
    if (bakers) {
        DestroyAll<SkinVert>(child->gameObject());
        DestroyAll<VertToUV>(child->gameObject());
    }
    auto* r = child->GetComponent<SkinnedMeshRenderer>();
    if (!r) return;
    if (!r->bones().empty()) r->set_bones({});
    if (!r->sharedMaterials().empty()) r->set_sharedMaterials({});
    if (Mesh* m = r->sharedMesh()) {
        // Detached first, so the renderer is not left pointing at a destroyed mesh.
        r->set_sharedMesh(nullptr);
        engine::Destroy(m);
    }
}

// What one combine call collects.
struct Gathered {
    std::vector<Ref<Material>> materials;
    std::vector<Ref<Transform>> bones;
    std::vector<CombineInstance> instances;
    std::vector<Mesh*> working;  // made here; destroyed once combined
    Gathered() {
        materials.reserve(5);
        bones.reserve(128);
        instances.reserve(16);
    }
    // Runs on a throw as well, so an unfinished combine leaves no working mesh behind. `instances`
    // points at these meshes, so Finish must be done by then. Do not copy a Gathered: both copies
    // would destroy the same meshes.
    ~Gathered() {
        for (Mesh* m : working) engine::DestroyImmediate(m);
    }
};

// The bones of R, resolved by name in the skeleton. An unresolved one logs
// `error(name)` and stands as the skeleton root, so the list stays aligned
// with the bind poses the combine concatenates.
template <class Error>
void AppendBones(Gathered& g, const SkinnedMeshRenderer& r, const NameMap& skeleton, Transform* root, Error error) {
    const auto bones = r.bones();
    for (size_t b = 0; b < bones.size(); ++b) {
        const std::string name = BoneName(bones, b);
        // A destroyed bone is not looked up at all; it goes straight to the fallback below.
        auto it = bones[b] ? skeleton.find(name) : skeleton.end();
        if (it != skeleton.end()) {
            g.bones.push_back(it->second);
            continue;
        }
        engine::Debug::LogError(error(name));
        // One entry is pushed on either path. Leaving a bone out would shift the later ones: with
        // bone 3 dropped, weights meant for bone 4 would follow bone 5.
        g.bones.push_back(root);
    }
}

// Replaces the avatar's mesh, bones and materials with what was gathered. The first `false` keeps
// one submesh per instance, so that submesh i is drawn with material i; the second ignores
// instance matrices, which the callers do not set.
void Finish(SkinnedMeshRenderer& avatar, Gathered& g) {
    // The old combined mesh has no other owner; without this each combine would leave one behind.
    if (Mesh* old = avatar.sharedMesh()) engine::Destroy(old);
    avatar.set_bones(g.bones);
    Mesh* combined = Mesh::Create();
    avatar.set_sharedMesh(combined);
    combined->CombineMeshes(g.instances, false, false);
    avatar.set_sharedMaterials(g.materials);
}

// Adds the renderer's whole list once, not once per submesh. Positions match the combined
// submeshes as long as each renderer has as many materials as its mesh has submeshes: renderers
// with 2 and 1 give materials 0, 1 and 2 for instances 0, 1 and 2.
void AppendMaterials(Gathered& g, const SkinnedMeshRenderer& r) {
    for (const auto& m : r.sharedMaterials()) g.materials.push_back(m);
}

// S's submeshes, indices and topology, copied into M.
void CopySubMeshes(const Mesh& s, Mesh& m) {
    // The count is set first so that each j below names an existing submesh. The vertices must
    // already be in place, as the indices refer to them.
    m.set_subMeshCount(s.subMeshCount());
    for (int j = 0; j < s.subMeshCount(); ++j) m.SetIndices(s.GetIndices(j), s.GetTopology(j), j);
}

// `delta` needs an entry for each tangent. Only x, y and z move; w holds the sign of the bitangent
// and is carried over.
std::vector<engine::Vector4> Tangents(const Mesh& s, const std::vector<engine::Vector3>& delta) {
    std::vector<engine::Vector4> out;
    out.reserve(s.tangents().size());
    for (size_t i = 0; i < s.tangents().size(); ++i) {
        const engine::Vector4 t = s.tangents()[i];
        out.push_back({t.x + delta[i].x, t.y + delta[i].y, t.z + delta[i].z, t.w});
    }
    return out;
}

// `delta` is taken by value and reused as the result, so it must be at least as long as `base`. An
// empty base, such as a mesh without normals, stays empty instead of turning into bare deltas.
std::vector<engine::Vector3> Plus(const std::vector<engine::Vector3>& base, std::vector<engine::Vector3> delta) {
    if (base.empty()) return {};
    for (size_t i = 0; i < base.size(); ++i) delta[i] += base[i];
    return delta;
}

}  // namespace

// ---- SkinnedMeshCombine ----

SkinnedMeshRenderer* SkinnedMeshCombine::EnsueAvatarRenderer() {
    SkinnedMeshRenderer* r = EnsureAvatar(*this);
    skinnedAvatarRenderer = r;
    engine::GameObject* child = r->gameObject();
    // The old components are marked before the new one is added; in the other order DestroyAll
    // would take the new one too.
    DestroyAll<SkinVert>(child);
    child->AddComponent<SkinVert>();
    DestroyAll<VertToUV>(child);
    child->AddComponent<VertToUV>();
    return r;
}

void SkinnedMeshCombine::ClearParts() { ClearAvatar(*this, true); }

// Each part mesh is copied before it is changed, so the parts keep their own. The avatar child and
// its baker components are renewed before the arguments are checked, so a null root or main throws
// with that already done.
void SkinnedMeshCombine::CombineParts(Transform* root, Transform* main, const std::vector<Transform*>& parts,
                                      const std::vector<int>& blendShapeIndex) {
    SkinnedMeshRenderer* avatar = EnsueAvatarRenderer();
    Gathered g;
    if (!root) throw base::ArgumentNullException("root");
    const NameMap skeleton = SkeletonMap(root);
    if (!main) throw base::ArgumentNullException("main");
    auto* mainRenderer = main->GetComponent<SkinnedMeshRenderer>();
    if (!mainRenderer || !mainRenderer->sharedMesh())
        throw base::NullReferenceException("CombineParts: '" + main->gameObject()->name() +
                                           "' has no skinned renderer with a mesh");
    // These poses override the parts' own for shared bones, so a part is skinned as if it had been
    // bound together with the main mesh.
    const std::vector<engine::Matrix4x4> mainPoses = mainRenderer->sharedMesh()->bindposes();
    std::unordered_map<std::string, size_t> mainBones;
    const auto mainBoneList = mainRenderer->bones();
    // Maps a name to its index in the main bone list. For a repeated name the last index wins.
    for (size_t b = 0; b < mainBoneList.size(); ++b)
        if (mainBoneList[b]) mainBones[mainBoneList[b]->gameObject()->name()] = b;
    const std::string rootName = root->gameObject()->name();

    for (size_t p = 0; p < parts.size(); ++p) {
        Transform* part = parts[p];
        if (!part) {
            engine::Debug::LogError("CombineParts: part " + std::to_string(p) + " is null: skipped");
            continue;
        }
        const std::string partName = part->gameObject()->name();
        for (SkinnedMeshRenderer* r : part->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(false)) {
            const Mesh* s = r->sharedMesh();
            if (!s) {
                engine::Debug::LogError("CombineParts: a renderer of " + partName + " has no mesh: skipped");
                continue;
            }
            const size_t n = static_cast<size_t>(s->vertexCount());
            // Zero-filled, so a part without a chosen shape goes through the same additions
            // unchanged.
            std::vector<engine::Vector3> dv(n), dn(n), dt(n);
            if (p < blendShapeIndex.size()) {
                // One index per part, tested against each mesh under it. With {2, -1} and three
                // parts, the first bakes shape 2 where a mesh has at least three shapes, the
                // second is refused as negative and the third lies past the list.
                const int k = blendShapeIndex[p];
                if (k >= 0 && k < s->blendShapeCount()) s->GetBlendShapeFrameVertices(k, 0, dv, dn, dt);
            }
            Mesh* m = Mesh::Create();
            // Registered at once, so the mesh is destroyed even if a later step throws.
            g.working.push_back(m);
            m->set_vertices(Plus(s->vertices(), dv));
            m->set_normals(Plus(s->normals(), dn));
            m->set_tangents(Tangents(*s, dt));
            m->set_uv(s->uv());
            m->set_indexFormat(s->indexFormat());
            m->set_boneWeights(s->boneWeights());
            m->set_colors(s->colors());

            std::vector<engine::Matrix4x4> poses = s->bindposes();
            const auto bones = r->bones();
            for (size_t b = 0; b < poses.size(); ++b) {
                const std::string name = BoneName(bones, b);
                // The size test comes first because a mesh may carry more bind poses than its
                // renderer has bones.
                const bool inSkeleton = bones.size() > b && bones[b] && skeleton.contains(name);
                auto mainAt = mainBones.find(name);
                // A bone known to both the skeleton and the main renderer takes the main pose:
                // part bone 3 that is main bone 7 gets poses[3] = mainPoses[7]. Otherwise the
                // part's own pose stays.
                if (inSkeleton && mainAt != mainBones.end() && mainAt->second < mainPoses.size()) {
                    poses[b] = mainPoses[mainAt->second];
                } else if (!inSkeleton) {
                    engine::Debug::LogError(partName + " bone not found， " + name + ", body = " + rootName);
                } else if (mainAt == mainBones.end()) {
                    engine::Debug::LogError(partName + " Skinned Bone not found， " + name + ", body = " + rootName);
                }
            }
            m->set_bindposes(std::move(poses));

            m->set_subMeshCount(s->subMeshCount());
            for (int j = 0; j < s->subMeshCount(); ++j) {
                m->SetIndices(s->GetIndices(j), s->GetTopology(j), j);
                // Repeated for each submesh, because the combine lays down the bind poses once per
                // instance: 3 submeshes with 20 bones add 60 entries. An unresolved bone is
                // therefore logged once per submesh.
                AppendBones(g, *r, skeleton, root,
                            [](const std::string& bone) { return "Part Mesh Error, Bone Not Found:" + bone; });
                g.instances.push_back({m, j});
            }
            AppendMaterials(g, *r);
        }
    }
    Finish(*avatar, g);
}

// ---- RoleSkinnedMeshCombine ----

void RoleSkinnedMeshCombine::Awake() { EnsueAvatarRenderer(); }

// Adds no baker components. Awake and each combine call it, so an avatar child removed in between
// is made anew.
SkinnedMeshRenderer* RoleSkinnedMeshCombine::EnsueAvatarRenderer() {
    SkinnedMeshRenderer* r = EnsureAvatar(*this);
    skinnedAvatarRenderer = r;
    return r;
}

// Empties the avatar child alone; the head and hair copies on the head bone and `headAnimator` are
// left as they are.
void RoleSkinnedMeshCombine::ClearParts() { ClearAvatar(*this, false); }

// Removes the copy left by an earlier combine. A role without the bone is ignored here, whereas
// CheckAnimBone throws.
void RoleSkinnedMeshCombine::CheckPrevBone(const std::string& attachBoneName, const std::string& rename) {
    Transform* bone = AppFramework::Util::Child(transform(), attachBoneName, true);
    if (!bone) return;
    if (Transform* old = DirectChild(bone, rename)) engine::Destroy(old->gameObject());
}

// Hangs a renamed copy of `part` on the bone in place of the previous one. The old copy is removed
// before `part` is checked, so a null part throws with the old copy already given up.
Transform* RoleSkinnedMeshCombine::CheckAnimBone(Transform* part, const std::string& attachBoneName,
                                                 const std::string& rename) {
    Transform* bone = AppFramework::Util::Child(transform(), attachBoneName, true);
    if (!bone) throw base::NullReferenceException("CombineParts: the role has no bone \"" + attachBoneName + "\"");
    if (Transform* old = DirectChild(bone, rename)) engine::Destroy(old->gameObject());
    if (!part) throw base::ArgumentNullException("part");
    auto* copy = dynamic_cast<engine::GameObject*>(engine::Instantiate(part->gameObject()));
    if (!copy) throw base::NullReferenceException("CombineParts: '" + part->gameObject()->name() + "' cannot be copied");
    copy->set_name(rename);
    // Only the unskinned pieces (with their animators) stay on the bone.
    for (SkinnedMeshRenderer* r : copy->GetComponentsInChildren<SkinnedMeshRenderer>(false))
        engine::Destroy(r->gameObject());
    Transform* t = copy->transform();
    t->SetParent(bone, false);
    // Overwrites whatever offset the part came with, so the placement depends on the bone alone.
    t->set_localPosition(engine::Vector3::zero());
    t->set_localRotation(engine::Quaternion::Euler(90, 0, 0));
    t->set_localScale(engine::Vector3::one());
    return t;
}

// Copies are attached before anything is merged, so an error about the head, the hair or "Root"
// leaves the avatar's mesh as it was but may already have replaced the copies. The head and hair
// parts are walked again below like the others: their skinned pieces are merged, the rest lives on
// in the copies.
void RoleSkinnedMeshCombine::CombineParts(const std::vector<Transform*>& parts, bool skinnedHair) {
    SkinnedMeshRenderer* avatar = EnsueAvatarRenderer();
    if (parts.empty()) throw base::ArgumentException("CombineParts: no head part");
    Transform* head = CheckAnimBone(parts[0], kHeadBone, kHeadAttach);
    auto* animator = head->GetComponent<engine::Animator>();
    if (!animator) throw base::NullReferenceException("CombineParts: the head copy has no Animator");
    headAnimator = animator;
    // The copy loses its skinned renderers, so their visibility cannot be what keeps the animator
    // running.
    animator->set_cullingMode(engine::AnimatorCullingMode::AlwaysAnimate);
    // Done for skinned hair too, so that a copy from an earlier combine does not remain beside the
    // merged hair.
    CheckPrevBone(kHeadBone, kHairAttach);
    if (!skinnedHair) {
        if (parts.size() < 2) throw base::ArgumentException("CombineParts: no hair part");
        CheckAnimBone(parts[1], kHeadBone, kHairAttach);
    }

    Gathered g;
    Transform* root = DirectChild(transform(), kRoleRoot);
    if (!root) throw base::NullReferenceException("CombineParts: the role has no child \"Root\"");
    // Built after the copies are attached, so active nodes of a copy that hangs below "Root" are
    // in the map as well.
    const NameMap skeleton = SkeletonMap(root);
    for (size_t p = 0; p < parts.size(); ++p) {
        Transform* part = parts[p];
        if (!part) {
            engine::Debug::LogError("CombineParts: part " + std::to_string(p) + " is null: skipped");
            continue;
        }
        const std::string partName = part->gameObject()->name();
        for (SkinnedMeshRenderer* r : part->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(false)) {
            Mesh* s = r->sharedMesh();
            if (!s) {
                engine::Debug::LogError("CombineParts: a renderer of " + partName + " has no mesh: skipped");
                continue;
            }
            // A mesh without shapes is combined as it is and stays out of `working`: it belongs to
            // the part and must not be destroyed.
            Mesh* m = s;
            if (s->blendShapeCount() > 0) {
                const size_t n = static_cast<size_t>(s->vertexCount());
                // av, an and at hold the sums over the shapes; dv, dn and dt are refilled for each
                // one.
                std::vector<engine::Vector3> av(n), an(n), at(n), dv(n), dn(n), dt(n);
                for (int k = 0; k < s->blendShapeCount(); ++k) {
                    // The negated test skips a NaN weight too. Weights 0, 30 and 100 leave out
                    // shape 0 and add shapes 1 and 2.
                    if (!(r->GetBlendShapeWeight(k) > 0)) continue;
                    // Baked at full strength: the weight's size does not scale them.
                    s->GetBlendShapeFrameVertices(k, 0, dv, dn, dt);
                    for (size_t i = 0; i < n; ++i) av[i] += dv[i], an[i] += dn[i], at[i] += dt[i];
                }
                m = Mesh::Create();
                g.working.push_back(m);
                m->set_vertices(Plus(s->vertices(), av));
                m->set_normals(Plus(s->normals(), an));
                m->set_tangents(Tangents(*s, at));
                m->set_uv(s->uv());
                m->set_indexFormat(s->indexFormat());
                m->set_boneWeights(s->boneWeights());
                // The part's own bind poses are kept, as there is no main renderer to override
                // them.
                m->set_bindposes(s->bindposes());
                CopySubMeshes(*s, *m);
            }
            for (int j = 0; j < m->subMeshCount(); ++j) {
                g.instances.push_back({m, j});
                AppendBones(g, *r, skeleton, root, [&](const std::string& bone) {
                    return "Part Mesh Error, trans:" + partName + ", Bone Not Found:" + bone;
                });
            }
            AppendMaterials(g, *r);
        }
    }
    Finish(*avatar, g);
}
