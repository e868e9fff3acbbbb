#pragma once
// The plugin's log lines: tagged "ResMgr" through LogSystem. Forms with
// arguments format the line; forms without keep braces as written.
#include <string_view>

#include "logging/log_system.h"
#include "resources/plugin/res_define.h"

namespace com::qorv::plugin::res {

struct ResLog {
    template <typename... Args>
    static void Error(std::string_view format, const Args&... args) {
        com::Log::plugin::log::LogSystem::ErrorT(ResDefine::LOG_TAG, format, args...);
    }
    template <typename... Args>
    static void Warn(std::string_view format, const Args&... args) {
        com::Log::plugin::log::LogSystem::WarnT(ResDefine::LOG_TAG, format, args...);
    }
    template <typename... Args>
    static void Info(std::string_view format, const Args&... args) {
        com::Log::plugin::log::LogSystem::InfoT(ResDefine::LOG_TAG, format, args...);
    }
};

}  // namespace com::qorv::plugin::res

#include <exception>
#include <string>

#include "platform/base/errors.h"

namespace com::qorv::plugin::res {

// Native exceptions carry no stack; the closest is the thrower's type.
inline std::string StackTraceOf(const std::exception& e) {
    if (const auto* b = dynamic_cast<const base::Exception*>(&e)) return std::string("  at ") + b->TypeName();
    return "  at std::exception";
}

}  // namespace com::qorv::plugin::res
