/*
 * Answers device and clock questions from the current player's SystemInfoData. LocalTime takes its
 * seconds from the player's localClock when one is set, and its calendar work goes through the C
 * library's zone rules.
 */
#include "platform/engine/system_info.h"

#include <chrono>

#include "platform/engine/player.h"

namespace engine {

float SystemInfo::batteryLevel() { return Player::Current().systemInfo().batteryLevel; }

int64_t LocalTime::Now() {
    const auto& clock = Player::Current().systemInfo().localClock;
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::tm LocalTime::ToLocal(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm out{};
    localtime_r(&tt, &out);
    return out;
}

int64_t LocalTime::SecondsToNextMidnight(int64_t t) {
    std::tm midnight = ToLocal(t);
    midnight.tm_mday += 1;  // mktime carries into the month and year
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    midnight.tm_isdst = -1;  // the zone decides whether summer time holds then
    const std::time_t next = std::mktime(&midnight);
    // mktime reports failure as -1; the fallback counts to the next UTC midnight. The double
    // modulo keeps negative times right: t = -1 gives 86400 - 86399 = 1.
    if (next == static_cast<std::time_t>(-1)) return 24 * 3600 - (t % 86400 + 86400) % 86400;
    return static_cast<int64_t>(next) - t;
}

}  // namespace engine
