#pragma once
// A second location file system with the contract of MyFileSystem: Initial
// is the package's "bundles" folder read through the package index (read
// only), Download and Update are folders under persistent data. Nothing uses
// it. Unlike MyFileSystem it has no Initial folder path (initialPath and
// LocationToPath(Initial) throw base::InvalidOperationException) and a
// failed delete goes to the caller. Names are joined with base::SafeJoin.
#include <memory>
#include <string>
#include <vector>

#include "bundles/apk_file_system.h"
#include "bundles/file_system.h"

class FileSystemSample : public BundleSolutionSDK::FileSystem {
public:
    using Location = BundleSolutionSDK::Location;

    // Indexes the package and creates the download and update folders.
    FileSystemSample();

    static std::string initialPath();
    static std::string downloadPath();
    static std::string updatePath();

    bool Exists(Location location, const std::string& filename) override;
    void Delete(Location location, const std::string& filename) override;
    int64_t GetLength(Location location, const std::string& filename) override;
    // Through one 64 KiB buffer; refuses to copy a file onto itself (making
    // the target would empty the source).
    void Copy(Location location, const std::string& filename, Location location2,
              const std::string& filename2) override;
    std::vector<std::string> GetFiles(Location location) override;
    std::unique_ptr<base::Stream> Open(Location location, const std::string& filename, base::FileMode mode,
                                       base::FileAccess access) override;
    std::string GetPath(Location location, const std::string& filename) const;
    // base::DirectoryNotFoundException outside 1..3.
    std::string LocationToPath(Location location) const;

    std::unique_ptr<BundleSolutionSDK::Android::APKFileSystem> apkFS_;
};
