/*
 * Turns a path into a Package by one of two routes: a directory is read through the file system, a
 * regular file through libzip as an apk. Both routes load the first scene's text at once, so a
 * package without one is refused before the caller starts anything with it. ReadPackageFile later
 * picks the route by isApk and opens the apk afresh, so no archive handle is kept in the Package.
 */
#include "app/package.h"

#include <zip.h>

#include <filesystem>
#include <memory>

#include "platform/base/file.h"
#include "platform/base/zip_handles.h"

namespace fs = std::filesystem;

namespace qorv_host {

namespace {

// 64 MiB (67,108,864 bytes); a file of exactly this size still passes. For apk entries it is
// tested before the buffer is allocated, so a huge declared size costs no memory.
constexpr zip_uint64_t kMaxSceneBytes = 64u << 20;

using base::zip::ErrorText;

// nullopt when the apk has no such entry.
std::optional<std::string> TryReadApkEntry(const std::string& apk, const std::string& entry) {
    int code = 0;
    base::zip::Archive archive(zip_open(apk.c_str(), ZIP_RDONLY, &code));
    if (!archive) throw PackageError(apk + ": not a readable apk (" + ErrorText(code) + ")");
    zip_stat_t st;
    zip_stat_init(&st);
    // A failed lookup is an answer here, not an error: ReadApkEntry turns it into a PackageError,
    // ReadPackageFile hands it on as nullopt.
    if (zip_stat(archive.get(), entry.c_str(), 0, &st) != 0) return std::nullopt;
    // st.size has a meaning only when its bit in st.valid is set, so that bit is tested first.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxSceneBytes)
        throw PackageError(apk + ": " + entry + " is too large or of unknown size");
    // Declared after archive and so destroyed before it: the entry is closed while its archive is
    // still open.
    base::zip::EntryFile file(zip_fopen(archive.get(), entry.c_str(), 0));
    if (!file) throw PackageError(apk + ": cannot open " + entry + " (" + zip_strerror(archive.get()) + ")");
    std::string text(static_cast<size_t>(st.size), '\0');
    zip_int64_t n = text.empty() ? 0 : zip_fread(file.get(), text.data(), st.size);
    // A short read fails as well as an error; otherwise the rest of text would stay filled with
    // zero bytes.
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
        throw PackageError(apk + ": cannot read " + entry + " (" + zip_file_strerror(file.get()) + ")");
    return text;
}

std::string ReadApkEntry(const std::string& apk, const std::string& entry) {
    std::optional<std::string> text = TryReadApkEntry(apk, entry);
    if (!text) throw PackageError(apk + ": the package has no first scene " + entry);
    return std::move(*text);
}

}  // namespace

Package OpenPackage(const std::string& path, bool android) {
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(path), ec);
    if (ec) throw PackageError(path + ": " + ec.message());
    abs = abs.lexically_normal();
    // lexically_normal keeps a trailing slash, which leaves the filename empty; without this step
    // p.name would be empty too.
    if (abs.has_filename() == false) abs = abs.parent_path();  // "pkg/" -> "pkg"

    Package p;
    p.path = abs.string();
    // status follows symbolic links, so a link to a folder is opened as a folder package.
    fs::file_status st = fs::status(abs, ec);
    if (ec || !fs::exists(st)) throw PackageError(path + ": no such package");

    if (fs::is_directory(st)) {
        // On Android the content path points into the package zip; a folder has none.
        if (android)
            throw PackageError(path + ": the Android platform runs an .apk package (qorv-pack --platform android writes one)");
        p.name = abs.filename().string();
        fs::path scene = abs / kFirstScene;
        p.firstSceneFile = scene.string();
        if (!base::file::Exists(p.firstSceneFile))
            throw PackageError(path + ": the package has no first scene " + kFirstScene);
        try {
            p.firstSceneText = base::file::ReadAllText(p.firstSceneFile);
        } catch (const std::exception& e) {
            throw PackageError(p.firstSceneFile + ": " + e.what());
        }
        p.dataPath = (abs / "data").string();
        p.streamingAssetsPath = (abs / "StreamingAssets").string();
        return p;
    }
    if (!fs::is_regular_file(st)) throw PackageError(path + ": not a package folder");
    if (!android) throw PackageError(path + ": not a package folder (an apk needs --platform android)");

    p.isApk = true;
    // stem drops only the last extension: "game.v2.apk" is named "game.v2". A folder of that name
    // keeps all of it, through filename() above.
    p.name = abs.stem().string();
    std::string entry = std::string("assets/") + kFirstScene;
    p.firstSceneFile = p.path + "!/" + entry;
    p.firstSceneText = ReadApkEntry(p.path, entry);
    // As on a phone: the data folder is the apk itself, streaming assets lie inside it.
    p.dataPath = p.path;
    p.streamingAssetsPath = "jar:file://" + p.path + "!/assets";
    return p;
}

std::optional<std::string> ReadPackageFile(const Package& package, const std::string& relative) {
    if (package.isApk) return TryReadApkEntry(package.path, "assets/" + relative);
    const std::string file = (fs::path(package.path) / relative).string();
    if (!base::file::Exists(file)) return std::nullopt;
    std::error_code ec;
    // file_size has to run before ec is looked at, as it does in this order. On failure it returns
    // the largest value of its type, which already exceeds the limit, so both cases end in the
    // same error.
    if (fs::file_size(file, ec) > kMaxSceneBytes || ec) throw PackageError(file + ": too large or unreadable");
    try {
        return base::file::ReadAllText(file);
    } catch (const std::exception& e) {
        throw PackageError(file + ": " + e.what());
    }
}

}  // namespace qorv_host
