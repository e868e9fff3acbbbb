// Engine types the bound members of the system take or return, with the
// members scripts use on them. Vector2/3/4, Quaternion, Color and Rect are
// the base scripts' value types (lua/value_types.lua).
#include "platform/engine/application.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/render/screen_renderer.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/script/class.h"
#include "platform/script/looper.h"

namespace script {

using namespace engine;

// Declares the engine classes, enums and static services that scripts can reach, each as a chain
// of named members on a Class or Enum builder. Bases are declared ahead of the classes that derive
// from them, and the local tag structs give services without instances a C++ type to register
// under. Lambdas adapt a signature, fill in an argument or pick an overload, while other members
// are bound by pointer. hooks::EnsureEngineBindings calls this when an engine object turns up that
// has no class yet.
void RegisterEngineBindings() {
    // The key makes a repeated call return before it declares anything. That matters because
    // ClassInfo::AddMethod appends overloads without looking for duplicates.
    if (!Registry::Global().FirstTime("engine")) return;

    // Root of the engine classes, at depth 0 for Registry::DynamicClassOf. Destroy is bound twice,
    // with and without a delay, and the argument count and types decide between the two.
    Class<Object>("Object")
        .Property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string n) { o.set_name(std::move(n)); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Method("ToString", [](const Object& o) { return o.ToString(); })
        .StaticMethod("Destroy", [](Object* o) { engine::Destroy(o); })
        .StaticMethod("Destroy", [](Object* o, float t) { engine::Destroy(o, t); })
        .StaticMethod("DestroyImmediate", [](Object* o) { engine::DestroyImmediate(o); })
        .StaticMethod("DontDestroyOnLoad", [](Object* o) { engine::DontDestroyOnLoad(o); })
        .StaticMethod("Instantiate", [](Object* o) { return engine::Instantiate(o); });

    // These properties have no setter, and ClassInfo::Set answers a write to such a property with
    // a "read-only" exception. The tag can be changed through GameObject, which does bind a
    // setter.
    Class<Component, Object>("Component")
        .Property("gameObject", [](const Component& c) { return c.gameObject(); })
        .Property("transform", [](const Component& c) { return c.transform(); })
        .Property("tag", [](const Component& c) { return c.tag(); })
        .Method("GetComponent", [](const Component& c, std::string_view name) {
            // A component with no game object yields null instead of dereferencing a null pointer.
            return c.gameObject() ? c.gameObject()->GetComponent(name) : nullptr;
        });
    // Scripts can switch enabled, but isActiveAndEnabled is bound for reading alone.
    Class<Behaviour, Component>("Behaviour")
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", [](const Behaviour& b) { return b.isActiveAndEnabled(); });
    // Adds no members, but gives the chain a level of its own: Object 0, Component 1, Behaviour 2,
    // GameBehaviour 3. An object of an unregistered type derived from it therefore resolves here
    // and not to Behaviour.
    Class<GameBehaviour, Behaviour>("GameBehaviour");

    // Both New overloads go through GameObject::Create, one without a name and one with.
    // GetComponent and AddComponent take the component class by name, since scripts have no C++
    // type to pass.
    Class<GameObject, Object>("GameObject")
        .StaticMethod("New", []() { return GameObject::Create(); })
        .StaticMethod("New", [](std::string name) { return GameObject::Create(std::move(name)); })
        .StaticMethod("Find", [](std::string_view name) { return GameObject::Find(name); })
        .StaticMethod("FindWithTag", [](std::string_view tag) { return GameObject::FindWithTag(tag); })
        .Method("SetActive", &GameObject::SetActive)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("transform", &GameObject::transform)
        .Property("tag", [](const GameObject& g) { return g.tag(); }, [](GameObject& g, std::string t) { g.set_tag(std::move(t)); })
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Method("GetComponent", [](const GameObject& g, std::string_view name) { return g.GetComponent(name); })
        .Method("AddComponent", [](GameObject& g, std::string_view name) { return g.AddComponent(name); });

    // Assigning parent and calling SetParent with one argument both pass true for the flag, so
    // they act the same. Only the two-argument SetParent lets a script pass false.
    Class<Transform, Component>("Transform")
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p, true); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", [](const Transform& t, std::string_view path) { return t.Find(path); })
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p, true); })
        .Method("SetParent", [](Transform& t, Transform* p, bool stays) { t.SetParent(p, stays); })
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles);

    Class<Asset, Object>("Asset").Property("bytes", [](const Asset& a) { return a.bytes(); });
    // The bytes property is declared again for this class. FindProperty starts at the most derived
    // class, so a lookup on a TextAsset stops here and does not reach the entry on Asset.
    Class<TextAsset, Asset>("TextAsset")
        .Property("text", [](const TextAsset& a) { return a.text(); })
        .Property("bytes", [](const TextAsset& a) { return a.bytes(); });

    // Width and height are given to New and have no setter here, so scripts choose a size when
    // they create the texture.
    Class<Texture2D, Object>("Texture2D")
        .StaticMethod("New", [](int w, int h) { return Texture2D::Create(w, h); })
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method("EncodeToPNG", &Texture2D::EncodeToPNG);

    // The base is Object and not Texture2D, so lookups along the base chain do not find GetPixel,
    // SetPixel or EncodeToPNG on a render texture. The active property is static: it is read and
    // written on the class, not on one instance.
    Class<RenderTexture, Object>("RenderTexture")
        .StaticMethod("New", [](int w, int h, int depth) { return RenderTexture::Create(w, h, depth); })
        .StaticProperty("active", &RenderTexture::active, &RenderTexture::set_active)
        .Property("width", &RenderTexture::width)
        .Property("height", &RenderTexture::height)
        .Method("Release", &RenderTexture::Release);
    // Each service needs a tag type of its own because the registry also indexes classes by type.
    // Two names declared on one type would leave the type lookup with the later one.
    struct ScreenCaptureTag {};
    Class<ScreenCaptureTag>("ScreenCapture")
        .StaticMethod("CaptureScreenshot", [](const std::string& name) { ScreenCapture::CaptureScreenshot(name); });

    struct DebugTag {};
    // Taking a Value lets one overload accept whatever a script passes; ToString turns it into the
    // text that is logged.
    Class<DebugTag>("Debug")
        .StaticMethod("Log", [](const Value& v) { Debug::Log(v.ToString()); })
        .StaticMethod("LogWarning", [](const Value& v) { Debug::LogWarning(v.ToString()); })
        .StaticMethod("LogError", [](const Value& v) { Debug::LogError(v.ToString()); });

    // Each script name is tied to the C++ enumerator, so the numbers stay defined in one place,
    // the engine's header.
    Enum<RuntimePlatform>("RuntimePlatform")
        .Value("OSXEditor", RuntimePlatform::OSXEditor)
        .Value("OSXPlayer", RuntimePlatform::OSXPlayer)
        .Value("WindowsPlayer", RuntimePlatform::WindowsPlayer)
        .Value("WindowsEditor", RuntimePlatform::WindowsEditor)
        .Value("IPhonePlayer", RuntimePlatform::IPhonePlayer)
        .Value("Android", RuntimePlatform::Android)
        .Value("LinuxPlayer", RuntimePlatform::LinuxPlayer)
        .Value("LinuxEditor", RuntimePlatform::LinuxEditor);
    Enum<NetworkReachability>("NetworkReachability")
        .Value("NotReachable", NetworkReachability::NotReachable)
        .Value("ReachableViaCarrierDataNetwork", NetworkReachability::ReachableViaCarrierDataNetwork)
        .Value("ReachableViaLocalAreaNetwork", NetworkReachability::ReachableViaLocalAreaNetwork);

    struct ApplicationTag {};
    // Only targetFrameRate has a setter; the other properties are read-only. Quit without an
    // argument exits with code 0.
    Class<ApplicationTag>("Application")
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("isEditor", &Application::isEditor)
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("dataPath", []() { return Application::dataPath(); })
        .StaticProperty("externalStoragePath", []() { return Application::externalStoragePath(); })
        .StaticProperty("streamingAssetsPath", []() { return Application::streamingAssetsPath(); })
        .StaticProperty("persistentDataPath", []() { return Application::persistentDataPath(); })
        .StaticProperty("temporaryCachePath", []() { return Application::temporaryCachePath(); })
        .StaticProperty("internetReachability", &Application::internetReachability)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::set_targetFrameRate)
        .StaticProperty("version", []() { return Application::version(); })
        .StaticMethod("Quit", []() { Application::Quit(0); })
        .StaticMethod("Quit", [](int code) { Application::Quit(code); });

    struct TimeTag {};
    // Only timeScale can be written. Looper::Update passes deltaTime and unscaledDeltaTime to its
    // beat, and Looper::FixedUpdate passes fixedDeltaTime, so scripts can read the same clock
    // outside a beat.
    Class<TimeTag>("Time")
        .StaticProperty("time", &Time::time)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime)
        .StaticProperty("frameCount", &Time::frameCount)
        .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale);

    // Binds no members of its own, so Start, Stop and SetRuntime stay on the C++ side. The dotted
    // name gives the full name "script.Looper" and the short name "Looper".
    Class<Looper, GameBehaviour>("script.Looper");
}

}  // namespace script
