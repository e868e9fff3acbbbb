/*
 * Turns the errno of a failed file call into an exception whose message carries the path. ENOENT
 * alone does not say whether the file or its folder is missing, so that case looks at the parent
 * on disk.
 */
#include "platform/base/io_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/base/errors.h"

namespace base::detail {

// "/a/b" gives "/a", "/a" gives "/" and "a" gives "."; a trailing slash counts as a separator, so
// "/a/" gives "/a".
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void ThrowIoError(int err, const std::string& path, bool creating) {
    switch (err) {
        case ENOENT: {
            struct stat st {};
            // This call may overwrite errno; the switch works on the copy in `err`.
            const bool parentExists = ::stat(ParentOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (creating || !parentExists)
                throw DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
            throw FileNotFoundException("Could not find file '" + path + "'.");
        }
        case ENOTDIR:
            throw DirectoryNotFoundException("Could not find a part of the path '" + path + "'.");
        case EEXIST:
            throw IOException("The file '" + path + "' already exists.");
        case EACCES:
        case EPERM:
        case EISDIR:
            throw IOException("Access to the path '" + path + "' is denied.");
        default:
            throw IOException(std::string(std::strerror(err)) + " : '" + path + "'");
    }
}

}  // namespace base::detail
