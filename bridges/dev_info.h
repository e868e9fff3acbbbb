#pragma once
// Device facts for the scripts: local time of day, time left to the next
// local midnight, the kind of network and the battery level. Reads the
// current player's facts (engine::LocalTime, Application, SystemInfo).
#include <string>

class DevInfo {
public:
    enum class NetWorkType : int {
        NETWORK_UNAVAILABLE = 0,
        NetWork_3G_4G = 1,
        NETWORK_WIFI = 2,
    };

    // "HH:mm", 24-hour clock.
    static std::string GetLocalTime();
    // Whole hours (within a day) and minutes to the next local midnight,
    // "{0:D2}:{1:D2}"; also written to the engine log.
    static std::string GetNextDayLocalTime();
    static NetWorkType GetNetWorkType();
    // As the platform reports it; -1 when unknown.
    static float GetBatteryLevel();
};
