#pragma once
// Path strings, '/' separated.
#include <string>
#include <string_view>

namespace base::path {

// "a" + "b" -> "a/b"; an absolute `b` wins; an empty side gives the other.
std::string Combine(std::string_view a, std::string_view b);
std::string GetFileName(std::string_view p);                  // "a/b.txt" -> "b.txt"
std::string GetFileNameWithoutExtension(std::string_view p);  // "a/b.txt" -> "b"
std::string GetExtension(std::string_view p);                 // ".txt" or ""
std::string GetDirectoryName(std::string_view p);             // "a/b.txt" -> "a", "b" -> ""
std::string ToForwardSlashes(std::string_view p);

}  // namespace base::path

namespace base {

// Joins a name that comes from data (package files, lists, the network) under
// `root`. Rejects with ArgumentException: empty names, absolute names, any ".."
// segment, backslashes, NUL bytes and drive forms ("C:"). "." segments and
// repeated slashes are collapsed. An empty root gives the cleaned name.
std::string SafeJoin(std::string_view root, std::string_view name);
// Why SafeJoin would reject `name`, or null when it takes it (no exception:
// for checks on hot paths).
const char* UnsafeNameReason(std::string_view name);

}  // namespace base
