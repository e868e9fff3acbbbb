#pragma once
// Owning handles for libzip's archive and entry objects, and the text of a
// libzip error code, shared by every reader of zip packages.
#include <zip.h>

#include <memory>
#include <string>

namespace base::zip {

struct ArchiveCloser {
    // Discard, not close: readers never write an archive back.
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct EntryCloser {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

inline std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace base::zip
