#pragma once
// Failure of a script call seen from C++: the script's error text and the
// Lua stack trace at the point of the error.
#include <string>

#include "platform/base/errors.h"

namespace script {

class ScriptException : public base::Exception {
public:
    explicit ScriptException(const std::string& message, std::string traceback = {})
        : base::Exception(traceback.empty() ? message : message + "\n" + traceback),
          message_(message),
          traceback_(std::move(traceback)) {}
    const char* TypeName() const noexcept override { return "LuaException"; }
    // The error text alone (what() adds the trace).
    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace script
