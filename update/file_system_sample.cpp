/*
 * Serves files by location and name from two kinds of storage. Initial goes to the package index
 * in apkFS_, while Download and Update become paths under persistent data and go to the ordinary
 * file functions. Each operation therefore tests for Initial before it asks for a path, because
 * Initial has none and asking throws. Copy is built on Open, so it works from either kind of
 * source.
 */
#include "update/file_system_sample.h"

#include "bundles/util.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/engine/application.h"

using BundleSolutionSDK::Location;

namespace {

// Closes on every way out, the unwinding one included.
struct CloseGuard {
    // Null once the stream has been closed by hand; the guard then does nothing.
    base::Stream* s;
    ~CloseGuard() {
        if (!s) return;
        try {
            s->Close();
        } catch (...) {
            // Already failing: the first error is the one passed on.
        }
    }
};

}  // namespace

FileSystemSample::FileSystemSample() : apkFS_(std::make_unique<BundleSolutionSDK::Android::APKFileSystem>("bundles")) {
    if (!base::file::DirectoryExists(downloadPath())) base::file::CreateDirectories(downloadPath());
    if (!base::file::DirectoryExists(updatePath())) base::file::CreateDirectories(updatePath());
}

std::string FileSystemSample::initialPath() {
    throw base::InvalidOperationException("The package's files have no folder path");
}
std::string FileSystemSample::downloadPath() {
    return base::path::Combine(engine::Application::persistentDataPath(), "download");
}
std::string FileSystemSample::updatePath() {
    return base::path::Combine(engine::Application::persistentDataPath(), "update");
}

std::string FileSystemSample::LocationToPath(Location location) const {
    switch (location) {
        case Location::Initial: return initialPath();
        case Location::Download: return downloadPath();
        case Location::Update: return updatePath();
    }
    // Reached only by a number cast to Location that matches no enumerator.
    throw base::DirectoryNotFoundException("Unknown location " + std::to_string(static_cast<int>(location)));
}

std::string FileSystemSample::GetPath(Location location, const std::string& filename) const {
    return base::SafeJoin(LocationToPath(location), filename);
}

bool FileSystemSample::Exists(Location location, const std::string& filename) {
    // An unsafe name is answered as absent before any path is joined, so asking about one gives
    // false and not an exception.
    if (!BundleSolution::Util::IsSafeName(filename)) return false;
    if (location == Location::Initial) return apkFS_->Exists(filename);
    return base::file::Exists(GetPath(location, filename));
}

void FileSystemSample::Delete(Location location, const std::string& filename) {
    // The package is read only, so deleting from it is silently ignored.
    if (location == Location::Initial) return;
    base::file::Delete(GetPath(location, filename));
}

int64_t FileSystemSample::GetLength(Location location, const std::string& filename) {
    if (location == Location::Initial) return apkFS_->GetLength(filename);
    return BundleSolution::Util::GetFileSize(GetPath(location, filename));
}

void FileSystemSample::Copy(Location location, const std::string& filename, Location location2,
                            const std::string& filename2) {
    // Equal names in one location are caught at once, Initial included. Different names are
    // compared again as joined paths, since two spellings may lead to the same file; Initial is
    // left out there because GetPath would throw for it.
    bool same = location == location2 && filename == filename2;
    if (!same && location == location2 && location != Location::Initial)
        same = GetPath(location, filename) == GetPath(location2, filename2);
    if (same) throw base::IOException("Cannot copy a file onto itself: " + filename);
    // The source is opened first: if it is missing, this throws before Create has emptied an
    // existing target.
    auto src = Open(location, filename, base::FileMode::Open, base::FileAccess::Read);
    CloseGuard srcGuard{src.get()};
    auto dst = Open(location2, filename2, base::FileMode::Create, base::FileAccess::Write);
    CloseGuard dstGuard{dst.get()};
    src->CopyTo(*dst);
    src->Close();
    // Disarms the guard so that the stream is not closed a second time on return.
    srcGuard.s = nullptr;
    dst->Close();  // a failing final flush is passed on
    dstGuard.s = nullptr;
}

std::vector<std::string> FileSystemSample::GetFiles(Location location) {
    std::vector<std::string> out;
    if (location == Location::Initial) {
        // The index also lists names with folders; only those without a slash are kept, so "a"
        // stays and "b/a" is dropped.
        for (auto& name : apkFS_->GetFiles())
            if (name.find('/') == std::string::npos) out.push_back(name);
        return out;
    }
    for (auto& full : base::file::ListFiles(LocationToPath(location))) out.push_back(base::path::GetFileName(full));
    return out;
}

std::unique_ptr<base::Stream> FileSystemSample::Open(Location location, const std::string& filename,
                                                     base::FileMode mode, base::FileAccess access) {
    // Mode and access are ignored here: a package file is opened for reading whatever was asked.
    if (location == Location::Initial) return apkFS_->OpenRead(filename);
    return std::make_unique<base::FileStream>(GetPath(location, filename), mode, access);
}
