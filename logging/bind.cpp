// Script bindings of the logging folder: the network client's level gate;
// the error console registered for scenes.
// The host calls RegisterLoggingBindings() once at start-up (it is idempotent).
#include "logging/bind.h"

#include <string>

#include "logging/dbg.h"
#include "logging/error_log_on_gui_my_tools.h"
#include "platform/engine/class_registry.h"
#include "platform/script/class.h"

using NetClient::DEBUGLEVEL;
using NetClient::Dbg;

void RegisterLoggingBindings() {
    if (!script::Registry::Global().FirstTime("logging")) return;

    // Scenes may carry the error console; no code adds it.
    engine::ClassRegistry::Instance().RegisterComponent<ErrorLogOnGUIMyTools>("ErrorLogOnGUIMyTools");

    script::Enum<DEBUGLEVEL>("NetClient.DEBUGLEVEL")
        .Value("DEBUG", DEBUGLEVEL::DEBUG)
        .Value("INFO", DEBUGLEVEL::INFO)
        .Value("WARNING", DEBUGLEVEL::WARNING)
        .Value("ERROR", DEBUGLEVEL::ERROR)
        .Value("NOLOG", DEBUGLEVEL::NOLOG);

    // The messages take any script value and log its text form.
    script::Class<Dbg>("NetClient.Dbg")
        .StaticMethod("getHead", &Dbg::getHead)
        .StaticMethod("DEBUG_MSG", [](const script::Value& s) { Dbg::DEBUG_MSG(s.ToString()); })
        .StaticMethod("INFO_MSG", [](const script::Value& s) { Dbg::INFO_MSG(s.ToString()); })
        .StaticMethod("WARNING_MSG", [](const script::Value& s) { Dbg::WARNING_MSG(s.ToString()); })
        .StaticMethod("ERROR_MSG", [](const script::Value& s) { Dbg::ERROR_MSG(s.ToString()); })
        .StaticProperty("debugLevel", &Dbg::debugLevel, &Dbg::set_debugLevel)
        .StaticProperty("LOG_TAG", []() { return std::string(Dbg::LOG_TAG); });
}
