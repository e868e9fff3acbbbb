#include "tools/pack/script_package.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "tools/pack/packer.h"
#include "tools/pack/zip_out.h"

namespace fs = std::filesystem;

namespace pack {

std::vector<std::string> ScriptFiles(const std::string& luaDir) {
    std::vector<std::string> names;
    if (!fs::is_directory(luaDir)) return names;
    for (const auto& e : fs::recursive_directory_iterator(luaDir)) {
        if (!e.is_regular_file()) continue;
        // Named by its place in the tree: a linked file keeps its own name.
        std::string rel = e.path().lexically_relative(luaDir).generic_string();
        // The host unpacks only names that pass SafeJoin; refuse the others now.
        try {
            base::SafeJoin("", rel);
        } catch (const base::ArgumentException& bad) {
            throw InputError("script " + (fs::path(luaDir) / rel).string() + " cannot go into the script package: " +
                             bad.what());
        }
        names.push_back(std::move(rel));
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// An archive without entries: only the end record (libzip writes no file then).
void WriteEmptyArchive(const std::string& path) {
    std::vector<uint8_t> end(22, 0);
    end[0] = 'P';
    end[1] = 'K';
    end[2] = 5;
    end[3] = 6;
    base::file::WriteAllBytes(path, end);
}

}  // namespace

void WriteScriptPackage(const std::string& luaDir, const std::string& zipPath, const std::string& password) {
    const std::vector<std::string> names = ScriptFiles(luaDir);
    if (names.empty()) {
        WriteEmptyArchive(zipPath);
        return;
    }

    // libzip writes to a new uniquely named file beside zipPath and renames it
    // over zipPath on close: no fixed temporary name that could be another file.
    zip_t* z = CreateZip(zipPath);
    auto fail = [&](const std::string& what) {
        std::string msg = what + ": " + zip_strerror(z);
        zip_discard(z);
        throw base::IOException(msg);
    };
    for (const std::string& name : names) {
        const std::string file = (fs::path(luaDir) / name).string();
        zip_source_t* src = zip_source_file(z, file.c_str(), 0, -1);
        if (!src) fail("cannot read " + file);
        const zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            fail("cannot add " + name);
        }
        const auto index = static_cast<zip_uint64_t>(idx);
        if (zip_set_file_compression(z, index, ZIP_CM_DEFLATE, 9) != 0) fail("cannot compress " + name);
        // Traditional protection: what the host's unpack and common zip tools read.
        if (!password.empty() && zip_file_set_encryption(z, index, ZIP_EM_TRAD_PKWARE, password.c_str()) != 0)
            fail("cannot encrypt " + name);
    }
    if (zip_close(z) != 0) fail("cannot write " + zipPath);
}

}  // namespace pack
