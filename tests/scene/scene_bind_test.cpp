// The scene folder's bindings: what scripts see, and the template fields.
#include <gtest/gtest.h>

#include "platform/base/json.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/scene.h"
#include "platform/script/runtime.h"
#include "scene/bind.h"
#include "scene/camera_zone.h"
#include "scene/rotate_self.h"
#include "scene/touch_hand.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Checks the scene components from two sides: a Lua script that creates and drives them, and a
// JSON template whose fields the scene loader fills in. The constructor registers the scene
// bindings first, then binds the classes and starts the runtime, so both tests begin with the
// component classes known. Results are read back through the C++ objects or as values returned by
// the script.
class SceneBindTest : public scenetest::SceneTest {
protected:
    SceneBindTest() {
        scene::RegisterSceneBindings();
        rt.BindClasses();
        rt.Start();
    }
    script::Runtime rt;
};

}  // namespace

TEST_F(SceneBindTest, ScriptsRaycastAndDriveTheComponents) {
    // The camera looks along +Z from z = -10, so the ray through (400, 300), the middle of the
    // screen, runs straight to the cube.
    MakeCamera({0, 0, -10}, {});
    // The cube is centred on z = 5 with sides of 1, so its near face is at 4.5 and the hit
    // distance is 4.5 + 10 = 14.5. Plane:Raycast returns two values: a ray going down from height
    // 10 gives true and 10, and one going up gives false and -10, the plane being behind it. The
    // script calls pan:FixedUpdate itself so that pan.ray is filled in before its direction is
    // checked.
    auto r = rt.DoString(
        "local cube = GameObject.CreatePrimitive(PrimitiveType.Cube)\n"
        "cube.transform.position = Vector3(0, 0, 5)\n"
        "local ray = Camera.main:ScreenPointToRay(Vector3(400, 300, 0))\n"
        "local ok, hit = Physics.Raycast(ray, 100, Physics.DefaultRaycastLayers)\n"
        "assert(ok and hit.collider.gameObject == cube, 'hit the cube')\n"
        "assert(math.abs(hit.distance - 14.5) < 1e-4)\n"
        "local miss = Physics.Raycast(Ray(Vector3(0, 50, 0), Vector3(0, 1, 0)))\n"
        "assert(miss == false)\n"
        "local front, enter = Plane(Vector3(0, 1, 0), 0):Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0)))\n"
        "assert(front and math.abs(enter - 10) < 1e-5)\n"
        "local away, behind = Plane(Vector3(0, 1, 0), 0):Raycast(Ray(Vector3(0, 10, 0), Vector3(0, 1, 0)))\n"
        "assert(not away and math.abs(behind + 10) < 1e-5)\n"
        "local spin = cube:AddComponent('RotateSelf')\n"
        "spin.speed = 7; spin.pause = true\n"
        "assert(spin == cube:GetComponent('RotateSelf'))\n"
        "spin:ResetEuler()\n"
        "local pan = Camera.main.gameObject:AddComponent('PanCamera')\n"
        "pan.canMove = true\n"
        "pan:FixedUpdate()\n"
        "assert(pan.ray.direction.z > 0)\n"
        "pan:SetCameraPosition(Vector3(1, 2, 3))\n"
        "local hand = GameObject.New('TouchHand'):AddComponent('TouchHand')\n"
        "hand.handPrefab = GameObject.New('Hand')\n"
        "hand:SetTouchActive(TouchMode.Off)\n"
        "assert(hand.touchMode == TouchMode.Off and not hand.handPrefab.activeSelf)\n"
        "Camera.main.depthTextureMode = DepthTextureMode.Depth\n"
        "local video = cube:AddComponent('engine.VideoPlayer')\n"
        "video:Play()\n"
        "assert(video.isPlaying)\n"
        "cube.transform:LookAt(Vector3(0, 0, 100))\n"
        "return spin.speed, Camera.main.transform.position.x\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ToDouble(), 7);
    // The x passed to SetCameraPosition, read back from the main camera's transform, which shows
    // that the pan moved the camera it sits on.
    EXPECT_EQ(r[1].ToDouble(), 1);
    // The mode was set from the script; reading it here shows that the write reached the C++
    // camera.
    EXPECT_EQ(engine::Camera::main()->depthTextureMode(), engine::DepthTextureMode::Depth);
}

TEST_F(SceneBindTest, TemplatesSetTheComponentsFields) {
    // The components on Rig refer to Cam and Hand, which the template lists further down as
    // children. References therefore have to resolve to objects that come later in the same text.
    const char* kRig = R"({
      "name": "Rig",
      "components": [
        {"type": "engine.BoxCollider", "fields": {"isTrigger": true, "size": [2, 3, 4], "center": [0, 1, 0]}},
        {"type": "CameraZone", "fields": {"Zone": [10, 5, 20], "Enabled": true, "Reset": true,
            "camera": {"ref": "Cam", "component": "engine.Camera"}}},
        {"type": "RotateSelf", "fields": {"speed": 2.5, "pause": true}},
        {"type": "TouchHand", "fields": {"touchMode": 1, "defaultDistance": 3, "rayDeltaDistance": 20,
            "smoothTime": 0.2, "dogLayer": 256, "handPrefab": {"ref": "Hand"}}},
        {"type": "ChangeColorSelf", "fields": {"maiColor": [0, 1, 0, 1]}}
      ],
      "children": [
        {"name": "Cam", "components": [{"type": "engine.Camera"}]},
        {"name": "Hand"}
      ]
    })";
    engine::GameObject* rig =
        player.scenes().BuildObject(base::ParseOrderedJson(kRig), nullptr, nullptr, "rig.prefab");
    // An ASSERT, since everything below goes through rig.
    ASSERT_NE(rig, nullptr);
    auto* box = rig->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_TRUE(box->size() == engine::Vector3(2, 3, 4));
    auto* zone = rig->GetComponent<CameraZone>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->Zone == engine::Vector3(10, 5, 20));
    EXPECT_TRUE(zone->Enabled && zone->Reset);
    // This reference names a component, so the field receives the Camera on the child and not the
    // child itself. The handPrefab reference names none and is expected to give the GameObject.
    EXPECT_EQ(zone->camera.get(), rig->transform()->Find("Cam")->GetComponent<engine::Camera>());
    auto* spin = rig->GetComponent<RotateSelf>();
    EXPECT_FLOAT_EQ(spin->speed, 2.5f);
    EXPECT_TRUE(spin->pause);
    auto* hand = rig->GetComponent<TouchHand>();
    // The template gives the enum as a plain number, and 1 must arrive as Off.
    EXPECT_EQ(hand->touchMode, TouchMode::Off);
    EXPECT_FLOAT_EQ(hand->rayDeltaDistance, 20);
    EXPECT_EQ(hand->dogLayer, 256);
    EXPECT_EQ(hand->handPrefab.get(), rig->transform()->Find("Hand")->gameObject());
}
