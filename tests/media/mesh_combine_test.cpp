// Combining skinned parts onto one skeleton: bone order, bind poses, baked
// blend shapes, materials, error texts and attachment copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/bone_scaler.h"
#include "media/skinned_mesh_combine.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/player.h"
#include "platform/engine/skinned_mesh_renderer.h"

namespace {

using namespace engine;

// The tag goes into the x translation of an identity matrix, so a single equality check tells
// which bind pose landed in which slot: Pose(21) and Pose(101) differ in that one cell.
Matrix4x4 Pose(float tag) {
    Matrix4x4 m = Matrix4x4::identity();
    m(0, 3) = tag;
    return m;
}

// Each test starts from the same scene: Pet holds Root and Body, Root holds the bones a, b and c,
// and Body carries the main renderer. Tests build source parts with Part, hand them to a combine
// component on Pet and inspect the renderer it produces. The main renderer's bind poses carry tags
// 100 and 101, far from the tags given to parts, so a pose in the combined mesh reveals which side
// it came from.
class CombineTest : public ::testing::Test {
protected:
    CombineTest() {
        // Messages of other types are dropped here, so a successful Logged check also proves that
        // the text was logged as an error.
        Debug::messageReceived().Add([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors_.push_back(m);
        });
        shader_ = Shader::Register("Test/Skin");
        owner_ = GameObject::Create("Pet");
        root_ = Node("Root", owner_->transform());
        // The order fixes the indices that tests use later: skeleton_[0] is a, [1] is b and [2] is
        // c.
        for (const char* n : {"a", "b", "c"}) skeleton_.push_back(Node(n, root_));
        // The main renderer knows a and b only.
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(owner_->transform(), false);
        main_ = body->AddComponent<SkinnedMeshRenderer>();
        main_->set_bones({skeleton_[0], skeleton_[1]});
        Mesh* mainMesh = Mesh::Create();
        // Poses pair with bones by index, so 100 belongs to a and 101 to b.
        mainMesh->set_bindposes({Pose(100), Pose(101)});
        main_->set_sharedMesh(mainMesh);
    }

    Transform* Node(const std::string& name, Transform* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        return go->transform();
    }

    // A part object with its own bones of the given names, a triangle per
    // submesh over three vertices, and the bind poses tagged `poseTag + i`.
    SkinnedMeshRenderer* Part(const std::string& name, const std::vector<std::string>& boneNames, float poseTag,
                              int subMeshes = 1) {
        // The part object gets no parent, so creating parts does not change the child count of
        // Pet, which a later test checks.
        GameObject* go = GameObject::Create(name);
        auto* r = go->AddComponent<SkinnedMeshRenderer>();
        std::vector<Ref<Transform>> bones;
        std::vector<Matrix4x4> poses;
        for (size_t i = 0; i < boneNames.size(); ++i) {
            // These bones only share their names with the skeleton; they are separate objects
            // under the part. That lets a test compare pointers to see whether the combine bound
            // to the skeleton or kept the part's own node.
            bones.push_back(Node(boneNames[i], go->transform()));
            poses.push_back(Pose(poseTag + static_cast<float>(i)));
        }
        r->set_bones(bones);
        Mesh* m = Mesh::Create();
        m->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        m->set_normals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        BoneWeight w0, w1;
        w0.weight0 = w1.weight0 = 1;
        // Points at the last bone: index 1 for two names, index 0 for one. An empty name list
        // would give -1, so a part needs at least one name.
        w1.boneIndex0 = static_cast<int>(boneNames.size()) - 1;
        // Vertex 0 follows the first bone, vertices 1 and 2 the last one. A shift of bone indices
        // therefore shows up at both ends of the part's range.
        m->set_boneWeights({w0, w1, w1});
        m->set_bindposes(poses);
        m->set_subMeshCount(subMeshes);
        // The submeshes share the same three vertices, so a higher submesh count adds triangles
        // and materials but no vertices.
        for (int j = 0; j < subMeshes; ++j) m->SetTriangles({0, 1, 2}, j);
        r->set_sharedMesh(m);
        std::vector<Ref<Material>> mats;
        for (int j = 0; j < subMeshes; ++j) mats.push_back(Material::Create(shader_));
        r->set_sharedMaterials(mats);
        return r;
    }

    // A null bone yields a placeholder instead of being left out, so the result keeps the length
    // and positions of the renderer's bone list.
    std::vector<std::string> BoneNames(const SkinnedMeshRenderer& r) {
        std::vector<std::string> out;
        for (const auto& b : r.bones()) out.push_back(b ? b->gameObject()->name() : "<null>");
        return out;
    }

    // Compares the whole text, not a fragment, so expected strings must match the logged message
    // exactly, including the full-width comma that some of them contain.
    bool Logged(const std::string& text) const {
        for (const auto& e : errors_)
            if (e == text) return true;
        return false;
    }

    // As the first member, the player is constructed before the constructor body creates any scene
    // object, and it is destroyed after the other members.
    Player player_;
    Shader* shader_ = nullptr;
    GameObject* owner_ = nullptr;
    Transform* root_ = nullptr;
    std::vector<Transform*> skeleton_;
    SkinnedMeshRenderer* main_ = nullptr;
    std::vector<std::string> errors_;
};

// Two parts that share bone b show how lists are joined: bones and poses are appended part by
// part, and the vertex and bone indices of the second part are shifted to match.
TEST_F(CombineTest, PartsBindToTheSkeletonInPartOrder) {
    auto* a = Part("A", {"a", "b"}, 10);
    auto* b = Part("B", {"b", "c"}, 20);
    auto* combine = owner_->AddComponent<SkinnedMeshCombine>();
    combine->CombineParts(root_, main_->transform(), {a->transform(), b->transform()}, {});

    SkinnedMeshRenderer* avatar = combine->SkinnedAvatarRenderer();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->transform()->parent(), owner_->transform());
    EXPECT_EQ(avatar->gameObject()->name(), "SkinnedAvatar");
    // b appears twice because the lists are not merged. Each part keeps a contiguous run of bones,
    // so one offset per part is enough to correct its weights.
    EXPECT_EQ(BoneNames(*avatar), (std::vector<std::string>{"a", "b", "b", "c"}));
    EXPECT_TRUE(avatar->bones()[3] == skeleton_[2]);  // the skeleton's node, not the part's

    Mesh* m = avatar->sharedMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertexCount(), 6);
    ASSERT_EQ(m->subMeshCount(), 2);
    // B's triangle was 0, 1, 2 and moves up by A's three vertices.
    EXPECT_EQ(m->GetTriangles(1), (std::vector<int>{3, 4, 5}));
    // Main poses win where the bone is the main renderer's; c keeps B's own.
    ASSERT_EQ(m->bindposes().size(), 4u);
    EXPECT_EQ(m->bindposes()[0], Pose(100));
    EXPECT_EQ(m->bindposes()[1], Pose(101));
    EXPECT_EQ(m->bindposes()[2], Pose(101));
    // B was tagged 20 and c is its second bone, hence 20 + 1 = 21.
    EXPECT_EQ(m->bindposes()[3], Pose(21));
    // The error appears although c was bound: it exists on the skeleton but is not among the main
    // renderer's bones.
    EXPECT_TRUE(Logged("B Skinned Bone not found， c, body = Root"));
    // B's weights shift by A's two poses.
    EXPECT_EQ(m->boneWeights()[3].boneIndex0, 2);
    // This vertex used B's bone 1, and 1 + 2 = 3, the slot of c in the joined list.
    EXPECT_EQ(m->boneWeights()[4].boneIndex0, 3);
    EXPECT_EQ(avatar->sharedMaterials().size(), 2u);
}

// Entries of the index list belong to parts by position, and a value counts only if it names an
// existing shape. The part has one shape, so 0 is the one valid index; -1, 1 and a missing entry
// leave vertex 0 at x = 0.
TEST_F(CombineTest, BlendShapeIndexChoosesTheBakedShape) {
    struct Case {
        const char* name;
        std::vector<int> index;
        float expectedX;  // x of vertex 0 after the combine
    } cases[] = {
        {"shape 0 baked at full strength", {0}, 0.5f},
        {"-1 leaves the part unshaped", {-1}, 0},
        {"past the shape count leaves it unshaped", {1}, 0},
        {"a shorter list leaves later parts unshaped", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = Part("A", {"a", "b"}, 10);
        // The single frame moves vertex 0 by 0.5 in x and leaves the other two alone, so a full
        // bake changes x from 0 to 0.5.
        a->sharedMesh()->AddBlendShapeFrame("smile", 100, {{0.5f, 0, 0}, {}, {}}, {}, {});
        // The first case adds the component and later cases reuse it, so they also show that a
        // shape baked earlier does not carry over into the next combine.
        auto* combine = owner_->GetComponent<SkinnedMeshCombine>();
        if (!combine) combine = owner_->AddComponent<SkinnedMeshCombine>();
        combine->CombineParts(root_, main_->transform(), {a->transform()}, c.index);
        EXPECT_FLOAT_EQ(combine->SkinnedAvatarRenderer()->sharedMesh()->vertices()[0].x, c.expectedX);
        EXPECT_FLOAT_EQ(a->sharedMesh()->vertices()[0].x, 0);  // the part's mesh is untouched
    }
}

// Bones and poses are appended per submesh, not per part: two submeshes times two bones give four
// entries in both lists, which must stay equally long.
TEST_F(CombineTest, TwoSubmeshPartBringsItsBonesTwiceAndTwoMaterials) {
    auto* a = Part("A", {"a", "b"}, 10, 2);
    auto* combine = owner_->AddComponent<SkinnedMeshCombine>();
    combine->CombineParts(root_, main_->transform(), {a->transform()}, {});
    SkinnedMeshRenderer* avatar = combine->SkinnedAvatarRenderer();
    EXPECT_EQ(BoneNames(*avatar), (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(avatar->sharedMesh()->subMeshCount(), 2);
    EXPECT_EQ(avatar->sharedMesh()->bindposes().size(), 4u);
    EXPECT_EQ(avatar->sharedMaterials().size(), 2u);
}

// z exists neither on the skeleton nor in the main renderer. Dropping it would move later bones
// out of line with their poses, so Root takes its slot and the problem is logged twice, in two
// wordings. The null entry is reported with its index in the list.
TEST_F(CombineTest, UnresolvedBoneStandsAsTheRootAndNullPartsAreSkipped) {
    auto* a = Part("A", {"a", "z"}, 10);
    auto* combine = owner_->AddComponent<SkinnedMeshCombine>();
    combine->CombineParts(root_, main_->transform(), {nullptr, a->transform()}, {});
    SkinnedMeshRenderer* avatar = combine->SkinnedAvatarRenderer();
    // Still aligned with the two bind poses.
    EXPECT_EQ(BoneNames(*avatar), (std::vector<std::string>{"a", "Root"}));
    EXPECT_TRUE(Logged("A bone not found， z, body = Root"));
    EXPECT_TRUE(Logged("Part Mesh Error, Bone Not Found:z"));
    EXPECT_TRUE(Logged("CombineParts: part 0 is null: skipped"));
    // The main renderer has no pose for z, so the part's own stays: 10 + 1 = 11.
    EXPECT_EQ(avatar->sharedMesh()->bindposes()[1], Pose(11));
}

// With fewer bones than bind poses, the combine takes the bones that exist and still copies both
// poses, so here the two lists end up with lengths 1 and 2.
TEST_F(CombineTest, ShortBoneListIsNotReadPast) {
    auto* a = Part("A", {"a", "b"}, 10);
    a->set_bones({a->bones()[0]});  // one bone for two bind poses
    auto* combine = owner_->AddComponent<SkinnedMeshCombine>();
    combine->CombineParts(root_, main_->transform(), {a->transform()}, {});
    EXPECT_EQ(BoneNames(*combine->SkinnedAvatarRenderer()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(combine->SkinnedAvatarRenderer()->sharedMesh()->bindposes()[1], Pose(11));
}

TEST_F(CombineTest, RecombiningReplacesTheMeshAndClearUndresses) {
    auto* a = Part("A", {"a", "b"}, 10);
    auto* combine = owner_->AddComponent<SkinnedMeshCombine>();
    combine->CombineParts(root_, main_->transform(), {a->transform()}, {});
    // Held as a Ref, not a raw pointer, because the test goes on to ask whether the mesh still
    // exists after it has been replaced; a Ref turns false once its object is destroyed.
    Ref<Mesh> first = combine->SkinnedAvatarRenderer()->sharedMesh();
    Ref<SkinnedMeshRenderer> avatar = combine->SkinnedAvatarRenderer();
    player_.Frame(1.0 / 60);
    // The bakers ran on the combined mesh when they started.
    ASSERT_EQ(first->uv2().size(), 3u);
    // Vertex 1 sits at (1, 0, 0), and the baked value equals its x and y.
    EXPECT_EQ(first->uv2()[1], Vector2(1, 0));
    EXPECT_EQ(first->uv3()[2], Vector2(0, 0));

    combine->CombineParts(root_, main_->transform(), {a->transform()}, {});
    // Whether the old mesh is gone is checked after a frame has run, not straight after the call.
    player_.Frame(1.0 / 60);
    EXPECT_FALSE(first);
    EXPECT_TRUE(avatar == combine->SkinnedAvatarRenderer());  // the child is reused
    EXPECT_EQ(owner_->transform()->childCount(), 3);           // Root, Body, SkinnedAvatar

    Ref<Mesh> second = avatar->sharedMesh();
    // Clearing empties the renderer and removes the baker components, but the child object
    // survives, which is why avatar can still be read below.
    combine->ClearParts();
    player_.Frame(1.0 / 60);
    EXPECT_FALSE(second);
    EXPECT_TRUE(avatar->bones().empty());
    EXPECT_TRUE(avatar->sharedMaterials().empty());
    EXPECT_EQ(avatar->gameObject()->GetComponent<VertToUV>(), nullptr);
    EXPECT_EQ(avatar->gameObject()->GetComponent<SkinVert>(), nullptr);

    // Without "SkinnedAvatar" nothing happens.
    auto* bare = GameObject::Create("Bare")->AddComponent<SkinnedMeshCombine>();
    bare->ClearParts();
    EXPECT_EQ(bare->transform()->childCount(), 0);
}

// Root has no skinned renderer, and that alone makes the call throw: the part list is empty, so no
// part can be the cause.
TEST_F(CombineTest, MainWithoutRendererThrows) {
    auto* combine = owner_->AddComponent<SkinnedMeshCombine>();
    EXPECT_THROW(combine->CombineParts(root_, root_, {}, {}), base::NullReferenceException);
}

// A role: "Root" with the head bone; the head part has an animator, an
// unskinned piece and a skinned piece with a shape.
class RoleCombineTest : public CombineTest {
protected:
    // Runs after the CombineTest constructor, so the skeleton, Pet and the shader already exist.
    // The head bone is hung under b.
    RoleCombineTest() {
        headBone_ = Node("Bip001 Head", skeleton_[1]);
        role_ = owner_->AddComponent<RoleSkinnedMeshCombine>();
        head_ = GameObject::Create("Head");
        // Starts with a mode other than the expected AlwaysAnimate, so the later check proves that
        // the copy's mode was changed.
        head_->AddComponent<Animator>()->set_cullingMode(AnimatorCullingMode::CullCompletely);
        Node("Ears", head_->transform());
        headSkin_ = Part("HeadSkin", {"b", "Bip001 Head"}, 30);
        headSkin_->transform()->SetParent(head_->transform(), false);
        // Its own bones live outside the part: copies of them under the head
        // bone would be walked into the skeleton too.
        Transform* rig = GameObject::Create("HeadRig")->transform();
        for (const auto& bone : headSkin_->bones()) bone->SetParent(rig, false);
        headSkin_->sharedMesh()->AddBlendShapeFrame("open", 100, {{0, 2, 0}, {}, {}}, {}, {});
        // The two shapes move vertex 0 along different axes, open by 2 in y and wide by 3 in x, so
        // the baked position tells which of them was applied.
        headSkin_->sharedMesh()->AddBlendShapeFrame("wide", 100, {{3, 0, 0}, {}, {}}, {}, {});
        hair_ = GameObject::Create("Hair");
        hair_->AddComponent<Animator>();
    }

    Transform* headBone_ = nullptr;
    RoleSkinnedMeshCombine* role_ = nullptr;
    GameObject* head_ = nullptr;
    GameObject* hair_ = nullptr;
    SkinnedMeshRenderer* headSkin_ = nullptr;
};

TEST_F(RoleCombineTest, HeadAndHairCopiesSitOnTheHeadBone) {
    EXPECT_NE(role_->SkinnedAvatarRenderer(), nullptr);  // made when created
    // The weight goes to wide; open stays without one and must not be baked.
    headSkin_->SetBlendShapeWeight(1, 0.5f);
    // With false the hair gets a copy on the head bone; the second combine passes true, and then
    // it must not.
    role_->CombineParts({head_->transform(), hair_->transform()}, false);
    player_.Frame(1.0 / 60);

    Transform* head = headBone_->Find("AttachNodeHead");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Find("Ears") != nullptr, true);
    EXPECT_EQ(head->Find("HeadSkin"), nullptr);  // skinned pieces are left out
    EXPECT_EQ(head->localRotation(), Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(head->localPosition(), Vector3::zero());
    ASSERT_NE(role_->HeadAnimator(), nullptr);
    EXPECT_EQ(role_->HeadAnimator()->cullingMode(), AnimatorCullingMode::AlwaysAnimate);
    EXPECT_NE(headBone_->Find("AttachNodeHair"), nullptr);

    // Only the shape with a positive weight, at full strength; no colours copied.
    Mesh* m = role_->SkinnedAvatarRenderer()->sharedMesh();
    // x is the full 3, not a share scaled by the 0.5 weight, and y stays 0 because open was not
    // chosen.
    EXPECT_EQ(m->vertices()[0], Vector3(3, 0, 0));
    EXPECT_EQ(BoneNames(*role_->SkinnedAvatarRenderer()), (std::vector<std::string>{"b", "Bip001 Head"}));

    // Again with skinned hair: the copies are replaced, no hair copy is left.
    role_->CombineParts({head_->transform(), hair_->transform()}, true);
    player_.Frame(1.0 / 60);
    EXPECT_EQ(headBone_->Find("AttachNodeHair"), nullptr);
    // One child means that the earlier head copy was replaced; a leftover would make it two.
    EXPECT_EQ(headBone_->childCount(), 1);
}

TEST_F(RoleCombineTest, HeadWhoseRootIsSkinnedLosesItsWholeCopy) {
    head_ = headSkin_->gameObject();
    // The constructor placed the skinned object under Head; it is detached here so that it becomes
    // the root of the part passed in.
    head_->transform()->SetParent(nullptr, false);
    head_->AddComponent<Animator>();
    role_->CombineParts({head_->transform()}, true);
    player_.Frame(1.0 / 60);
    // Skinned pieces are removed from the copy, and since the root itself is one, nothing remains
    // to attach.
    EXPECT_EQ(headBone_->Find("AttachNodeHead"), nullptr);
}

TEST_F(RoleCombineTest, UnresolvedRoleBoneUsesTheRoleText) {
    auto* odd = Part("Odd", {"q"}, 40);
    role_->CombineParts({head_->transform(), odd->transform()}, true);
    EXPECT_TRUE(Logged("Part Mesh Error, trans:Odd, Bone Not Found:q"));
    EXPECT_EQ(BoneNames(*role_->SkinnedAvatarRenderer()).back(), "Root");
}

}  // namespace
