/*
 * Maps a bundle location and a file name to a path under one of three roots and does the file work
 * there. The roots are fixed in the constructor, and paths are derived from them through
 * LocationToPath and GetPath. When PackageIndexed holds, Exists, GetLength, GetFiles and Open go
 * to mAPKFileSystem instead, which works by entry name and not by path. Copy is built on Open, so
 * it can also read out of the package.
 */
#include "resources/sdk/file_manager.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/engine/application.h"
#include "platform/engine/shared_file.h"

namespace qorv::vkt::sdk {

namespace {
// Purely textual, apart from the current directory used for a relative path: "/data/./a/../b"
// becomes "/data/b". The path need not exist, and links are not resolved.
std::string FullPath(const std::string& p) {
    return std::filesystem::absolute(std::filesystem::path(p)).lexically_normal().string();
}
}  // namespace

FileManager::FileManager() {
    mInitialRoot = FullPath(engine::Application::streamingAssetsPath() + "/bundles");
    mUpdateRoot = FullPath(engine::Application::persistentDataPath() + "/update");
    mDownloadRoot = FullPath(engine::Application::persistentDataPath() + "/download");
    // Only the Android package is a zip whose stored entries are read in place.
    if (engine::Application::platform() == engine::RuntimePlatform::Android)
        mAPKFileSystem = std::make_unique<BundleSolutionSDK::Android::APKFileSystem>("bundles");
    // These two folders are written to, so they must exist before Open creates a file in them. The
    // initial root is not created, since it belongs to the installed package.
    if (!base::file::DirectoryExists(mDownloadRoot)) base::file::CreateDirectories(mDownloadRoot);
    if (!base::file::DirectoryExists(mUpdateRoot)) base::file::CreateDirectories(mUpdateRoot);
}

std::string FileManager::LocationToPath(Location location) const {
    switch (location) {
        case Location::Initial: return mInitialRoot;
        case Location::Download: return mDownloadRoot;
        case Location::Update: return mUpdateRoot;
    }
    // Reached by a value that matches no case, such as an arbitrary number cast to Location.
    throw base::DirectoryNotFoundException("Unknown location " + std::to_string(static_cast<int>(location)));
}

std::string FileManager::GetPath(Location location, const std::string& filename) const {
    return base::SafeJoin(LocationToPath(location), filename);
}

bool FileManager::Exists(Location location, const std::string& filename) {
    if (PackageIndexed(location)) return mAPKFileSystem->Exists(filename);
    return base::file::Exists(GetPath(location, filename));
}

void FileManager::Delete(Location location, const std::string& filename) {
    // Packaged bundles are not deletable: the request is dropped without an error, on every
    // platform and not just where the package is indexed.
    if (location == Location::Initial) return;
    base::file::Delete(GetPath(location, filename));
}

int64_t FileManager::GetLength(Location location, const std::string& filename) {
    if (PackageIndexed(location)) return mAPKFileSystem->GetLength(filename);
    // A missing file and an empty one both give 0; FindLength tells them apart.
    return FindLength(location, filename).value_or(0);
}

// As Exists and BundleSolution::Util::GetFileSize (a regular file, else
// none) in one look at the file instead of two.
std::optional<int64_t> FileManager::FindLength(Location location, const std::string& filename) {
    // The qualified name calls the base class version directly; an unqualified call would come
    // back into this override and never end.
    if (PackageIndexed(location)) return FileSystem::FindLength(location, filename);
    const std::string path = GetPath(location, filename);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

void FileManager::Copy(Location location, const std::string& filename, Location location2,
                       const std::string& filename2) {
    bool same = location == location2 && filename == filename2;
    // Two spellings of one file ("k.ab", "./k.ab") meet in their full paths.
    if (!same && !PackageIndexed(location) && !PackageIndexed(location2))
        same = GetPath(location, filename) == GetPath(location2, filename2);
    // Creating the target first would truncate the source.
    if (same) throw base::IOException("Cannot copy a file onto itself: " + filename);
    // The source is opened first: if that throws, the target has not yet been created or
    // truncated.
    auto src = Open(location, filename, base::FileMode::Open, base::FileAccess::Read);
    auto dst = Open(location2, filename2, base::FileMode::Create, base::FileAccess::Write);
    src->CopyTo(*dst);
    dst->Close();
    src->Close();
}

std::vector<std::string> FileManager::GetFiles(Location location) {
    std::vector<std::string> out;
    if (PackageIndexed(location)) {
        // Entries of subfolders are left out: "a.ab" is listed, "sub/a.ab" is not.
        for (const auto& name : mAPKFileSystem->GetFiles())
            if (name.find('/') == std::string::npos) out.push_back(name);
        return out;
    }
    for (const auto& full : base::file::ListFiles(LocationToPath(location))) out.push_back(base::path::GetFileName(full));
    return out;
}

std::unique_ptr<base::Stream> FileManager::Open(Location location, const std::string& filename, base::FileMode mode,
                                                base::FileAccess access) {
    if (PackageIndexed(location)) return mAPKFileSystem->OpenRead(filename);
    // Plain reads (bundles, pack files) share one positioned descriptor per
    // file and keep no buffer: many bundles open at once stay cheap.
    if (mode == base::FileMode::Open && access == base::FileAccess::Read)
        return std::make_unique<engine::SharedFileStream>(engine::SharedFile::Open(GetPath(location, filename)));
    return std::make_unique<base::FileStream>(GetPath(location, filename), mode, access);
}

}  // namespace qorv::vkt::sdk
