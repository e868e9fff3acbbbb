#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace base {

using Json = nlohmann::json;
// Keeps object members in the order of the text (Json sorts them by key).
using OrderedJson = nlohmann::ordered_json;

// Both throw FormatException for every fault of the text, a number out of
// range ("1e400") included; a syntax error names its byte position. Parsing
// itself does not recurse, so any nesting depth parses (and frees) safely;
// code walking the result recursively must bound the depth it accepts.
Json ParseJson(std::string_view text);
OrderedJson ParseOrderedJson(std::string_view text);

// Nesting that readers which build or walk a value recursively accept by default.
inline constexpr int kMaxJsonDepth = 256;

// An ordered value as a Json value; a value nested deeper than `maxDepth`
// throws FormatException.
Json ToJson(const OrderedJson& value, int maxDepth = kMaxJsonDepth);

}  // namespace base
