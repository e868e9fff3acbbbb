#pragma once
// Level gate of the scripts' network client: a message passes only when its
// level is at or above `debugLevel`.
#include <string>
#include <string_view>

namespace NetClient {

enum class DEBUGLEVEL : int {
    DEBUG = 0,
    INFO = 1,
    WARNING = 2,
    ERROR = 3,
    NOLOG = 4,
};

class Dbg {
public:
    static constexpr const char* LOG_TAG = "Game";

    static DEBUGLEVEL debugLevel();
    static void set_debugLevel(DEBUGLEVEL level);

    // "[yyyy-MM-dd HH:mm:ss fff] " in local time.
    static std::string getHead();

    // Debug goes straight to the engine's log; the others through LogSystem.
    static void DEBUG_MSG(std::string_view s);
    static void INFO_MSG(std::string_view s);
    static void WARNING_MSG(std::string_view s);
    static void ERROR_MSG(std::string_view s);

    static void ResetForTests();
};

}  // namespace NetClient
