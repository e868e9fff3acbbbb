#pragma once
// The bundle library's file system over the three bundle roots: the package's
// "bundles" folder (read from the package's stored entries on Android), and
// the "download" and "update" folders under persistent data.
#include <memory>
#include <string>
#include <vector>

#include "bundles/apk_file_system.h"
#include "bundles/file_system.h"

namespace qorv::vkt::sdk {

using BundleSolutionSDK::Location;

class FileManager : public BundleSolutionSDK::FileSystem {
public:
    FileManager();

    bool Exists(Location location, const std::string& filename) override;
    void Delete(Location location, const std::string& filename) override;
    int64_t GetLength(Location location, const std::string& filename) override;
    std::optional<int64_t> FindLength(Location location, const std::string& filename) override;
    // A copy onto the source itself (any spelling of its path) is refused
    // with an IOException before anything is opened.
    void Copy(Location location, const std::string& filename, Location location2, const std::string& filename2) override;
    std::vector<std::string> GetFiles(Location location) override;
    std::unique_ptr<base::Stream> Open(Location location, const std::string& filename, base::FileMode mode,
                                       base::FileAccess access) override;

    // Names come from catalogues and lists: joined safely under the root.
    std::string GetPath(Location location, const std::string& filename) const;
    std::string LocationToPath(Location location) const;

    const std::string& InitialRoot() const { return mInitialRoot; }

private:
    bool PackageIndexed(Location location) const { return location == Location::Initial && mAPKFileSystem; }

    std::unique_ptr<BundleSolutionSDK::Android::APKFileSystem> mAPKFileSystem;
    std::string mInitialRoot;
    std::string mUpdateRoot;
    std::string mDownloadRoot;
};

}  // namespace qorv::vkt::sdk
