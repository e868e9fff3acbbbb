/*
 * Turns log calls and exceptions into a typed message and passes it to two events in one
 * process-wide state. The Log* helpers all end in Write, which invokes the raw event first and
 * then, if logging is enabled, the received one. Write also limits nesting per thread and keeps
 * handler exceptions away from the code that logs.
 */
#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>
#include <typeinfo>

#include "platform/base/errors.h"
#include "platform/engine/object.h"

namespace engine {

namespace {
struct LogState {
    std::atomic<bool> enabled{true};
    Debug::MessageEvent received;
    Debug::MessageEvent raw;
};
LogState& State() {
    static LogState s;
    return s;
}
// Per thread: messages logged from workers at once must not count as
// recursion (nor race on one counter).
thread_local int t_depth = 0;
}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    // Reached for a value outside the enum, such as a number cast to LogType.
    return "Log";
}

std::string DescribeException(const std::exception& e) {
    std::string type;
    if (auto* b = dynamic_cast<const base::Exception*>(&e))
        type = b->TypeName();
    else
        type = ShortTypeName(typeid(e));
    return type + ": " + e.what();
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    // A handler that logs again must not recurse without end.
    if (t_depth > 4) return;
    ++t_depth;
    std::string msg(message), stack(stackTrace);
    try {
        // Both events share one try block: an exception that leaves this call also skips the
        // received event.
        s.raw.Invoke(msg, stack, type);
        if (s.enabled) s.received.Invoke(msg, stack, type);
    } catch (const std::exception& e) {
        // Goes to stderr, since logging it would call the failing handler again. Swallowing the
        // exception also lets the decrement below run.
        std::fprintf(stderr, "engine log handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "engine log handler failed\n");
    }
    --t_depth;
}

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogAssertion(std::string_view m) { Write(LogType::Assert, m); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, DescribeException(e)); }
void Debug::LogException(std::exception_ptr e) {
    if (!e) return;
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown and caught by type; a
        // null one was turned away above.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogException(ex);
    } catch (...) {
        Write(LogType::Exception, "Exception: unknown exception");
    }
}

bool Debug::enabled() { return State().enabled; }
void Debug::set_enabled(bool v) { State().enabled = v; }
Debug::MessageEvent& Debug::messageReceived() { return State().received; }
Debug::MessageEvent& Debug::rawMessageReceived() { return State().raw; }

void Debug::ResetForTests() {
    LogState& s = State();
    s.enabled = true;
    s.received.Clear();
    s.raw.Clear();
}

}  // namespace engine
