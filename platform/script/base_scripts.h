#pragma once
// The base scripts of platform/script/lua/, embedded at build time.
#include <cstddef>

namespace script::detail {
struct BaseScript {
    const char* name;  // file name without ".lua"
    const char* text;
    size_t size;
};
extern const BaseScript kBaseScripts[];
extern const size_t kBaseScriptCount;
}  // namespace script::detail
