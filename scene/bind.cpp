// Script bindings of the scene folder.
#include "scene/bind.h"

#include <memory>

#include "platform/engine/camera.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_classes.h"
#include "platform/engine/physics/primitive.h"
#include "platform/engine/rigidbody.h"
#include "platform/engine/transform.h"
#include "platform/engine/video_player.h"
#include "platform/script/class.h"
#include "platform/script/ui_core_bindings.h"
#include "platform/script/value.h"
#include "scene/cam_tool.h"
#include "scene/camera_depth.h"
#include "scene/camera_zone.h"
#include "scene/change_color_self.h"
#include "scene/collider_agent.h"
#include "scene/dont_destroy_on_load.h"
#include "scene/pan_camera.h"
#include "scene/rotate_self.h"
#include "scene/touch_hand.h"
#include "scene/video_player_optatime.h"

namespace scene {

namespace {

using engine::Vector3;

// Copies the hit to the heap under a shared_ptr, because the h of each Raycast binding below is a
// local that dies when the call returns, while a script may keep the result.
script::Value HitValue(const engine::RaycastHit& h) {
    return script::Value(script::MakeHandle(std::make_shared<engine::RaycastHit>(h)));
}

// Value types that the physics and camera bindings exchange with scripts. The getters written as
// lambdas return by value, so a script that changes one component of a vector it has read must
// assign the whole vector back.
void BindGeometry() {
    using engine::Plane;
    using engine::Ray;
    // Assigning direction normalises it: (0, 0, 5) is stored as (0, 0, 1). origin is stored
    // unchanged.
    script::Class<Ray>("Ray")
        .Constructor([](Vector3 origin, Vector3 direction) { return std::make_shared<Ray>(origin, direction); })
        .Property("origin", [](const Ray& r) { return r.origin; }, [](Ray& r, Vector3 v) { r.origin = v; })
        .Property("direction", [](const Ray& r) { return r.direction; },
                  [](Ray& r, Vector3 v) { r.direction = v.normalized(); })
        .Method("GetPoint", &Ray::GetPoint);
    // The second argument picks the constructor: a number is the plane's distance term, a vector
    // is a point. normal and distance have no setter, so a script makes a new Plane to change one.
    script::Class<Plane>("Plane")
        .Constructor([](Vector3 normal, float d) { return std::make_shared<Plane>(normal, d); })
        .Constructor([](Vector3 normal, Vector3 point) { return std::make_shared<Plane>(normal, point); })
        .Property("normal", [](const Plane& p) { return p.normal; })
        .Property("distance", [](const Plane& p) { return p.distance; })
        .Method("GetDistanceToPoint", &Plane::GetDistanceToPoint)
        // local hit, enter = plane:Raycast(ray)
        .Method("Raycast", [](const Plane& p, const Ray& r, float& enter) { return p.Raycast(r, enter); });
    // No constructor and no setters: scripts read boxes that the engine made, such as the bounds
    // of a Collider or MeshRenderer.
    script::Class<engine::Bounds>("Bounds")
        .Property("center", [](const engine::Bounds& b) { return b.center; })
        .Property("extents", [](const engine::Bounds& b) { return b.extents; })
        .Property("size", [](const engine::Bounds& b) { return b.size(); })
        .Property("min", [](const engine::Bounds& b) { return b.min(); })
        .Property("max", [](const engine::Bounds& b) { return b.max(); })
        .Method("Contains", &engine::Bounds::Contains);
}

// Binds the 3D and 2D collider types, the contact records and the ray query. Collider comes before
// the 3D kinds that name it as their base, and Collider2D before the 2D ones; a new kind belongs
// after its base.
void BindPhysics() {
    using namespace engine;
    // Getters only. transform and rigidbody are worked out by calls on the hit, while collider is
    // asked for its pointer again on each read.
    script::Class<RaycastHit>("RaycastHit")
        .Property("point", [](const RaycastHit& h) { return h.point; })
        .Property("normal", [](const RaycastHit& h) { return h.normal; })
        .Property("distance", [](const RaycastHit& h) { return h.distance; })
        .Property("collider", [](const RaycastHit& h) { return h.collider.get(); })
        .Property("transform", [](const RaycastHit& h) { return h.transform(); })
        .Property("rigidbody", [](const RaycastHit& h) { return h.rigidbody(); });
    // Holds what the 3D shapes have in common, so each shape below adds only its own members.
    script::Class<Collider, Behaviour>("Collider")
        .Property("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger)
        .Property("attachedRigidbody", &Collider::attachedRigidbody)
        .Property("bounds", &Collider::bounds)
        .Method("ClosestPoint", &Collider::ClosestPoint);
    script::Class<BoxCollider, Collider>("BoxCollider")
        .Property("center", &BoxCollider::center, &BoxCollider::set_center)
        .Property("size", &BoxCollider::size, &BoxCollider::set_size);
    script::Class<SphereCollider, Collider>("SphereCollider")
        .Property("center", &SphereCollider::center, &SphereCollider::set_center)
        .Property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
    script::Class<CapsuleCollider, Collider>("CapsuleCollider")
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::set_center)
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
    script::Enum<CollisionFlags>("CollisionFlags")
        .Value("None", CollisionFlags::None)
        .Value("Sides", CollisionFlags::Sides)
        .Value("Above", CollisionFlags::Above)
        .Value("Below", CollisionFlags::Below);
    // The shape can be changed from a script, but isGrounded and collisionFlags are getters only:
    // a script moves the controller through Move and can then read them.
    script::Class<CharacterController, Collider>("CharacterController")
        .Property("center", &CharacterController::center, &CharacterController::set_center)
        .Property("radius", &CharacterController::radius, &CharacterController::set_radius)
        .Property("height", &CharacterController::height, &CharacterController::set_height)
        .Property("isGrounded", &CharacterController::isGrounded)
        .Property("collisionFlags", &CharacterController::collisionFlags)
        .Method("Move", &CharacterController::Move);
    // get() turns each stored handle into a plain pointer at the time of the read, not when the
    // class is bound. Scripts cannot write to the record.
    script::Class<Collision>("Collision")
        .Property("collider", [](const Collision& c) { return c.collider.get(); })
        .Property("rigidbody", [](const Collision& c) { return c.rigidbody.get(); })
        .Property("gameObject", [](const Collision& c) { return c.gameObject.get(); })
        .Property("transform", [](const Collision& c) { return c.transform.get(); });
    // Same pattern as Collision, with the contact's geometry added: point, normal, moveDirection
    // and moveLength are copied out on each read.
    script::Class<ControllerColliderHit>("ControllerColliderHit")
        .Property("controller", [](const ControllerColliderHit& h) { return h.controller.get(); })
        .Property("collider", [](const ControllerColliderHit& h) { return h.collider.get(); })
        .Property("gameObject", [](const ControllerColliderHit& h) { return h.gameObject.get(); })
        .Property("transform", [](const ControllerColliderHit& h) { return h.transform.get(); })
        .Property("rigidbody", [](const ControllerColliderHit& h) { return h.rigidbody.get(); })
        .Property("point", [](const ControllerColliderHit& h) { return h.point; })
        .Property("normal", [](const ControllerColliderHit& h) { return h.normal; })
        .Property("moveDirection", [](const ControllerColliderHit& h) { return h.moveDirection; })
        .Property("moveLength", [](const ControllerColliderHit& h) { return h.moveLength; });
    // Derives from Behaviour and not from Collider, so a 2D shape is no Collider to a script and
    // isTrigger has to be bound a second time here.
    script::Class<Collider2D, Behaviour>("Collider2D")
        .Property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
        .Property("offset", &Collider2D::offset, &Collider2D::set_offset)
        .Method("OverlapPoint", &Collider2D::OverlapPoint);
    script::Class<BoxCollider2D, Collider2D>("BoxCollider2D")
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);
    script::Class<CircleCollider2D, Collider2D>("CircleCollider2D")
        .Property("radius", &CircleCollider2D::radius, &CircleCollider2D::set_radius);

    // local hit, info = Physics.Raycast(ray[, maxDistance[, layerMask]])
    struct PhysicsTag {};
    // PhysicsTag is an empty type that only gives the static functions a class to hang on; no
    // constructor is bound for it. The three Raycast forms differ in argument count: the ray
    // alone, the ray with a distance, and those two with a layer mask. A script that wants a mask
    // therefore has to give a distance as well.
    script::Class<PhysicsTag>("Physics")
        .Constant("DefaultRaycastLayers", Physics::DefaultRaycastLayers)
        .Constant("AllLayers", Physics::AllLayers)
        .StaticMethod("Raycast",
                      [](const Ray& r, script::Value& hit) {
                          // hit is written only when the ray strikes something. On a miss it keeps
                          // the value it came in with, so a script must test the first result
                          // before it uses the second.
                          RaycastHit h;
                          bool ok = Physics::Raycast(r, h);
                          if (ok) hit = HitValue(h);
                          return ok;
                      })
        .StaticMethod("Raycast",
                      [](const Ray& r, float maxDistance, script::Value& hit) {
                          RaycastHit h;
                          bool ok = Physics::Raycast(r, h, maxDistance);
                          if (ok) hit = HitValue(h);
                          return ok;
                      })
        .StaticMethod("Raycast", [](const Ray& r, float maxDistance, int layerMask, script::Value& hit) {
            // The only form that takes a mask from the script; the two above leave it to the
            // default of Physics::Raycast.
            RaycastHit h;
            bool ok = Physics::Raycast(r, h, maxDistance, layerMask);
            if (ok) hit = HitValue(h);
            return ok;
        });
}

void BindSceneEngine() {
    using namespace engine;
    script::Enum<DepthTextureMode>("DepthTextureMode")
        .Value("None", DepthTextureMode::None)
        .Value("Depth", DepthTextureMode::Depth)
        .Value("DepthNormals", DepthTextureMode::DepthNormals)
        .Value("MotionVectors", DepthTextureMode::MotionVectors);
    // Both ray methods take a Vector3 but use x and y only: (100, 200, 5) and (100, 200, 0) give
    // the same ray.
    script::Class<Camera, Behaviour>("Camera")
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::set_backgroundColor)
        .Property("depthTextureMode", &Camera::depthTextureMode, &Camera::set_depthTextureMode)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::set_nearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::set_farClipPlane)
        .Property("cullingMask", &Camera::cullingMask, &Camera::set_cullingMask)
        .Method("ScreenPointToRay", [](const Camera& c, Vector3 p) { return c.ScreenPointToRay({p.x, p.y}); })
        .Method("ViewportPointToRay", [](const Camera& c, Vector3 p) { return c.ViewportPointToRay({p.x, p.y}); });
    // LookAt is bound through lambdas because it is overloaded, and a bare member pointer would
    // not say which overload is meant. Scripts reach a form by what they pass: a Transform, a
    // point, or a point with an up vector.
    script::Class<Transform, Component>("Transform")
        .Method("LookAt", [](Transform& t, Transform* target) { t.LookAt(target); })
        .Method("LookAt", [](Transform& t, Vector3 p) { t.LookAt(p); })
        .Method("LookAt", [](Transform& t, Vector3 p, Vector3 up) { t.LookAt(p, up); })
        .Method("InverseTransformVector", &Transform::InverseTransformVector)
        .Method("TransformVector", &Transform::TransformVector);
    script::Enum<PrimitiveType>("PrimitiveType")
        .Value("Sphere", PrimitiveType::Sphere)
        .Value("Capsule", PrimitiveType::Capsule)
        .Value("Cylinder", PrimitiveType::Cylinder)
        .Value("Cube", PrimitiveType::Cube)
        .Value("Plane", PrimitiveType::Plane)
        .Value("Quad", PrimitiveType::Quad);
    // The same function that scene::MakeCubePrimitive calls with PrimitiveType::Cube, so a change
    // to it reaches both script-made cubes and the path demo's board.
    script::Class<GameObject, Object>("GameObject").StaticMethod("CreatePrimitive", &CreatePrimitive);
    script::Class<MeshRenderer, Renderer>("MeshRenderer")
        .Property("bounds", &MeshRenderer::bounds)
        .Property("isVisible", &MeshRenderer::isVisible);
    // The url getter returns a copy, and the setter moves its own string into the player.
    // isPlaying and isPaused are getters only: a script changes playback through Play, Pause and
    // Stop.
    script::Class<VideoPlayer, Behaviour>("VideoPlayer")
        .Property("url", [](const VideoPlayer& v) { return v.url(); }, [](VideoPlayer& v, std::string u) { v.set_url(std::move(u)); })
        .Property("isLooping", &VideoPlayer::isLooping, &VideoPlayer::set_isLooping)
        .Property("isPlaying", &VideoPlayer::isPlaying)
        .Property("isPaused", &VideoPlayer::isPaused)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}

// Template fields: the public fields of each component, as scenes and
// prefabs set them (the script registration below adds what scripts see).
void RegisterSceneClasses() {
    // The strings are the keys by which scene and prefab data find a class or a field. A C++
    // member can be renamed while its string stays the same; changing a string cuts the link to
    // existing data.
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<PanCamera>("PanCamera").Field("canMove", &PanCamera::canMove);
    r.RegisterComponent<CameraZone>("CameraZone")
        .Field("Zone", &CameraZone::Zone)
        .Field("camera", &CameraZone::camera)
        .Field("Enabled", &CameraZone::Enabled)
        .Field("Reset", &CameraZone::Reset);
    // CamTool is registered here but has no class in BindSceneComponents; the same holds for
    // CameraDepth, the collider agents, ChangeColorSelf, DontDestroyOnLoad and
    // VideoPlayerOptatime.
    r.RegisterComponent<CamTool>("CamTool")
        .Field("dis", &CamTool::dis)
        .Field("rota", &CamTool::rota)
        .Field("target", &CamTool::target);
    r.RegisterComponent<CameraDepth>("CameraDepth");
    r.RegisterComponent<TouchHand>("TouchHand")
        .Field("handPrefab", &TouchHand::handPrefab)
        .Field("touchMode", &TouchHand::touchMode)
        .Field("defaultDistance", &TouchHand::defaultDistance)
        .Field("rayDeltaDistance", &TouchHand::rayDeltaDistance)
        .Field("smoothTime", &TouchHand::smoothTime)
        .Field("mainCamera", &TouchHand::mainCamera)
        .Field("dogLayer", &TouchHand::dogLayer);
    r.RegisterComponent<ColliderAgent>("ColliderAgent");
    r.RegisterComponent<ColliderAgent2D>("ColliderAgent2D");
    r.RegisterComponent<RotateSelf>("RotateSelf").Field("speed", &RotateSelf::speed).Field("pause", &RotateSelf::pause);
    r.RegisterComponent<ChangeColorSelf>("ChangeColorSelf").Field("maiColor", &ChangeColorSelf::maiColor);
    r.RegisterComponent<DontDestroyOnLoad>("DontDestroyOnLoad");
    r.RegisterComponent<VideoPlayerOptatime>("VideoPlayerOptatime").Field("videoPlayer", &VideoPlayerOptatime::videoPlayer);
}

// Exposes the components that scripts drive. Where a field is also registered in
// RegisterSceneClasses, both tables name the same member, so a rename or removal has to be made in
// both.
void BindSceneComponents() {
    using engine::GameBehaviour;
    // Engine objects keep one script object each, so == compares identity.
    script::Class<PanCamera, GameBehaviour>("PanCamera")
        .Method("FixedUpdate", [](PanCamera& p) { p.FixedUpdate(); })
        .Method("SetCameraPosition", &PanCamera::SetCameraPosition)
        .Field("ray", &PanCamera::ray)
        .Field("canMove", &PanCamera::canMove);
    // Only the action is offered here; Zone, camera, Enabled and Reset are named in
    // RegisterSceneClasses alone.
    script::Class<CameraZone, GameBehaviour>("CameraZone").Method("MoveCamera", &CameraZone::MoveCamera);
    script::Enum<TouchMode>("TouchMode").Value("On", TouchMode::On).Value("Off", TouchMode::Off);
    script::Class<TouchHand, GameBehaviour>("TouchHand")
        .Method("SetTouchActive", &TouchHand::SetTouchActive)
        .Field("handPrefab", &TouchHand::handPrefab)
        .Field("touchMode", &TouchHand::touchMode)
        .Field("defaultDistance", &TouchHand::defaultDistance)
        .Field("rayDeltaDistance", &TouchHand::rayDeltaDistance)
        .Field("smoothTime", &TouchHand::smoothTime)
        .Field("mainCamera", &TouchHand::mainCamera)
        .Field("dogLayer", &TouchHand::dogLayer);
    script::Class<RotateSelf, GameBehaviour>("RotateSelf")
        .Method("ResetEuler", &RotateSelf::ResetEuler)
        .Field("speed", &RotateSelf::speed)
        .Field("pause", &RotateSelf::pause);
}

}  // namespace

void RegisterSceneBindings() {
    // Makes a repeated call do nothing: once "scene" has been registered, the function returns
    // here.
    if (!script::Registry::Global().FirstTime("scene")) return;
    // The core bindings go first because classes bound below name Object, Component, Behaviour and
    // Renderer as bases, and none of the Bind functions here binds those.
    script::RegisterUICoreBindings();
    engine::RegisterPhysicsClasses();
    BindGeometry();
    BindPhysics();
    BindSceneEngine();
    BindSceneComponents();
    // After the script side: the file readers of references (handPrefab,
    // camera, ...) replace the script links of the same names.
    RegisterSceneClasses();
}

}  // namespace scene
