// Bone scaling after the animation, and baking vertex positions into uv channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/bone_scaler.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/player.h"
#include "platform/engine/skinned_mesh_renderer.h"

namespace {

using namespace engine;

// Stands for the animation: poses the bone's scale in Update, before LateUpdate.
class Poser : public GameBehaviour {
public:
    // BoneScaler has to write after this pose. A scaler running earlier would have its value
    // overwritten by 0.8 before the test reads it.
    Ref<Transform> bone;
    void Update() override {
        // One test destroys the bone and then runs a frame, so the reference is checked before
        // each write.
        if (bone) bone->set_localScale({0.8f, 0.8f, 0.8f});
    }
};

// Builds Dog > Hip > Head, with a second Head directly under Dog. The player is the first member,
// so it is constructed before the body starts creating objects.
class BoneScalerTest : public ::testing::Test {
protected:
    BoneScalerTest() {
        // Messages of other types are dropped, so a test can count errors exactly.
        Debug::messageReceived().Add([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors_.push_back(m);
        });
        pet_ = GameObject::Create("Dog");
        pet_->AddComponent<Animator>();
        GameObject* hip = GameObject::Create("Hip");
        hip->transform()->SetParent(pet_->transform(), false);
        GameObject* head = GameObject::Create("Head");
        head->transform()->SetParent(hip->transform(), false);
        head_ = head->transform();
        // A second "Head", later in depth-first order and inactive.
        GameObject* other = GameObject::Create("Head");
        // Attached after Hip, so a depth-first search by name reaches the posed Head first.
        other->transform()->SetParent(pet_->transform(), false);
        other->SetActive(false);
        pet_->AddComponent<Poser>()->bone = head_;
        scaler_ = pet_->AddComponent<BoneScaler>();
    }

    Player player_;
    GameObject* pet_ = nullptr;
    Transform* head_ = nullptr;
    BoneScaler* scaler_ = nullptr;
    std::vector<std::string> errors_;
};

// The expected 1.5 also shows that the factor replaces the animated scale: multiplying would give
// 0.8 * 1.5 = 1.2.
TEST_F(BoneScalerTest, FirstScaleWinsAndIsAppliedAfterTheAnimation) {
    scaler_->AddSacleBone("Head", 1.5f);
    scaler_->AddSacleBone("Head", 2);
    player_.Frame(1.0 / 60);
    player_.Frame(1.0 / 60);
    EXPECT_EQ(head_->localScale(), Vector3(1.5f, 1.5f, 1.5f));

    scaler_->DelScaleBone("Head");
    // No frame runs between removal and this check, so the removal itself must put the scale back
    // to one.
    EXPECT_EQ(head_->localScale(), Vector3::one());
    // With the entry gone the name is free again, so 2 is accepted here although it was ignored
    // above.
    scaler_->AddSacleBone("Head", 2);
    player_.Frame(1.0 / 60);
    EXPECT_EQ(head_->localScale(), Vector3(2, 2, 2));

    scaler_->DelScaleBone("Tail");  // not present: nothing
    scaler_->Clear();
    EXPECT_TRUE(scaler_->dictBone().empty());
    // Clearing an already empty scaler must be harmless.
    scaler_->Clear();
}

TEST_F(BoneScalerTest, UnknownBoneLogsAndDestroyedBoneIsDropped) {
    scaler_->AddSacleBone("Tail", 1.2f);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "===>> dog bone not found:Tail");

    scaler_->AddSacleBone("Head", 1.5f);
    // Destroyed at once rather than at the end of a frame, so the next frame meets an entry whose
    // bone is gone.
    DestroyImmediate(head_->gameObject());
    player_.Frame(1.0 / 60);
    // Empty also means that the unknown Tail left no entry behind.
    EXPECT_TRUE(scaler_->dictBone().empty());
}

TEST(VertexBaking, ChannelsHoldPositionsOnlyForTheRightComponent) {
    Player player;
    auto makeMesh = [] {
        Mesh* m = Mesh::Create();
        m->set_vertices({{1, 2, 3}, {4, 5, 6}});
        return m;
    };
    // VertToUV takes its mesh from a skinned renderer and SkinVert from a mesh filter. Each is
    // tried with its own source and with the other one.
    struct Case {
        const char* name;
        bool skinned, filter, vertToUV;
        bool baked;
    } cases[] = {
        {"VertToUV on a skinned renderer", true, false, true, true},
        {"VertToUV without a skinned renderer", false, true, true, false},
        {"SkinVert on a mesh filter", false, true, false, true},
        {"SkinVert with only a skinned renderer", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Baked");
        Mesh* m = makeMesh();
        // The mesh is assigned before the baking component is added, so it is there whenever that
        // component first looks for it.
        if (c.skinned) go->AddComponent<SkinnedMeshRenderer>()->set_sharedMesh(m);
        if (c.filter) go->AddComponent<MeshFilter>()->set_sharedMesh(m);
        if (c.vertToUV)
            go->AddComponent<VertToUV>();
        else
            go->AddComponent<SkinVert>();
        player.Frame(1.0 / 60);
        if (!c.baked) {
            EXPECT_TRUE(m->uv2().empty());
            continue;
        }
        ASSERT_EQ(m->uv2().size(), 2u);
        // Vertex (4, 5, 6) is split over two channels: x and y go to uv2, z goes to uv3 with 0 as
        // the second value.
        EXPECT_EQ(m->uv2()[1], Vector2(4, 5));
        EXPECT_EQ(m->uv3()[1], Vector2(6, 0));
    }
}

}  // namespace
