#pragma once
// Device facts of the current player (PlayerConfig::system).
#include <cstdint>
#include <ctime>
#include <functional>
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
    // 0..1 as the device reports it; -1: unknown (no battery, or not reported).
    float batteryLevel = -1;
    // Seconds since 1970-01-01 UTC, read by LocalTime; empty: the system clock.
    // The zone rules are the process's (TZ).
    std::function<int64_t()> localClock;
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
    static float batteryLevel();
};

// The wall clock in local time, on the current player's localClock.
struct LocalTime {
    static int64_t Now();
    // `t` (seconds since the epoch) broken down in the local zone.
    static std::tm ToLocal(int64_t t);
    // Seconds from `t` to the next local midnight, counted by the calendar:
    // 23 or 25 hours' worth on a day the clocks change. Exactly at midnight:
    // the whole next day.
    static int64_t SecondsToNextMidnight(int64_t t);
};

}  // namespace engine
