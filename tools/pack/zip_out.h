#pragma once
// Opening a zip for writing, shared by the package zip and the script package.
#include <zip.h>

#include <string>

#include "platform/base/errors.h"

namespace pack {

// Creates (truncating) the zip at `path`; throws base::IOException with
// libzip's reason when it cannot.
inline zip_t* CreateZip(const std::string& path) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        std::string msg = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw base::IOException("cannot create " + path + ": " + msg);
    }
    return z;
}

}  // namespace pack
