#pragma once
// The framework's static utility library (AppFramework.Util): folders and
// addresses, files, hashing, numbers and text, network facts, the build
// configuration and calls by reflection or into scripts.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/texture2d.h"
#include "platform/script/script_function.h"
#include "platform/script/value.h"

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
    // map. The resource layer installs `loadAssetLink`; while it is missing
    // the call logs an error and does nothing.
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
