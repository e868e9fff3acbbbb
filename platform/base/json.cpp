#include "platform/base/json.h"

#include <string>

#include "platform/base/errors.h"

namespace base {

Json ParseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw FormatException("Invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
}

}  // namespace base
