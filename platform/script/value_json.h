#pragma once
// JSON <-> Value: numbers keep integer or floating kind, objects become maps.
// Nesting deeper than kMaxValueDepth throws base::FormatException.
#include "platform/base/json.h"
#include "platform/script/value.h"

namespace script {
Value JsonToValue(const base::Json& j);
base::Json ValueToJson(const Value& v);  // objects and functions give null
}  // namespace script
