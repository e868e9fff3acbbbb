#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace base {

using Json = nlohmann::json;

// Throws FormatException naming the byte position of the fault.
Json ParseJson(std::string_view text);

}  // namespace base
