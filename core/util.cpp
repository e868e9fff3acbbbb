/*
 * Offers static helpers for platform paths, files, hashes, numbers, time, network and reflected
 * script calls. Shared state sits in UtilState behind State(): two cached paths, the random
 * generator and replaceable hooks for name resolution, asset loading and enum data. Script values
 * become C++ numbers through NumberOf and RoundToInt, or pass through Narrow and AccessMember on
 * their way into a reflected call. The asset hook has to be installed before LoadBuildConfig,
 * which turns the loaded text into a map for its callback. Helpers that need Lua look up its
 * manager per call and accept that it may be absent.
 */
#include "core/util.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "core/app_const.h"
#include "core/app_facade.h"
#include "core/lua_manager.h"
#include "core/manager_name.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/base/json.h"
#include "platform/base/md5.h"
#include "platform/base/text.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/texture2d.h"
#include "platform/script/registry.h"
#include "platform/script/value_json.h"

namespace AppFramework {

std::string Util::appVersionState;
std::string Util::appVersion;

namespace {

// Declared early because UtilState names it as the default resolver.
std::vector<std::string> SystemResolve(const std::string& host);

// Every static of the class but the two bound version fields, behind one
// accessor, so ResetForTests can put all of it back.
struct UtilState {
    std::optional<std::string> persistentDataPath;  // cache of persistentDataPath()
    std::optional<std::string> appContentPath;      // cache of AppContentPath()
    // Seeded from the system, so the sequence is not meant to repeat between runs.
    std::mt19937 rng{std::random_device{}()};
    Util::Resolver resolver = SystemResolve;
    Util::AssetLoader loadAssetLink;
    std::function<script::Value()> iniEnumDataLink;
};

UtilState& State() {
    // Built on the first call, so it is ready even when a static initialiser elsewhere asks first.
    static UtilState state;
    return state;
}

bool IsMobile() { return engine::Application::isMobilePlatform(); }

const char* PlatformName(engine::RuntimePlatform p) {
    // There is no default label, so a compiler that checks enum switches can point out a platform
    // added without a name; until then such a value reads as "Unknown".
    switch (p) {
        case engine::RuntimePlatform::OSXEditor: return "OSXEditor";
        case engine::RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case engine::RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case engine::RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case engine::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case engine::RuntimePlatform::Android: return "Android";
        case engine::RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case engine::RuntimePlatform::LinuxEditor: return "LinuxEditor";
    }
    return "Unknown";
}

// Android assets lie inside the application package, a zip archive, so they are addressed by a jar
// URL with the inner path after the "!".
std::string AndroidContent() { return "jar:file://" + engine::Application::dataPath() + "!/assets/"; }

// A number from a script value: numbers, booleans and numeric text.
double NumberOf(const script::Value& o) {
    switch (o.kind()) {
        case script::Value::Kind::Bool: return o.AsBool() ? 1 : 0;
        case script::Value::Kind::String: {
            const std::string s = base::text::Trim(std::string_view(o.AsString()));
            char* end = nullptr;
            double d = std::strtod(s.c_str(), &end);
            // strtod has to consume the whole trimmed text: " 12 " gives 12, while "12px" stops
            // after two characters and throws, as does blank text.
            if (s.empty() || end != s.c_str() + s.size()) throw base::FormatException();
            return d;
        }
        default: return o.ToDouble();
    }
}

template <class I>
I RoundToInt(double d) {
    if (!std::isfinite(d)) throw base::OverflowException("Value was either too large or too small for an integer.");
    double r = std::nearbyint(d);  // the default rounding mode: halves to even
    // digits leaves out the sign bit, so this is 2^31 for int32_t and 2^63 for int64_t. Both are
    // exact as doubles, whereas the largest int64_t is not.
    const double hi = std::ldexp(1.0, std::numeric_limits<I>::digits);
    // The range is half open: for int32_t, -2147483648 passes and 2147483648 throws. The test
    // comes before the cast because casting an out-of-range double is undefined.
    if (r < -hi || r >= hi) throw base::OverflowException("Value was either too large or too small for an integer.");
    return static_cast<I>(r);
}

// Lists the numeric addresses of a host in the order the system gives them. A failed lookup yields
// an empty list, which ParseIP reads as a reason to keep its input.
std::vector<std::string> SystemResolve(const std::string& host) {
    std::vector<std::string> out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from repeating an address for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0) return out;
    for (addrinfo* a = res; a; a = a->ai_next) {
        // Sized for the longest IPv6 text with its terminator, so an IPv4 address fits as well.
        char buf[INET6_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, buf, sizeof buf);
        else if (a->ai_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, buf, sizeof buf);
        else
            continue;
        out.emplace_back(buf);
    }
    freeaddrinfo(res);
    return out;
}

// Numbers handed to a reflected call become bool, int or float first.
script::Value Narrow(const script::Value& v) {
    using K = script::Value::Kind;
    switch (v.kind()) {
        case K::Bool: return v;
        case K::Int: return v;
        case K::Long:
        case K::ULong:
        case K::Float:
        case K::Double: {
            double d = v.ToDouble();
            if (v.IsIntegral()) {
                // A 64-bit value that fits becomes an int, so Long 7 turns into int 7. One that
                // does not, such as 3000000000, goes on to the float conversion below and may lose
                // digits there.
                if (v.kind() == K::Long && v.ToInt64() >= INT32_MIN && v.ToInt64() <= INT32_MAX)
                    return script::Value(static_cast<int32_t>(v.ToInt64()));
                if (v.kind() == K::ULong && v.ToUInt64() <= INT32_MAX)
                    return script::Value(static_cast<int32_t>(v.ToUInt64()));
            } else if (std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX) {
                // A whole number held as a float or double becomes an int as well: 3.0 gives int
                // 3, while 2.5 stays fractional and is returned as a float.
                return script::Value(static_cast<int32_t>(d));
            }
            return script::Value(script::detail::DoubleToFloat(d));
        }
        default: return v;
    }
}

}  // namespace

std::string Util::DataPath() {
    using engine::RuntimePlatform;
    auto p = engine::Application::platform();
    // Mobile platforms and Windows, editor included, use the persistent data folder; the remaining
    // platforms use the application's data folder. Both results end with a slash, so callers can
    // append a name directly.
    if (IsMobile() || p == RuntimePlatform::WindowsPlayer || p == RuntimePlatform::WindowsEditor)
        return engine::Application::persistentDataPath() + "/";
    return engine::Application::dataPath() + "/";
}

const std::string& Util::persistentDataPath() {
    auto& c = State().persistentDataPath;
    // The engine is asked once; later calls return a reference to the cached text until
    // ResetForTests clears it.
    if (!c) c = engine::Application::persistentDataPath() + "/";
    return *c;
}

const std::string& Util::AppContentPath() {
    auto& c = State().appContentPath;
    if (!c) {
        // The Android value is a jar URL and not a file-system path, so ordinary file functions
        // cannot open it.
        if (engine::Application::platform() == engine::RuntimePlatform::Android) c = AndroidContent();
        else c = engine::Application::streamingAssetsPath() + "/";
    }
    return *c;
}

std::string Util::AppContentUrl() {
    auto p = engine::Application::platform();
    engine::Debug::Log(std::string("platform:") + PlatformName(p));
    if (p == engine::RuntimePlatform::WindowsEditor) return engine::Application::streamingAssetsPath() + "/";
    if (p == engine::RuntimePlatform::Android) return AndroidContent();
    return "file://" + engine::Application::streamingAssetsPath() + "/";
}

std::string Util::GetRelativePath() {
    if (engine::Application::isEditor()) {
        // URLs use forward slashes, while a Windows working directory comes with backslashes.
        std::string cwd = base::text::Replace(std::filesystem::current_path().string(), "\\", "/");
        return "file://" + cwd + "/Assets/StreamingAssets/";
    }
    if (IsMobile()) return "file:///" + DataPath();
    return "file://" + engine::Application::streamingAssetsPath() + "/";
}

// Returns 0 when the runtime files are present or in the editor, -1 when the streaming folder is
// missing, empty or lacks files.txt, and -2 when the Generated folder is missing or empty. The
// first failed check decides, so -1 says nothing about the Generated folder.
int Util::CheckRuntimeFile() {
    if (engine::Application::isEditor()) return 0;
    const std::string streaming = engine::Application::dataPath() + "/StreamingAssets/";
    if (!base::file::DirectoryExists(streaming) || base::file::ListFiles(streaming).empty() ||
        !base::file::Exists(streaming + "files.txt"))
        return -1;
    const std::string generated = AppConst::FrameworkRoot() + "/Generated";
    if (!base::file::DirectoryExists(generated) || base::file::ListFiles(generated).empty()) return -2;
    return 0;
}

std::string Util::GetFileText(const std::string& path) { return base::file::ReadAllText(path); }

bool Util::createFile(const std::string& path, const std::string& name, const std::vector<uint8_t>& datas) {
    const std::string full = path + "/" + name;
    engine::Debug::Log("createFile: " + full);
    try {
        // An IOException is turned into false; an exception of another type goes on to the caller.
        base::file::WriteAllBytes(full, datas);
    } catch (const base::IOException& e) {
        engine::Debug::Log("An IO exception has been thrown! 数据存储异常@");
        engine::Debug::Log(e.what());
        return false;
    }
    engine::Debug::Log("写入成功了!");
    return true;
}

std::vector<uint8_t> Util::loadFile(const std::string& path, const std::string& name, bool) {
    try {
        return base::file::ReadAllBytes(path + "/" + name);
    } catch (const std::exception&) {
        // A file that cannot be read gives the same empty result as an empty file, so callers
        // cannot tell the two apart.
        return {};
    }
}

std::string Util::bytesToString(const std::vector<uint8_t>& bytes) {
    // The view takes its length from the vector, so zero bytes inside the data do not cut the text
    // short.
    return base::text::ToValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Util::deleteFile(const std::string& path, const std::string& name) {
    try {
        base::file::Delete(path + "/" + name);
    } catch (const std::exception& e) {
        // A failed deletion is logged and the caller carries on without being told.
        engine::Debug::LogError(e.what());
    }
}

std::string Util::SaveTexture2D(engine::Texture2D* texture, const std::string& path, const std::string& fileName) {
    // A non-null pointer may still refer to an engine object that has been destroyed, so both are
    // checked.
    if (!texture || !texture->IsAlive()) throw base::ArgumentNullException("texture");
    // Encoding comes before the folder is created, so an encoding that throws leaves nothing on
    // disk.
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    const auto p = engine::Application::platform();
    std::string folder;
    // Off mobile the folder lies beside the data folder: with data path "/app/Data" and path
    // "shots", a file "a.png" ends up as "/app/Data/../shots/a.png".
    if (!IsMobile()) folder = engine::Application::dataPath() + "/../" + path;
    else if (p == engine::RuntimePlatform::Android) folder = engine::Application::externalStoragePath() + "/DCIM/" + path;
    else if (p == engine::RuntimePlatform::IPhonePlayer) folder = engine::Application::persistentDataPath() + "/" + path;
    else folder = path;
    // With an empty path the folder already ends in a slash, so none is added. A mobile platform
    // other than these two uses path as given, which then has to bring its own separator.
    const bool known = !IsMobile() || p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
    if (known && !path.empty()) folder += "/";
    engine::Debug::Log("SaveTexture2D:" + folder);
    if (!folder.empty() && !base::file::DirectoryExists(folder)) base::file::CreateDirectories(folder);
    const std::string full = folder + fileName;
    base::file::WriteAllBytes(full, png);
    return full;
}

std::string Util::md5(const std::string& source) { return base::Md5Hex(std::string_view(source)); }

std::string Util::md5file(const std::string& file) {
    try {
        return base::Md5File(file);
    } catch (const std::exception& e) {
        // Rethrown as base::Exception with a prefix, so the original type is lost and just its
        // text is kept.
        throw base::Exception(std::string("md5file() fail, error:") + e.what());
    }
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Util::Int(const script::Value& o) { return RoundToInt<int32_t>(NumberOf(o)); }

float Util::Float(const script::Value& o) {
    float f = script::detail::DoubleToFloat(NumberOf(o));
    // NaN and infinity are returned as they are, whereas Int and Long throw for them.
    if (!std::isfinite(f)) return f;
    // Rounds to two decimals: 3.14159 scales to about 314.159, rounds to 314 and gives 3.14.
    // Scaling in double keeps large floats from overflowing.
    double scaled = static_cast<double>(f) * 100.0;
    return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

int64_t Util::Long(const script::Value& o) {
    // 64-bit integers skip the path through double, which is exact just up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (o.kind() == script::Value::Kind::Long) return o.ToInt64();
    if (o.kind() == script::Value::Kind::ULong) return o.ToInt64();  // throws beyond Int64
    return RoundToInt<int64_t>(NumberOf(o));
}

int Util::Random(int min, int max) {
    if (max < min) throw base::ArgumentOutOfRangeException("Random: max must not be less than min.");
    // An empty range [a, a) gives a, as the float form does for [a, a].
    if (max == min) return min;
    // The distribution includes both ends while max is exclusive here, hence the minus one:
    // Random(1, 4) gives 1, 2 or 3.
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(State().rng));
}

float Util::Random(float min, float max) {
    // Written as a negated comparison so that a NaN bound is refused too; max < min would be false
    // for NaN and let it through.
    if (!(max >= min)) throw base::ArgumentOutOfRangeException("Random: max must not be less than min.");
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double t = d(State().rng);
    // The span is computed in double, so two large bounds of opposite sign do not overflow.
    // Although t stays below 1, rounding to float can still land on max.
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

std::string Util::Uid(const std::string& uid) {
    auto pos = uid.rfind('_');
    // Takes the text after the last underscore: "item_7_42" gives "42", "item_" gives an empty
    // string, and text without an underscore is returned whole.
    return pos == std::string::npos ? uid : uid.substr(pos + 1);
}

int64_t Util::GetTime() {
    using namespace std::chrono;
    // This is wall-clock time in milliseconds, which can jump when the system clock is adjusted,
    // so differences between two calls are not a reliable duration.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Util::TransUnit(int64_t value, int) {
    // 9999 stays as digits, 12345 is shown as 1.2345 in units of ten thousand, and 250000000 as
    // 2.5 in units of a hundred million, both passed through the number format. Negative values
    // take this first branch whatever their size.
    if (value < 10000) return std::to_string(value);
    if (value < 100000000) return base::Format("{0:F}", static_cast<double>(value) / 10000.0) + "万";
    return base::Format("{0:F}", static_cast<double>(value) / 100000000.0) + "亿";
}

bool Util::NetAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}
bool Util::IsWifi() {
    return engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

Util::Resolver& Util::resolver() { return State().resolver; }

// Embeds an IPv4 address in the IPv6 prefix seen in the probe host's answer, so that it can be
// reached on a network that translates from IPv6. When a step does not apply or the resolver
// throws, the input comes back unchanged.
std::string Util::ParseIP(const std::string& ip) {
    try {
        auto probe = resolver()(kProbeHost);
        if (probe.empty()) return ip;
        in6_addr probe6{};
        // The first answer alone decides, so an IPv4 entry in front means no translation even if
        // IPv6 entries follow.
        if (inet_pton(AF_INET6, probe[0].c_str(), &probe6) != 1) return ip;  // probe is not IPv6
        std::string target = ip;
        in_addr target4{};
        in6_addr dummy{};
        // The input may also be a host name. An IPv6 literal is returned untouched; a name is
        // resolved and continues only when its first address is IPv4.
        if (inet_pton(AF_INET, target.c_str(), &target4) != 1) {
            if (inet_pton(AF_INET6, target.c_str(), &dummy) == 1) return ip;
            auto found = resolver()(ip);
            if (found.empty()) return ip;
            target = found[0];
            if (inet_pton(AF_INET, target.c_str(), &target4) != 1) return ip;
        }
        // The first twelve bytes, a 96-bit prefix, are kept and the last four are replaced. Both
        // addresses are in network byte order, so a plain copy needs no swapping.
        std::memcpy(reinterpret_cast<uint8_t*>(&probe6) + 12, &target4, 4);
        char buf[INET6_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET6, &probe6, buf, sizeof buf)) return ip;
        return buf;
    } catch (const std::exception&) {
        return ip;
    }
}

Util::BuildConfig Util::ConvertToBuildConfigMap(const std::string& text) {
    base::Json j = base::ParseJson(text);
    // A top-level array or number can be valid JSON but has no keys to map, so it is refused.
    if (!j.is_object()) throw base::FormatException("The build configuration is not a JSON object.");
    BuildConfig map;
    for (auto it = j.begin(); it != j.end(); ++it) map.emplace(it.key(), script::JsonToValue(it.value()));
    return map;
}

Util::AssetLoader& Util::loadAssetLink() { return State().loadAssetLink; }

void Util::LoadBuildConfig(const std::string& configPath, std::function<void(const BuildConfig&)> callback) {
    // The callback is not called in this case; the log line is the only sign.
    if (!loadAssetLink()) {
        engine::Debug::LogError("LoadBuildConfig: the resource manager is not available for " + configPath);
        return;
    }
    // The callback is captured by value, because the loader may deliver the asset after this
    // function has returned.
    loadAssetLink()(configPath, [callback](engine::Object* asset) {
        auto* text = dynamic_cast<engine::TextAsset*>(asset);
        // The cast also gives null for a null asset, so a failed load and an asset of the wrong
        // type both throw here, into the loader that made the call.
        if (!text) throw base::NullReferenceException("The build configuration is not a text asset.");
        // Parsed even without a callback, so malformed text is still reported by an exception.
        BuildConfig map = ConvertToBuildConfigMap(text->text());
        if (callback) callback(map);
    });
}

namespace {
// The reflected access on a resolved target (an object or a class's static
// side): `record` is the member's property entry, null when there is none;
// a class's constants (enum values) have none and still read.
template <class Get, class Call>
script::Value AccessMember(int bindingFlags, const script::PropertyInfo* record, bool readWithoutRecord, Get get,
                           Call call) {
    switch (bindingFlags) {
        case Util::kGetProperty:
        case Util::kGetField:
            // With a record, its kind must match the flag: asking for a property through kGetField
            // gives nil. Without one, the read goes ahead only where the caller allows it.
            if (record ? record->isField != (bindingFlags == Util::kGetField) : !readWithoutRecord) return {};
            return get();
        case Util::kInvokeMethod: return call();
        default: return {};
    }
}
}  // namespace

script::Value Util::CallMethod(const script::Value& o, const std::string& methodName, int bindingFlags,
                               std::vector<script::Value> args) {
    // Null on any failure is this member's contract: a missing member, a
    // wrong argument or an error inside the call all read as "no result".
    try {
        // args is this function's own copy, so narrowing leaves the caller's values as they were.
        for (auto& a : args)
            if (!a.IsNil()) a = Narrow(a);
        if (o.kind() != script::Value::Kind::Object) return {};
        const script::ObjectHandle& h = o.AsObject();
        // A class given as the target: its static members.
        if (const auto* type = h.As<script::ClassInfo>())
            return AccessMember(
                bindingFlags, type->FindStaticProperty(methodName), true,
                [&] { return type->GetStatic(methodName); }, [&] { return type->CallStatic(methodName, args); });
        if (!h.cls) return {};
        // On an instance, a name without a property record is not read, unlike on the static side
        // above.
        return AccessMember(
            bindingFlags, h.cls->FindProperty(methodName), false, [&] { return h.cls->Get(h, methodName); },
            [&] { return h.cls->Call(h, methodName, args); });
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::vector<script::Value>> Util::CallMethod(const std::string& module, const std::string& func,
                                                           const std::vector<script::Value>& args) {
    auto* lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua);
    // nullopt means there is no Lua manager, which differs from an empty list of results.
    if (!lua) return std::nullopt;
    // Module "Game" and function "OnInit" are looked up as "Game.OnInit". Unlike the overload
    // above, this one does not catch exceptions from the call.
    return lua->CallFunction(module + "." + func, args);
}

void Util::ClearMemory() {
    // Native objects are freed when released; only the script heap collects.
    if (auto* lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua)) lua->LuaGC();
}

std::function<script::Value()>& Util::iniEnumDataLink() { return State().iniEnumDataLink; }

// Without an installed hook the result is a nil value.
script::Value Util::getIniEnumData() { return iniEnumDataLink() ? iniEnumDataLink()() : script::Value(); }

void Util::ResetForTests() {
    appVersionState.clear();
    appVersion.clear();
    // This also draws a new random seed, restores SystemResolve and empties both path caches.
    // References returned earlier by persistentDataPath() or AppContentPath() must not be used
    // afterwards.
    State() = UtilState{};  // the links too: a test installs the ones it needs
}

}  // namespace AppFramework
