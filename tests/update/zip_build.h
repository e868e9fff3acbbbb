/*
 * Gives tests a temporary folder that removes itself and a way to write zip archives whose entries
 * choose their own encryption and compression. Paths come from ScratchDir, BuildZip writes a list
 * of ZipItem to such a path, and Shell runs a command on the result. Trouble in making the folder
 * or the archive surfaces as std::runtime_error.
 */
#pragma once
// Small helpers of the update tests: a scratch folder and password zips
// built with libzip in code (names are written as given, "../x" included).
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace update_test {

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and path_ can take
        // the name only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qorv-upd-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two objects holding the same path would both delete the folder, the first one while the
    // other still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct ZipItem {
    std::string name;  // ends with '/' for a folder entry
    std::string data;
    // ZIP_EM_NONE, ZIP_EM_TRAD_PKWARE, ZIP_EM_AES_256, ...
    uint16_t encryption = ZIP_EM_TRAD_PKWARE;
    int32_t compression = ZIP_CM_DEFLATE;
};

inline void BuildZip(const std::string& path, const std::vector<ZipItem>& items, const std::string& password) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("zip_open failed");
    for (const ZipItem& item : items) {
        zip_int64_t index;
        if (!item.name.empty() && item.name.back() == '/') {
            index = zip_dir_add(za, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 leaves the buffer with the caller. libzip reads it during zip_close, so
            // items must stay alive and unchanged until then.
            zip_source_t* src = zip_source_buffer(za, item.data.data(), item.data.size(), 0);
            index = zip_file_add(za, item.name.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(src);
        }
        if (index < 0) throw std::runtime_error("zip add failed: " + item.name);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), item.compression, 0);
        if (item.encryption != ZIP_EM_NONE &&
            zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), item.encryption, password.c_str()) != 0)
            throw std::runtime_error("zip encryption failed: " + item.name);
    }
    // The archive is written here. A failed close leaves za open, so its error text is read before
    // zip_discard frees it.
    if (zip_close(za) != 0) {
        std::string why = zip_strerror(za);
        zip_discard(za);
        throw std::runtime_error("zip_close failed: " + why);
    }
}

// Runs a shell command line; true when it exits 0.
inline bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace update_test
