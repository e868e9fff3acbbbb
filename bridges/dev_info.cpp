/*
 * Asks the engine for the clock, network or battery on each call and keeps nothing between calls,
 * so the methods can be used in any order.
 */
#include "bridges/dev_info.h"

#include <cstdint>

#include "platform/base/format.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/system_info.h"

std::string DevInfo::GetLocalTime() {
    const std::tm now = engine::LocalTime::ToLocal(engine::LocalTime::Now());
    return base::Format("{0:D2}:{1:D2}", now.tm_hour, now.tm_min);
}

std::string DevInfo::GetNextDayLocalTime() {
    const int64_t left = engine::LocalTime::SecondsToNextMidnight(engine::LocalTime::Now());
    // Seconds are dropped: 5,430 left gives 1 hour and 90 % 60 = 30 minutes, "01:30", and 59 left
    // gives "00:00". A full 86,400 also wraps to "00:00".
    const int hours = static_cast<int>(left / 3600 % 24);
    const int minutes = static_cast<int>(left / 60 % 60);
    std::string text = base::Format("{0:D2}:{1:D2}", hours, minutes);
    engine::Debug::Log(text);
    return text;
}

DevInfo::NetWorkType DevInfo::GetNetWorkType() {
    switch (engine::Application::internetReachability()) {
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return NetWorkType::NETWORK_WIFI;
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return NetWorkType::NetWork_3G_4G;
    default:
        return NetWorkType::NETWORK_UNAVAILABLE;
    }
}

float DevInfo::GetBatteryLevel() { return engine::SystemInfo::batteryLevel(); }
