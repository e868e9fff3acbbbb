#pragma once
// Formatting and routing of the system's log lines. Code logs through
// LogSystem (log_system.h); this base holds the shared state and the outputs:
// the visual log (in-memory text, trimmed), the log file of the launch and the
// engine's console log.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/format.h"

namespace com::Log::plugin {

enum class Log_Type : int {
    LT_Debug = 0,
    LT_Info = 1,
    LT_Warn = 2,
    LT_Error = 3,
    LT_Assert = 4,
};

// The output callback: level, the whole line, an optional failure object.
using LogSystemOutputDelegation =
    std::function<void(Log_Type type, const std::string& msg, const std::exception* exception)>;

// Local wall-clock time, broken down. `ticks` is the fraction of the second in
// 100-ns units (0..9999999).
struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ticks = 0;
};

// What the log reads from the outside world. Unset members fall back to the
// real facts (system clock, engine application facts) when the log is set up.
struct LogEnvironment {
    std::function<LocalDateTime()> localNow;   // local time source
    std::optional<std::string> persistentDataPath;
    std::optional<int64_t> launchFileTime;     // 100-ns ticks since 1601-01-01 UTC
    std::optional<bool> iPhone;                // the iOS file location
};

class BaseLogSystem {
public:
    // Output switches, one bit each.
    static constexpr int FLAG_OUTPUT = 1;
    static constexpr int FLAG_VISUAL = 2;
    static constexpr int FLAG_FILE = 4;
    static constexpr int FLAG_CONSOLE = 8;
    static constexpr int FLAG_TRIM = 16;

    static constexpr int flag = 31;
    static constexpr int VisualLogMaxLen = 8192;  // UTF-16 units
    static constexpr int VisualLogMinLen = 2048;
    static constexpr bool bEnableFileLog = true;
    static constexpr bool bEnableConsoleLog = true;
    static constexpr bool PrintLog = true;
    static constexpr bool IsEditor = true;

    // True when every bit of `f` is set in `flag`.
    static bool CheckFlag(int f) { return (flag & f) == f; }

    // The local time as "[yyyy-MM-dd HH:mm:ss:ffff]".
    static std::string GetCurDateTime();
    // The current local time from the (injectable) time source.
    static LocalDateTime CurrentLocalTime();

    // Read-only views of the shared state (copies, taken under the lock).
    // Reading the path sets the log up.
    static std::string StrLogPath();
    static std::string StrLogInfo();
    static std::vector<std::string> StrModelName();
    static std::string LastMsg();
    static bool HasFileLog();

    // The file time of a moment: 100-ns ticks since 1601-01-01 UTC.
    static int64_t FileTimeOf(std::chrono::system_clock::time_point t);
    // Breaks a moment down in the process's local time zone.
    static LocalDateTime ToLocal(std::chrono::system_clock::time_point t);

    // Drops all state (the file is closed); the next call sets the log up
    // again from `env`, or from the real environment.
    static void ResetForTests();
    static void ResetForTests(LogEnvironment env);

protected:
    static void Output(Log_Type type, const std::string& msg, const std::exception* exception);
    static void LogSystemOutputDelegationFun(Log_Type type, const std::string& msg,
                                             const std::exception* exception);
    static void CheckVisualLogLen();
    static void __StoreModelName(std::string_view name);

    static void internal_Info(std::string_view format, std::span<const base::FormatValue> args);
    static void internal_Warn(std::string_view format, std::span<const base::FormatValue> args);
    static void internal_Error(std::string_view format, std::span<const base::FormatValue> args);
    static void internal_DebugT(std::string_view tagName, std::string_view format,
                                std::span<const base::FormatValue> args);
    static void internal_InfoT(std::string_view tagName, std::string_view format,
                               std::span<const base::FormatValue> args);
    static void internal_WarnT(std::string_view tagName, std::string_view format,
                               std::span<const base::FormatValue> args);
    static void internal_ErrorT(std::string_view tagName, std::string_view format,
                                std::span<const base::FormatValue> args);
};

}  // namespace com::Log::plugin
