#pragma once
// Facts about the running application, set from the host configuration
// (PlayerConfig::application) and readable through static Application.
#include <optional>
#include <string>

namespace engine {

// Values match the engine's usual numbering so scripts can compare integers.
enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct ApplicationInfo {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::optional<bool> isEditor;  // default: derived from platform
    std::string dataPath;
    std::string streamingAssetsPath;
    std::string persistentDataPath;  // empty: nothing is written (preferences stay in memory)
    std::string temporaryCachePath;
    std::string externalStoragePath = "/sdcard";  // the shared storage of a device
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = -1;
    std::string version = "1.0";
    std::string identifier = "com.qorv.host";
    std::string productName = "qorv";
    std::string companyName = "qorv";
    std::string systemLanguage = "English";
    bool runInBackground = false;
};

struct Application {
    static RuntimePlatform platform();
    static bool isEditor();
    static bool isMobilePlatform();  // Android, iPhone
    static bool isPlaying() { return true; }
    static bool isFocused();
    static const std::string& dataPath();
    static const std::string& streamingAssetsPath();
    static const std::string& persistentDataPath();
    static const std::string& temporaryCachePath();
    static const std::string& externalStoragePath();
    static NetworkReachability internetReachability();
    static void set_internetReachability(NetworkReachability r);  // tests and the host
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool runInBackground();
    static void set_runInBackground(bool value);
    static const std::string& version();
    static const std::string& identifier();
    static const std::string& productName();
    static const std::string& companyName();
    static const std::string& systemLanguage();

    // Requests the end: at the end of the frame the player sends
    // OnApplicationQuit (saving preferences); the host then leaves its loop.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
};

}  // namespace engine
