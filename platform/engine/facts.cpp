// Static faces over the current player's facts: Application, Screen,
// SystemInfo, LayerMask, Time.
#include <cmath>

#include "platform/base/errors.h"
#include "platform/engine/application.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"

namespace engine {

namespace {
// These helpers look up the current player on each call, so the static getters follow a change of
// player. Getters that return a string by reference point into that player's data; copy the string
// if it must outlive the player or a later change.
ApplicationInfo& App() { return Player::Current().application(); }
ScreenInfo& Scr() { return Player::Current().screen(); }
SystemInfoData& Sys() { return Player::Current().systemInfo(); }
TimeState& T() { return Player::Current().time(); }
}  // namespace

// ---- Application ----
RuntimePlatform Application::platform() { return App().platform; }
bool Application::isEditor() {
    const ApplicationInfo& a = App();
    // An explicitly set value wins over the platform in both directions: with WindowsEditor and a
    // stored false, the result is false. The platform decides only when nothing was set.
    if (a.isEditor) return *a.isEditor;
    return a.platform == RuntimePlatform::WindowsEditor || a.platform == RuntimePlatform::OSXEditor ||
           a.platform == RuntimePlatform::LinuxEditor;
}
bool Application::isMobilePlatform() {
    return App().platform == RuntimePlatform::Android || App().platform == RuntimePlatform::IPhonePlayer;
}
bool Application::isFocused() { return Player::Current().focused(); }
const std::string& Application::dataPath() { return App().dataPath; }
const std::string& Application::streamingAssetsPath() { return App().streamingAssetsPath; }
const std::string& Application::persistentDataPath() { return App().persistentDataPath; }
const std::string& Application::externalStoragePath() { return App().externalStoragePath; }
const std::string& Application::temporaryCachePath() { return App().temporaryCachePath; }
NetworkReachability Application::internetReachability() { return App().internetReachability; }
void Application::set_internetReachability(NetworkReachability r) { App().internetReachability = r; }
int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { App().targetFrameRate = fps; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::set_runInBackground(bool v) { App().runInBackground = v; }
const std::string& Application::version() { return App().version; }
const std::string& Application::identifier() { return App().identifier; }
const std::string& Application::productName() { return App().productName; }
const std::string& Application::companyName() { return App().companyName; }
const std::string& Application::systemLanguage() { return App().systemLanguage; }
void Application::Quit(int exitCode) { Player::Current().RequestQuit(exitCode); }
bool Application::quitRequested() { return Player::Current().quitRequested(); }
int Application::exitCode() { return Player::Current().exitCode(); }

// ---- Screen ----
int Screen::width() { return Scr().width; }
int Screen::height() { return Scr().height; }
float Screen::dpi() { return Scr().dpi; }
Rect Screen::safeArea() {
    const ScreenInfo& s = Scr();
    // One empty side is enough to treat the safe area as not set. On a 1920 by 1080 screen with a
    // zero-sized area, the result is the full Rect(0, 0, 1920, 1080).
    if (s.safeArea.width <= 0 || s.safeArea.height <= 0)
        return Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
    return s.safeArea;
}
int Screen::sleepTimeout() { return Scr().sleepTimeout; }
void Screen::set_sleepTimeout(int v) { Scr().sleepTimeout = v; }
ScreenOrientation Screen::orientation() { return Scr().orientation; }
void Screen::set_orientation(ScreenOrientation o) { Scr().orientation = o; }
bool Screen::fullScreen() { return Scr().fullScreen; }
void Screen::SetResolution(int w, int h, bool full) {
    // Checked before any field is written, so a rejected size leaves width, height and the
    // full-screen flag as they were.
    if (w <= 0 || h <= 0) throw base::ArgumentException("Screen size must be positive.");
    ScreenInfo& s = Scr();
    s.width = w;
    s.height = h;
    s.fullScreen = full;
}

// ---- SystemInfo ----
const std::string& SystemInfo::deviceModel() { return Sys().deviceModel; }
const std::string& SystemInfo::deviceName() { return Sys().deviceName; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return Sys().deviceUniqueIdentifier; }
const std::string& SystemInfo::operatingSystem() { return Sys().operatingSystem; }
const std::string& SystemInfo::processorType() { return Sys().processorType; }
int SystemInfo::processorCount() { return Sys().processorCount; }
int SystemInfo::processorFrequency() { return Sys().processorFrequency; }
int SystemInfo::systemMemorySize() { return Sys().systemMemorySize; }
const std::string& SystemInfo::graphicsDeviceName() { return Sys().graphicsDeviceName; }
int SystemInfo::graphicsMemorySize() { return Sys().graphicsMemorySize; }
int SystemInfo::graphicsShaderLevel() { return Sys().graphicsShaderLevel; }
DeviceType SystemInfo::deviceType() { return Sys().deviceType; }
bool SystemInfo::supportsVibration() { return Sys().supportsVibration; }

// ---- Layers ----
LayerNames DefaultLayerNames() {
    // The index is the layer number itself, so moving a name changes the bit it gets in GetMask.
    // Slot 3 and those from 6 up get no name here.
    LayerNames n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}
int LayerMask::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot, which is layer 3 in the
    // default table.
    if (name.empty()) return -1;
    const LayerNames& n = Player::Current().layerNames();
    // If two layers share a name, the lowest number is returned.
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string LayerMask::LayerToName(int layer) {
    // Out-of-range numbers give an empty string, the same answer as for a layer without a name, so
    // callers can't tell the two apart.
    if (layer < 0 || layer > 31) return {};
    return Player::Current().layerNames()[static_cast<size_t>(layer)];
}
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names are skipped, which also keeps the -1 from being used as a shift count.
        // "Default" and "UI" give 1 | 32 = 33. The mask is unsigned so that layer 31 can be
        // shifted into the top bit; the returned int is then negative.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

// ---- Time ----
float Time::time() { return static_cast<float>(timeAsDouble()); }
// Inside a fixed step this reads the fixed clock, so the same code gets matching time and
// deltaTime values whether it is called from FixedUpdate or Update.
double Time::timeAsDouble() { return T().inFixedTimeStep ? T().fixedTime : T().time; }
float Time::deltaTime() {
    // The scale acts only as a switch in a fixed step: with a step of 0.02 the result is 0.02 at
    // scale 0.5 as well as at 2, and 0 at scale 0. Outside it, the stored frame delta is returned
    // unchanged.
    return static_cast<float>(T().inFixedTimeStep ? T().fixedDeltaTime * (T().timeScale > 0 ? 1 : 0) : T().deltaTime);
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
    Player& p = Player::Current();
    // Reads the clock at the moment of the call, so two calls in one frame can differ, unlike time
    // and unscaledTime, which return stored values.
    return p.clock().Now() - p.time().realStart;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
void Time::set_fixedDeltaTime(float s) {
    // Written as !(s > 0) so that NaN is refused along with zero and negative values; isfinite
    // then catches positive infinity. The throw comes before the write, so the old step stays in
    // force.
    if (!(s > 0) || !std::isfinite(s)) throw base::ArgumentException("fixedDeltaTime must be positive.");
    T().fixedDeltaTime = s;
}
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::set_maximumDeltaTime(float s) {
    // Same test as for the fixed step, so the cap is a positive, finite number after any
    // successful call.
    if (!(s > 0) || !std::isfinite(s)) throw base::ArgumentException("maximumDeltaTime must be positive.");
    T().maximumDeltaTime = s;
}
int Time::frameCount() { return T().frameCount; }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
void Time::set_timeScale(float s) {
    // Both ends are allowed, and 0 stops scaled time. Unlike the two setters above, a bad value is
    // logged rather than thrown, and the previous scale is kept: setting 150 while at 1 leaves it
    // at 1.
    if (!(s >= 0 && s <= 100)) {  // also NaN
        Debug::LogError("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    T().timeScale = s;
}
bool Time::inFixedTimeStep() { return T().inFixedTimeStep; }

}  // namespace engine
