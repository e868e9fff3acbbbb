#pragma once
// The engine log. `Debug::Log*` emit through messageReceived while the logger
// is enabled; rawMessageReceived sees every message, enabled or not (the
// host's console mirror). Any thread may log, subscribe or unsubscribe;
// handlers run on the logging thread. State is reset by every new Player.
#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/event.h"

namespace engine {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType t);  // "Error", "Assert", "Warning", "Log", "Exception"

struct Debug {
    using MessageEvent = LockedEvent<const std::string& /*message*/, const std::string& /*stackTrace*/, LogType>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    // "TypeName: message" (base exceptions give their TypeName()).
    static void LogException(const std::exception& e);
    static void LogException(std::exception_ptr e);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    static bool enabled();
    static void set_enabled(bool value);

    static MessageEvent& messageReceived();
    static MessageEvent& rawMessageReceived();

    // Enabled, no subscribers.
    static void ResetForTests();
};

// "IOException: text" for an exception object.
std::string DescribeException(const std::exception& e);

}  // namespace engine
