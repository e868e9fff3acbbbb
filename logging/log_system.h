#pragma once
// The static logging interface: timestamped, optionally tagged lines at four
// levels. Forms with arguments use the whole line as a composite format
// ("{0}", "{1}" ...); forms without keep braces as written. Logging never
// throws into the caller: a line that does not format is written unformatted.
#include <string_view>
#include <vector>

#include "logging/base_log_system.h"
#include "platform/base/format.h"

namespace com::Log::plugin::log {

class LogSystem : public com::Log::plugin::BaseLogSystem {
public:
    static void Info(std::string_view format) { internal_Info(format, {}); }
    static void Warn(std::string_view format) { internal_Warn(format, {}); }
    static void Error(std::string_view format) { internal_Error(format, {}); }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    static void Error(std::string_view format, const Args&... args) {
        internal_Error(format, Values(args...));
    }

    template <typename... Args>
    static void DebugT(std::string_view tagName, std::string_view format, const Args&... args) {
        internal_DebugT(tagName, format, Values(args...));
    }
    template <typename... Args>
    static void InfoT(std::string_view tagName, std::string_view format, const Args&... args) {
        internal_InfoT(tagName, format, Values(args...));
    }
    template <typename... Args>
    static void WarnT(std::string_view tagName, std::string_view format, const Args&... args) {
        internal_WarnT(tagName, format, Values(args...));
    }
    template <typename... Args>
    static void ErrorT(std::string_view tagName, std::string_view format, const Args&... args) {
        internal_ErrorT(tagName, format, Values(args...));
    }

private:
    template <typename... Args>
    static std::vector<base::FormatValue> Values(const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return {};
        } else {
            return std::vector<base::FormatValue>{base::FormatValue(args)...};
        }
    }
};

}  // namespace com::Log::plugin::log
