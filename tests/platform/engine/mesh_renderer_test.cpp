// Mesh renderers: own and shared materials, bounds, visibility from the
// cameras; the video player's state; the camera's depth texture mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/player.h"
#include "platform/engine/transform.h"
#include "platform/engine/video_player.h"

using namespace engine;

namespace {

// Places renderers and cameras in a scene, runs frames and checks materials, bounds and
// visibility. Visibility messages from the recorder components gather in one static list, in the
// order they were sent, which lets a test compare the whole history of changes. That list outlives
// a test, so the fixture clears it first. The video player and depth mode tests need none of this
// and make their own Player.
std::vector<std::string>& Seen() {
    static std::vector<std::string> v;
    return v;
}
// Prefixes each message with its object's name, so that entries from several objects could be told
// apart in the shared list.
class VisibilityRecorder : public GameBehaviour {
public:
    void OnBecameVisible() override { Seen().push_back(gameObject()->name() + ".Visible"); }
    void OnBecameInvisible() override { Seen().push_back(gameObject()->name() + ".Invisible"); }
};

class MeshRendererTest : public ::testing::Test {
protected:
    MeshRendererTest() {
        Seen().clear();
        // The aspect of 800 to 600 sets how far the cameras see sideways; the orthographic test
        // computes its edge from it.
        player.screen().width = 800;
        player.screen().height = 600;
        shader = Shader::Register("Standard");
    }
    MeshRenderer* Make(const char* name, Vector3 at) {
        auto* go = GameObject::Create(name);
        go->transform()->set_position(at);
        go->AddComponent<VisibilityRecorder>();
        return go->AddComponent<MeshRenderer>();
    }
    // Leaves the transform at its default, which the positions in the visibility tests rely on.
    Camera* MakeCamera() {
        auto* go = GameObject::Create("Camera");
        return go->AddComponent<Camera>();
    }
    Player player;
    Shader* shader = nullptr;
};

}  // namespace

TEST_F(MeshRendererTest, MaterialIsAnInstanceOfItsOwnSharedStaysShared) {
    Material* shared = Material::Create(shader);
    shared->set_name("Fur");
    MeshRenderer* a = Make("A", {});
    MeshRenderer* b = Make("B", {});
    a->set_sharedMaterial(shared);
    b->set_sharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    // The first call to material copies the shared material and puts the copy in its place on this
    // renderer; later calls return that same copy. B still refers to the original, so painting the
    // copy red leaves B white.
    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Fur (Instance)");
    EXPECT_EQ(a->material(), own) << "the instance is made once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the renderer now draws with its instance";
    own->set_color(Color::red());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::white());
    // The instance goes with its renderer; an assigned material does not.
    Ref<Material> ownRef = own;
    Destroy(a->gameObject());
    // Setting a material assigns it as it is and makes no copy, so shared does not belong to B and
    // outlives it.
    b->set_material(shared);
    Destroy(b->gameObject());
    // The checks on what was destroyed come after a frame has run.
    player.Frame(0.02);
    EXPECT_FALSE(ownRef);
    EXPECT_TRUE(shared->IsAlive());
    // No material: nothing to copy.
    EXPECT_EQ(Make("C", {})->material(), nullptr);
}

TEST_F(MeshRendererTest, BoundsAreTheTransformedLocalBox) {
    MeshRenderer* r = Make("A", {1, 2, 3});
    // The local box is one unit on each side, so the scale itself is the expected size.
    r->transform()->set_localScale({2, 4, 6});
    Bounds b = r->bounds();
    EXPECT_TRUE(b.center == Vector3(1, 2, 3));
    EXPECT_TRUE(b.size() == Vector3(2, 4, 6));
    r->transform()->set_localScale({1, 1, 1});
    // The bounds stay aligned to the world axes. A unit box turned by 45 degrees is cos 45 + sin
    // 45 wide, about 1.414.
    r->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(r->bounds().size().x, std::sqrt(2.0f), 1e-5);
}

TEST_F(MeshRendererTest, VisibilityFollowsTheCamerasFrusta) {
    Camera* cam = MakeCamera();  // at the origin, looking along +z
    MeshRenderer* r = Make("Pet", {0, 0, 10});
    player.Frame(0.02);
    EXPECT_TRUE(r->isVisible());
    struct Case {
        const char* name;
        Vector3 at;
        bool visible;
    } cases[] = {
        {"behind the camera", {0, 0, -10}, false},
        {"straight ahead", {0, 0, 10}, true},
        {"far off to the side", {100, 0, 10}, false},
        // Its edge pokes into the view.
        {"just inside the edge", {0, 10 * std::tan(30 * Mathf::Deg2Rad) + 0.4f, 10}, true},
        {"beyond the far plane", {0, 0, 1001}, false},
    };
    // The order of the cases matters, because a message is sent only on a change. Starting
    // visible, the five cases flip the state each time, which gives six messages with the one from
    // the first frame. For the edge case, the centre is at 5.77 + 0.4 = 6.17 and the box reaches
    // down to 5.67, inside the edge at 5.77.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r->transform()->set_position(c.at);
        player.Frame(0.02);
        EXPECT_EQ(r->isVisible(), c.visible);
    }
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Pet.Visible", "Pet.Invisible", "Pet.Visible", "Pet.Invisible",
                                                 "Pet.Visible", "Pet.Invisible"}));
    // Disabled renderer, camera off, culled layer: invisible.
    Seen().clear();
    r->transform()->set_position({0, 0, 10});
    player.Frame(0.02);
    r->set_enabled(false);
    player.Frame(0.02);
    r->set_enabled(true);
    // Switched off before the next frame runs, so the renderer that was just enabled is not seen
    // and sends no message.
    cam->set_enabled(false);
    player.Frame(0.02);
    cam->set_enabled(true);
    // The mask has every bit but 9. It is set together with the layer before the frame, so the
    // object stays invisible throughout and the list holds only two entries.
    cam->set_cullingMask(~(1 << 9));
    r->gameObject()->set_layer(9);
    player.Frame(0.02);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Pet.Visible", "Pet.Invisible"}));
    EXPECT_FALSE(r->isVisible());
}

TEST_F(MeshRendererTest, OrthographicCamerasSeeTheirBox) {
    Camera* cam = MakeCamera();
    cam->set_orthographic(true);
    // The size is half the height of the view. At 5.4 the box reaches down to 4.9 and is seen; at
    // 5.6 it ends at 5.1 and is not. Sideways the half width is 5 * 800 / 600, about 6.67, and the
    // box starts at about 6.57.
    cam->set_orthographicSize(5);
    MeshRenderer* r = Make("Pet", {0, 5.4f, 10});
    player.Frame(0.02);
    EXPECT_TRUE(r->isVisible());
    r->transform()->set_position({0, 5.6f, 10});
    player.Frame(0.02);
    EXPECT_FALSE(r->isVisible());
    r->transform()->set_position({800.0f / 600.0f * 5 + 0.4f, 0, 10});
    player.Frame(0.02);
    EXPECT_TRUE(r->isVisible());
}

TEST(VideoPlayerTest, PlayPauseStop) {
    Player player;
    auto* v = GameObject::Create("Screen")->AddComponent<VideoPlayer>();
    EXPECT_FALSE(v->isPlaying());
    v->Pause();
    EXPECT_FALSE(v->isPaused()) << "a stopped video stays stopped";
    v->Play();
    EXPECT_TRUE(v->isPlaying());
    v->Pause();
    EXPECT_TRUE(v->isPaused());
    EXPECT_FALSE(v->isPlaying());
    // Playing again from a pause, so that Stop is tested on a running video; it must clear both
    // states.
    v->Play();
    v->Stop();
    EXPECT_FALSE(v->isPlaying() || v->isPaused());
}

TEST(CameraDepthModeTest, DefaultsToNone) {
    Player player;
    auto* c = GameObject::Create("Cam")->AddComponent<Camera>();
    EXPECT_EQ(c->depthTextureMode(), DepthTextureMode::None);
    c->set_depthTextureMode(DepthTextureMode::Depth);
    EXPECT_EQ(c->depthTextureMode(), DepthTextureMode::Depth);
}
