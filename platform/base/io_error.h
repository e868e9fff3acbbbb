#pragma once
// Internal: turns an errno from a file operation into the matching exception.
#include <string>

namespace base::detail {

// `creating`: the call could create the file, so ENOENT means a missing folder.
[[noreturn]] void ThrowIoError(int err, const std::string& path, bool creating = false);
// The folder part of `path` ("." when there is none).
std::string ParentOf(const std::string& path);

}  // namespace base::detail
