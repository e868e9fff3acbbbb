#include "bundles/my_file_system.h"

#include <vector>

#include "bundles/util.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace BundleSolutionSDK {

namespace {

void CheckLocation(Location location) {
    int v = static_cast<int>(location);
    if (v < 1 || v > 3)
        throw base::DirectoryNotFoundException("Unknown location " + std::to_string(v));
}

std::string FullText(const std::exception& e) {
    if (auto* be = dynamic_cast<const base::Exception*>(&e)) return std::string(be->TypeName()) + ": " + e.what();
    return e.what();
}

// Closes on every path, including unwinding.
struct CloseGuard {
    base::Stream* s;
    ~CloseGuard() {
        if (s) {
            try {
                s->Close();
            } catch (...) {
            }
        }
    }
};

}  // namespace

std::string MyFileSystem::initialPath() {
    return base::path::Combine(engine::Application::streamingAssetsPath(), "bundles");
}
std::string MyFileSystem::downloadPath() {
    return base::path::Combine(engine::Application::persistentDataPath(), "download");
}
std::string MyFileSystem::updatePath() {
    return base::path::Combine(engine::Application::persistentDataPath(), "update");
}

MyFileSystem::MyFileSystem() : apkFS_(std::make_unique<Android::APKFileSystem>("bundles")) {
    if (!base::file::DirectoryExists(downloadPath())) base::file::CreateDirectories(downloadPath());
    if (!base::file::DirectoryExists(updatePath())) base::file::CreateDirectories(updatePath());
}

std::string MyFileSystem::LocationToPath(Location location) const {
    switch (location) {
        case Location::Initial: return initialPath();
        case Location::Download: return downloadPath();
        case Location::Update: return updatePath();
    }
    CheckLocation(location);
    return {};
}

std::string MyFileSystem::GetPath(Location location, const std::string& filename) const {
    return base::SafeJoin(LocationToPath(location), filename);
}

bool MyFileSystem::Exists(Location location, const std::string& filename) {
    CheckLocation(location);
    if (!BundleSolution::Util::IsSafeName(filename)) return false;
    if (location == Location::Initial) return apkFS_->Exists(filename);
    return base::file::Exists(GetPath(location, filename));
}

void MyFileSystem::Delete(Location location, const std::string& filename) {
    if (location == Location::Initial) return;
    try {
        base::file::Delete(GetPath(location, filename));
    } catch (const std::exception& e) {
        engine::Debug::LogError(FullText(e));
    }
}

int64_t MyFileSystem::GetLength(Location location, const std::string& filename) {
    CheckLocation(location);
    if (location == Location::Initial) return apkFS_->GetLength(filename);
    return BundleSolution::Util::GetFileSize(GetPath(location, filename));
}

std::vector<std::string> MyFileSystem::GetFiles(Location location) {
    CheckLocation(location);
    std::vector<std::string> out;
    if (location == Location::Initial) {
        for (auto& name : apkFS_->GetFiles())
            if (name.find('/') == std::string::npos) out.push_back(name);
        return out;
    }
    for (auto& full : base::file::ListFiles(LocationToPath(location))) out.push_back(base::path::GetFileName(full));
    return out;
}

std::unique_ptr<base::Stream> MyFileSystem::Open(Location location, const std::string& filename, base::FileMode mode,
                                                 base::FileAccess access) {
    CheckLocation(location);
    if (location == Location::Initial) return apkFS_->OpenRead(filename);
    return std::make_unique<base::FileStream>(GetPath(location, filename), mode, access);
}

void MyFileSystem::Copy(Location location, const std::string& filename, Location location2,
                        const std::string& filename2) {
    CheckLocation(location);
    CheckLocation(location2);
    bool same = location == location2 && filename == filename2;
    if (!same && location == location2 && location != Location::Initial)
        same = GetPath(location, filename) == GetPath(location2, filename2);
    // Creating the target first would truncate the source.
    if (same) throw base::IOException("Cannot copy a file onto itself: " + filename);

    auto src = Open(location, filename, base::FileMode::Open, base::FileAccess::Read);
    CloseGuard srcGuard{src.get()};
    auto dst = Open(location2, filename2, base::FileMode::Create, base::FileAccess::Write);
    CloseGuard dstGuard{dst.get()};
    src->CopyTo(*dst);
    src->Close();
    srcGuard.s = nullptr;
    dst->Close();  // a failing final flush is passed on
    dstGuard.s = nullptr;
}

}  // namespace BundleSolutionSDK
