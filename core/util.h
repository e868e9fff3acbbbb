#pragma once
// The framework's static utility library (AppFramework.Util): folders and
// addresses, files, hashing, numbers and text, network facts, the build
// configuration and calls by reflection or into scripts; then the scene
// graph, input, rotations, layers, animators and two tween effects.
//
// The scene members run on the main thread and report nothing. A null or
// destroyed argument where a member does not say otherwise throws
// base::NullReferenceException (the caller's error, raised before anything
// changes).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/texture2d.h"
#include "platform/script/script_function.h"
#include "platform/script/value.h"

namespace engine {
class Animator;
class Camera;
class Rigidbody;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace engine

namespace tween {
class Sequence;
}

namespace AppFramework {

class Util {
public:
    using BuildConfig = std::map<std::string, script::Value>;

    // Shared version state: "Initialzie", "UpdateNow" or "Common" (written by the update flow).
    static std::string appVersionState;
    static std::string appVersion;

    // ---- folders and addresses ("/" is the separator) ----
    static std::string DataPath();
    static const std::string& persistentDataPath();
    static const std::string& AppContentPath();
    static std::string AppContentUrl();
    static std::string GetRelativePath();
    static bool IsLoadStreamingAssets() { return true; }
    static bool CheckEnvironment() { return true; }
    static int CheckRuntimeFile();

    // ---- files and text ----
    static std::string GetFileText(const std::string& path);
    static bool createFile(const std::string& path, const std::string& name, const std::vector<uint8_t>& datas);
    static std::vector<uint8_t> loadFile(const std::string& path, const std::string& name, bool printerr);
    static std::string bytesToString(const std::vector<uint8_t>& bytes);
    static void deleteFile(const std::string& path, const std::string& name);
    // Writes the texture as PNG into a platform folder (created when missing)
    // and returns the full file name. Null or destroyed: base::ArgumentNullException.
    static std::string SaveTexture2D(engine::Texture2D* texture, const std::string& path, const std::string& fileName);
    static std::string md5(const std::string& source);
    static std::string md5file(const std::string& file);

    // ---- numbers and text ----
    // Whole numbers halves to even; NaN and out-of-range values throw base::OverflowException.
    static int32_t Int(const script::Value& o);
    static float Float(const script::Value& o);
    static int64_t Long(const script::Value& o);
    // min <= r < max, and min when they are equal; max < min throws
    // base::ArgumentOutOfRangeException.
    static int Random(int min, int max);
    static float Random(float min, float max);  // min <= r <= max
    static std::string Uid(const std::string& uid);
    static int64_t GetTime();
    static std::string TransUnit(int64_t value, int showCount);
    static void Log(const std::string&) {}
    static void LogFormat(const std::string&) {}
    static void LogWarning(const std::string&) {}
    static void LogError(const std::string&) {}
    static void LogErrorFormat(const std::string&) {}

    // ---- network facts ----
    static bool NetAvailable();
    static bool IsWifi();
    // Host name -> addresses as text (first first). Tests replace it.
    using Resolver = std::function<std::vector<std::string>(const std::string& host)>;
    static Resolver& resolver();
    static constexpr const char* kProbeHost = "www.example.com";
    static std::string ParseIP(const std::string& ip);

    // ---- build configuration ----
    static BuildConfig ConvertToBuildConfigMap(const std::string& text);
    // Loads `configPath` through the resource manager and calls back with the
    // map. The resource layer's InstallResourceLinks fills `loadAssetLink`
    // (ResetForTests empties it); while it is missing the call logs an error
    // and does nothing.
    using AssetLoader = std::function<void(const std::string& path, std::function<void(engine::Object*)> onLoaded)>;
    static AssetLoader& loadAssetLink();
    static void LoadBuildConfig(const std::string& configPath, std::function<void(const BuildConfig&)> callback);
    template <class T>
    static std::optional<T> GetValueInBuildConfig(const BuildConfig* map, const std::string& key);
    template <class T>
    static bool TryGetValueInBuildConfig(const BuildConfig* map, const std::string& key, std::optional<T>& value);

    // ---- calls ----
    // The binding flags the reflection form understands.
    static constexpr int kGetProperty = 4096;
    static constexpr int kGetField = 1024;
    static constexpr int kInvokeMethod = 256;
    // Reflection: kGetProperty reads the property, kGetField the field,
    // kInvokeMethod calls the method (numbers become bool, int or float
    // first); other flags and any failure give nil. `o` may be an object or a
    // class (script::ClassInfo).
    static script::Value CallMethod(const script::Value& o, const std::string& methodName, int bindingFlags,
                                    std::vector<script::Value> args);
    // Script function module.func; null when the runtime is not running or
    // the function is missing. Script errors pass to the caller.
    static std::optional<std::vector<script::Value>> CallMethod(const std::string& module, const std::string& func,
                                                                const std::vector<script::Value>& args = {});
    static void ClearMemory();

    // The INI enumeration data; the services folder installs the link.
    static std::function<script::Value()>& iniEnumDataLink();
    static script::Value getIniEnumData();

    // ---- scene graph ("find" is Transform::Find: a "/" path of child names) ----
    // The object at `subnode` under `go`; null when there is none.
    static engine::GameObject* Child(engine::GameObject* go, const std::string& subnode);
    static engine::GameObject* Child(engine::Transform* go, const std::string& subnode);
    // The first node named `subnode` among `tf` itself and its descendants,
    // depth first in hierarchy order (inactive ones only with
    // includeInactive); null when none.
    static engine::Transform* Child(engine::Transform* tf, const std::string& subnode, bool includeInactive);
    // The nodes of every component of the class named `type` (full
    // registered name first, then the short name) on `tf` and its
    // descendants, in the order above. An unknown name is a
    // base::ArgumentException.
    static std::vector<engine::Transform*> ChildByType(engine::Transform* tf, const std::string& type,
                                                       bool includeInactive);
    // The object at `subnode` under `go`'s parent; null when there is none
    // (a root has no parent: null).
    static engine::GameObject* Peer(engine::GameObject* go, const std::string& subnode);
    static engine::GameObject* Peer(engine::Transform* go, const std::string& subnode);
    // Destroys (at the end of the frame) every child's object, last first; null does nothing.
    static void ClearChild(engine::Transform* go);
    // Makes `parent` have `num` children built from the template `son`, a
    // scene object or a prefab asset (anything else: base::ArgumentException).
    // Destroys take effect at the end of the frame, so the child count read
    // in the same frame still includes them. With num <= 0 only child 0
    // stays, deactivated. Copies keep `son`'s local placement, are active
    // and are named `son`'s name followed by their index.
    static void CreateChild(engine::GameObject* parent, engine::Object* son, int num);
    // Not bound: null when `go` is null; otherwise destroys every T on it
    // (at the end of the frame) and returns a new T.
    template <class T>
    static T* Add(engine::GameObject* go);
    template <class T>
    static T* Add(engine::Transform* go) { return go ? Add<T>(go->gameObject()) : nullptr; }
    // Not bound: the T of the child at `subnode`; null when `go` is null or
    // there is no such child.
    template <class T>
    static T* Get(engine::Transform* go, const std::string& subnode);
    template <class T>
    static T* Get(engine::GameObject* go, const std::string& subnode) {
        return go ? Get<T>(go->transform(), subnode) : nullptr;
    }
    template <class T>
    static T* Get(engine::Component* go, const std::string& subnode) {
        return go ? Get<T>(go->transform(), subnode) : nullptr;
    }
    // Layers: the named layer (an unknown name is a base::ArgumentException,
    // as a layer outside 0..31 is), set on `trans`'s object and on every
    // descendant, inactive ones included.
    static void SetLayer(engine::Transform* trans, const std::string& layer);
    static void SetLayer(engine::Transform* trans, int maskLayer) { SetChildLayer(trans, maskLayer); }
    static void SetChildLayer(engine::Transform* trans, int maskLayer);
    // For every skinned mesh renderer on `partTran` and its active
    // descendants, each bone and the root bone become the node of the same
    // name under `rootTran` (Child(rootTran, name, true)), or null when
    // there is none. A bone that is already null stays null.
    static void ChangeBone2Root(engine::Transform* partTran, engine::Transform* rootTran);

    // ---- input and user interface ----
    // A raycast of the current event system at (x, y) hits something; false
    // without an event system.
    static bool IsOverUI(engine::Vector3 position);
    // A pointer click (fresh event data) to the click handlers on `go`
    // itself; null does nothing.
    static void ExecutePointerClick(engine::GameObject* go);
    // 1 without a touch, else the first touch's pressure.
    static float GetTouchPressure();

    // ---- rotations, colours and physics ----
    // Zeroes `originalObj`'s local rotation, then the Euler angles (degrees)
    // of the rotation that turns (0, 0, 1) onto targetPoint minus its world
    // position. A zero direction gives the identity (0, 0, 0).
    static engine::Vector3 GetLookAtEuler(engine::Transform* originalObj, engine::Vector3 targetPoint);
    // The same rotation as a quaternion; `originalObj` is not changed.
    static engine::Quaternion GetQuaternionLookAtEuler(engine::Transform* originalObj, engine::Vector3 targetPoint);
    static void SetImageAlpha(engine::UI::Image* im, float a);
    // Constraints 116: vertical position and all rotations frozen.
    static constexpr int kCollRigidBodyConstraints = 116;
    static void SetCollRigidBody(engine::Rigidbody* ri);

    // ---- animation (layer 0) ----
    // Sets normalizedTime to the current state's; whether that state is `animName`.
    static bool GetAnimatorStateInfoParams(engine::Animator* anim, const std::string& animName,
                                           float& normalizedTime);
    // 0 for a null animator, an empty name, no controller or no clips, or a
    // missing clip; else the first clip of that name's length in seconds.
    static float GetClipAnimalLength(engine::Animator* animator, const std::string& clip);
    // The time played in the current state, repeats counted.
    static float GetAnimatorSurplusLength(engine::Animator* anim);

    // ---- effects ----
    // Appends a number tween oldNum -> newNum over rollTime (default tween
    // settings) to the sequence; each step shows the number cut towards zero
    // to a whole number. `vibrate` has no effect. The tween stops with the
    // label. Null sequence or label: base::ArgumentNullException.
    static void TextRollAnim(const std::shared_ptr<tween::Sequence>& sequene, engine::UI::Text* textLabel,
                             bool vibrate, float oldNum, float newNum, float rollTime);
    // The text a roll shows for `value` (saturating at the int range, NaN as 0).
    static std::string RolledNumber(float value);
    // A position shake and a rotation shake of the camera's transform: 1 s,
    // strength (0.5, 0.5, 0.5), vibrato 10, randomness 90, fading out; the
    // seeds come from engine::Random. Null camera: base::ArgumentNullException.
    static void ShakeSccreen(engine::Camera* shakeCamera);

    // Everything back to its first state, the links and the caches included.
    static void ResetForTests();
};

namespace detail {
template <class T>
bool BuildConfigValue(const script::Value& v, T& out);
template <>
inline bool BuildConfigValue<std::string>(const script::Value& v, std::string& out) {
    if (v.kind() != script::Value::Kind::String) return false;
    out = v.AsString();
    return true;
}
}  // namespace detail

template <class T>
T* Util::Add(engine::GameObject* go) {
    if (!go) return nullptr;
    for (T* c : go->GetComponents<T>()) engine::Destroy(c);
    return go->AddComponent<T>();
}

template <class T>
T* Util::Get(engine::Transform* go, const std::string& subnode) {
    if (!go) return nullptr;
    engine::Transform* child = go->Find(subnode);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

template <class T>
std::optional<T> Util::GetValueInBuildConfig(const BuildConfig* map, const std::string& key) {
    if (!map) return std::nullopt;
    auto it = map->find(key);
    if (it == map->end() || it->second.IsNil()) return std::nullopt;
    T out{};
    if (detail::BuildConfigValue<T>(it->second, out)) return out;
    engine::Debug::LogError("InvalidCastException: The value of '" + key + "' is not of the expected type.");
    return std::nullopt;
}

template <class T>
bool Util::TryGetValueInBuildConfig(const BuildConfig* map, const std::string& key, std::optional<T>& value) {
    value.reset();
    if (!map) return false;
    auto it = map->find(key);
    if (it == map->end()) return false;
    if (it->second.IsNil()) return true;
    T out{};
    if (detail::BuildConfigValue<T>(it->second, out)) {
        value = std::move(out);
        return true;
    }
    engine::Debug::LogError("InvalidCastException: The value of '" + key + "' is not of the expected type.");
    return false;
}

}  // namespace AppFramework
