/*
 * Builds log lines and routes them to an in-memory text, a file per launch and the engine's
 * console. A builder joins time, optional tag, level word and message, then Output passes the line
 * to the stored callback, which set-up points at the router. The router drops a line equal to the
 * last one, writes the memory text and the file, and sends console lines at the end. All of it
 * shares one State behind a recursive mutex, and the file is opened lazily, by the first call that
 * needs it. Exceptions raised while building or routing a line are swallowed, so that logging does
 * not break its caller.
 */
#include "logging/base_log_system.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace com::Log::plugin {

namespace {

// 100-ns ticks between 1601-01-01 and 1970-01-01 (UTC).
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;

// The helpers below that take a State& do not lock; their callers must already hold the mutex.
// StrLogInfo and visualUnits have to change together, because the trim decision looks at the count
// alone.
struct State {
    // Recursive: an engine-log listener may log again from inside the router.
    std::recursive_mutex mutex;
    // Read once, at set-up; a later change has no effect until setUp is cleared again.
    std::optional<LogEnvironment> injected;
    std::function<LocalDateTime()> clock;  // null: the system clock
    bool setUp = false;
    // Null means no file log, either before set-up or because no file could be opened.
    std::FILE* streamWriter = nullptr;
    LogSystemOutputDelegation OnOutput;
    std::string StrLogPath;
    std::string StrLogInfo;
    size_t visualUnits = 0;  // length of StrLogInfo in UTF-16 units
    std::vector<std::string> StrModelName;
    std::string LastMsg;
};

// Never destroyed: callbacks from other threads or late destructors may still log.
State& S() {
    static State* state = new State();
    return *state;
}

LocalDateTime SystemLocalNow() { return BaseLogSystem::ToLocal(std::chrono::system_clock::now()); }

// On iPhone, "/x/App/Documents" loses five characters to become "/x/App/Docum", is cut at the last
// slash to "/x/App", and then gets "Documents" and the file name joined on. An empty result tells
// set-up to go without a file.
std::string LogFilePath(const std::string& persistent, int64_t fileTime, bool iPhone) {
    const std::string name = std::to_string(fileTime) + "Log.txt";
    if (!iPhone) return persistent + name;
    // ".../<app>/Documents" style folder: drop the tail, then step up one folder.
    if (persistent.size() < 5) return {};
    std::string p = persistent.substr(0, persistent.size() - 5);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    p.resize(slash);
    return base::path::Combine(base::path::Combine(p, "Documents"), name);
}

// Class set-up, on the first call that needs the state. Caller holds the lock.
void EnsureSetUp(State& s, void (*router)(Log_Type, const std::string&, const std::exception*)) {
    // The flag is set before the work, so a failed set-up is not tried again on every line, and a
    // nested call on the same thread returns here instead of starting over. The router is stored
    // before anything can fail, so the other outputs work without a file.
    if (s.setUp) return;
    s.setUp = true;
    s.OnOutput = router;
    try {
        // Each unset member falls back on its own, so a test may inject only the folder and keep
        // the real platform and launch time.
        const LogEnvironment env = s.injected.value_or(LogEnvironment{});
        const std::string persistent =
            env.persistentDataPath ? *env.persistentDataPath : engine::Application::persistentDataPath();
        const int64_t fileTime = env.launchFileTime
                                     ? *env.launchFileTime
                                     : BaseLogSystem::FileTimeOf(std::chrono::system_clock::now());
        const bool iPhone = env.iPhone ? *env.iPhone
                                       : engine::Application::platform() ==
                                             engine::RuntimePlatform::IPhonePlayer;
        // No persistent folder known: no file, rather than one in whatever the
        // working folder happens to be.
        if (persistent.empty()) return;
        // The path stays stored even if the open below fails, so ask HasFileLog, not the path,
        // whether lines reach a file.
        s.StrLogPath = LogFilePath(persistent, fileTime, iPhone);
        if (s.StrLogPath.empty()) return;
        // "ab" creates the file when it is missing and appends otherwise.
        s.streamWriter = std::fopen(s.StrLogPath.c_str(), "ab");
    } catch (...) {
        s.streamWriter = nullptr;  // no file log for this launch
    }
}

std::string FailureText(const std::exception& e) { return engine::DescribeException(e); }

// Length of one character at `i` in bytes and UTF-16 units. A byte that does
// not start a well-formed sequence counts as one character of one unit.
std::pair<size_t, size_t> CharAt(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) {
        // The bound is tested before the byte is read, so a sequence cut off at the end of the
        // text falls through to the one-byte case.
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    if (b >= 0xC2 && b <= 0xDF && cont(1)) return {2, 1};
    if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) return {3, 1};
    // Characters above U+FFFF take a surrogate pair in UTF-16, hence two units for four bytes.
    if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) return {4, 2};
    return {1, 1};
}

// Removes at least `units` UTF-16 units from the front, ending on a whole
// character (a pair straddling the cut goes with it).
void TrimFront(State& s, size_t units) {
    // With units = 2 and a text of "a" followed by a four-byte character, removed goes 1, then 3,
    // and both characters are erased. The loop also stops when the text runs out, which leaves it
    // empty.
    size_t bytes = 0;
    size_t removed = 0;
    while (removed < units && bytes < s.StrLogInfo.size()) {
        const auto [len, u] = CharAt(s.StrLogInfo, bytes);
        bytes += len;
        removed += u;
    }
    s.StrLogInfo.erase(0, bytes);
    // Counted afresh rather than reduced by removed, so the total agrees with Utf16Length even
    // where malformed bytes are counted differently by CharAt.
    s.visualUnits = base::text::Utf16Length(s.StrLogInfo);
}

void AppendVisual(State& s, const std::string& text) {
    s.StrLogInfo += text;
    s.visualUnits += base::text::Utf16Length(text);
}

// Console lines are sent last, once the state is consistent, still under the
// lock so that lines from several threads reach the engine's log one at a time.
struct ConsoleCall {
    enum class Kind { Plain, Warning, Error, Failure } kind;
    std::string text;
    // Borrowed, not owned: it points at the exception given to the router, and stays valid because
    // the calls are sent before the router returns. Only the Failure kind reads it, and that kind
    // does not send text.
    const std::exception* failure = nullptr;
};

void SendToConsole(const std::vector<ConsoleCall>& calls) {
    for (const ConsoleCall& c : calls) {
        // The try sits inside the loop so that one failing call does not lose the ones after it.
        try {
            switch (c.kind) {
                case ConsoleCall::Kind::Plain: engine::Debug::Log(c.text); break;
                case ConsoleCall::Kind::Warning: engine::Debug::LogWarning(c.text); break;
                case ConsoleCall::Kind::Error: engine::Debug::LogError(c.text); break;
                case ConsoleCall::Kind::Failure: engine::Debug::LogException(*c.failure); break;
            }
        } catch (...) {
            // The router never reports its own failures.
        }
    }
}

// Trim under the lock; queues the notice for the console.
void CheckVisualLogLenLocked(State& s, std::vector<ConsoleCall>& console) {
    if (BaseLogSystem::CheckFlag(BaseLogSystem::FLAG_TRIM) &&
        s.visualUnits > static_cast<size_t>(BaseLogSystem::VisualLogMaxLen)) {
        // The amount is fixed at 8192 - 2048 = 6144 units, so a text of 8200 units keeps about
        // 2056. The wide gap means a trim happens once in many lines, not on each line past the
        // limit.
        TrimFront(s, BaseLogSystem::VisualLogMaxLen - BaseLogSystem::VisualLogMinLen);
        console.push_back({ConsoleCall::Kind::Plain, "Clear Visual Log.", nullptr});
    }
}

// Keeps each name once, in order of first use; the scan is linear, which suits a short list of
// tags.
void StoreModelNameLocked(State& s, std::string_view name) {
    if (name.empty()) return;
    for (const std::string& n : s.StrModelName) {
        if (n == name) return;
    }
    s.StrModelName.emplace_back(name);
}

const char* LevelWord(Log_Type type) {
    switch (type) {
        case Log_Type::LT_Debug: return "[Debug]:";
        case Log_Type::LT_Info: return "[Info]:";
        case Log_Type::LT_Warn: return "[Warn]:";
        case Log_Type::LT_Error: return "[Error]:";
        case Log_Type::LT_Assert: break;
    }
    // Assert, or a value outside the enum, adds no level word.
    return "";
}

}  // namespace

// ---------------------------------------------------------------- time

int64_t BaseLogSystem::FileTimeOf(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    // The Unix epoch itself gives 116444736000000000, and one second later adds 10000000. Rounding
    // down keeps the order right for moments before 1970 too.
    return std::chrono::floor<Ticks>(t.time_since_epoch()).count() + kFileTimeUnixEpoch;
}

LocalDateTime BaseLogSystem::ToLocal(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Rounded down, not towards zero, so the remainder is never negative: 0.3 s before the epoch
    // gives second -1 and 7000000 ticks.
    const auto secs = floor<seconds>(t);
    const std::time_t tt = system_clock::to_time_t(secs);
    std::tm tm{};
    // The reentrant form fills our own tm, so threads that log at once do not share a buffer.
    localtime_r(&tt, &tm);
    LocalDateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.ticks = static_cast<int>(duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(t - secs).count());
    return d;
}

LocalDateTime BaseLogSystem::CurrentLocalTime() {
    State& s = S();
    std::function<LocalDateTime()> clock;
    {
        // The clock is copied under the lock but called after its release, so a slow time source
        // does not hold up other threads here.
        std::lock_guard lock(s.mutex);
        clock = s.clock;
    }
    try {
        return clock ? clock() : SystemLocalNow();
    } catch (...) {
        return SystemLocalNow();
    }
}

std::string BaseLogSystem::GetCurDateTime() {
    const LocalDateTime d = CurrentLocalTime();
    char buf[64];
    // Ticks are cut to four digits, tenths of a millisecond: 1234567 prints as 1234 and 50000 as
    // 0050.
    std::snprintf(buf, sizeof buf, "[%04d-%02d-%02d %02d:%02d:%02d:%04d]", d.year, d.month, d.day, d.hour,
                  d.minute, d.second, d.ticks / 1000);
    return buf;
}

// ---------------------------------------------------------------- state views

std::string BaseLogSystem::StrLogPath() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureSetUp(s, &LogSystemOutputDelegationFun);
    return s.StrLogPath;
}

std::string BaseLogSystem::StrLogInfo() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // No set-up is needed here, as the text is empty until a line has been routed.
    return s.StrLogInfo;
}

std::vector<std::string> BaseLogSystem::StrModelName() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.StrModelName;
}

std::string BaseLogSystem::LastMsg() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.LastMsg;
}

bool BaseLogSystem::HasFileLog() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureSetUp(s, &LogSystemOutputDelegationFun);
    return s.streamWriter != nullptr;
}

void BaseLogSystem::ResetForTests() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The file must be closed before the pointer is cleared, or the handle would leak.
    if (s.streamWriter) std::fclose(s.streamWriter);
    s.streamWriter = nullptr;
    s.injected.reset();
    s.clock = nullptr;
    s.setUp = false;
    s.OnOutput = nullptr;
    s.StrLogPath.clear();
    s.StrLogInfo.clear();
    s.visualUnits = 0;
    s.StrModelName.clear();
    s.LastMsg.clear();
}

void BaseLogSystem::ResetForTests(LogEnvironment env) {
    ResetForTests();
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Copied before env is moved from; in the other order localNow could already be empty. It
    // drives only the time in the lines, while the file name takes launchFileTime.
    s.clock = env.localNow;
    s.injected = std::move(env);
}

// ---------------------------------------------------------------- routing

void BaseLogSystem::Output(Log_Type type, const std::string& msg, const std::exception* exception) {
    State& s = S();
    LogSystemOutputDelegation out;
    {
        std::lock_guard lock(s.mutex);
        EnsureSetUp(s, &LogSystemOutputDelegationFun);
        // Copied so that the callback runs outside this lock; the router takes the lock again
        // itself.
        out = s.OnOutput;
    }
    if (!out) return;
    try {
        out(type, msg, exception);
    } catch (...) {
    }
}

void BaseLogSystem::LogSystemOutputDelegationFun(Log_Type type, const std::string& msg,
                                                 const std::exception* exception) {
    State& s = S();
    // Held to the end, console calls included. An engine listener that logs from the same thread
    // comes back in here, which only a recursive mutex allows.
    std::lock_guard lock(s.mutex);
    std::vector<ConsoleCall> console;
    try {
        EnsureSetUp(s, &LogSystemOutputDelegationFun);
        if (!CheckFlag(FLAG_OUTPUT)) return;
        // The line includes its time stamp, so the same message logged at a later stamp is not a
        // repeat. LastMsg starts out empty, so an empty first message is dropped as well.
        if (msg == s.LastMsg) return;
        // Stored before any output, so a listener that hands the same line straight back is
        // stopped by the test above instead of looping.
        s.LastMsg = msg;
        if (PrintLog) {
            if (CheckFlag(FLAG_VISUAL)) {
                AppendVisual(s, msg + "\n");
                if (exception) AppendVisual(s, FailureText(*exception) + "\n");
                CheckVisualLogLenLocked(s, console);
            }
            if (bEnableFileLog && CheckFlag(FLAG_FILE) && s.streamWriter) {
                std::string text = msg + "\r\n";
                if (exception) text += FailureText(*exception) + "\r\n";
                // Message and failure text go out in one write, and the flush passes them on to
                // the system at once, so a later crash of the process does not lose them.
                std::fwrite(text.data(), 1, text.size(), s.streamWriter);
                std::fflush(s.streamWriter);
            }
            if (bEnableConsoleLog && CheckFlag(FLAG_CONSOLE) && IsEditor) {
                if (type == Log_Type::LT_Warn) {
                    console.push_back({ConsoleCall::Kind::Warning, msg, nullptr});
                } else if (type == Log_Type::LT_Error) {
                    // With an exception the console shows the failure object in place of the
                    // message; the memory text and the file hold both.
                    console.push_back(exception ? ConsoleCall{ConsoleCall::Kind::Failure, msg, exception}
                                                : ConsoleCall{ConsoleCall::Kind::Error, msg, nullptr});
                } else {
                    console.push_back({ConsoleCall::Kind::Plain, msg, nullptr});
                }
            }
        } else if (type == Log_Type::LT_Error && CheckFlag(FLAG_CONSOLE) && IsEditor) {
            console.push_back(exception ? ConsoleCall{ConsoleCall::Kind::Failure, msg, exception}
                                        : ConsoleCall{ConsoleCall::Kind::Error, msg, nullptr});
        }
    } catch (...) {
        // The router never reports its own failures.
    }
    // Placed after the catch, so calls queued before a failure are still sent.
    SendToConsole(console);
}

void BaseLogSystem::CheckVisualLogLen() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<ConsoleCall> console;
    try {
        CheckVisualLogLenLocked(s, console);
    } catch (...) {
    }
    SendToConsole(console);
}

void BaseLogSystem::__StoreModelName(std::string_view name) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    StoreModelNameLocked(s, name);
}

// ---------------------------------------------------------------- builders

namespace {

std::string BuildLine(std::string_view tagName, Log_Type type, std::string_view format,
                      std::span<const base::FormatValue> args) {
    // Tag "Net", level Warn, format "ready" and no arguments give the time stamp followed by
    // "[Net][Warn]:ready".
    std::string line = BaseLogSystem::GetCurDateTime();
    if (!tagName.empty()) {
        line += '[';
        line += tagName;
        line += ']';
    }
    line += LevelWord(type);
    line += format;
    // Without arguments the formatter is skipped, so braces in a plain message stay as written.
    if (args.empty()) return line;
    try {
        return base::FormatArray(line, args);
    } catch (...) {
        // A format that does not match its arguments (or braces in the tag):
        // the line as written.
        return line;
    }
}

}  // namespace

#define QORV_LOG_BUILDER(Name, Level)                                                         \
    void BaseLogSystem::Name(std::string_view format, std::span<const base::FormatValue> args) { \
        try {                                                                                 \
            Output(Level, BuildLine({}, Level, format, args), nullptr);                       \
        } catch (...) {                                                                       \
        }                                                                                     \
    }
// The tag is stored before the line is routed, so StrModelName lists it even when the router then
// drops the line.
#define QORV_LOG_BUILDER_T(Name, Level)                                                       \
    void BaseLogSystem::Name(std::string_view tagName, std::string_view format,              \
                             std::span<const base::FormatValue> args) {                      \
        try {                                                                                 \
            __StoreModelName(tagName);                                                        \
            Output(Level, BuildLine(tagName, Level, format, args), nullptr);                  \
        } catch (...) {                                                                       \
        }                                                                                     \
    }

QORV_LOG_BUILDER(internal_Info, Log_Type::LT_Info)
QORV_LOG_BUILDER(internal_Warn, Log_Type::LT_Warn)
QORV_LOG_BUILDER(internal_Error, Log_Type::LT_Error)
QORV_LOG_BUILDER_T(internal_DebugT, Log_Type::LT_Debug)
QORV_LOG_BUILDER_T(internal_InfoT, Log_Type::LT_Info)
QORV_LOG_BUILDER_T(internal_WarnT, Log_Type::LT_Warn)
QORV_LOG_BUILDER_T(internal_ErrorT, Log_Type::LT_Error)

#undef QORV_LOG_BUILDER
#undef QORV_LOG_BUILDER_T

}  // namespace com::Log::plugin
