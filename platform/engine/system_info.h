#pragma once
// Device facts of the current player (PlayerConfig::system).
#include <string>

namespace engine {

enum class DeviceType : int { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

struct SystemInfoData {
    std::string deviceModel = "PC";
    std::string deviceName = "qorv";
    std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
    std::string operatingSystem = "Linux";
    std::string processorType = "x86_64";
    int processorCount = 1;
    int processorFrequency = 0;  // MHz
    int systemMemorySize = 4096;  // MB
    std::string graphicsDeviceName = "Headless";
    int graphicsMemorySize = 0;  // MB
    int graphicsShaderLevel = 0;
    DeviceType deviceType = DeviceType::Desktop;
    bool supportsVibration = false;
};

struct SystemInfo {
    static constexpr const char* unsupportedIdentifier = "n/a";
    static const std::string& deviceModel();
    static const std::string& deviceName();
    static const std::string& deviceUniqueIdentifier();
    static const std::string& operatingSystem();
    static const std::string& processorType();
    static int processorCount();
    static int processorFrequency();
    static int systemMemorySize();
    static const std::string& graphicsDeviceName();
    static int graphicsMemorySize();
    static int graphicsShaderLevel();
    static DeviceType deviceType();
    static bool supportsVibration();
};

}  // namespace engine
