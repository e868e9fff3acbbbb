#pragma once
// The location file system: Initial is the package's "bundles" folder read
// in place; Download and Update are folders under persistent data.
#include <memory>
#include <string>

#include "bundles/apk_file_system.h"
#include "bundles/file_system.h"

namespace BundleSolutionSDK {

class MyFileSystem : public FileSystem {
public:
    // Indexes the package the engine reports and creates the two folders.
    MyFileSystem();

    bool Exists(Location location, const std::string& filename) override;
    void Delete(Location location, const std::string& filename) override;
    int64_t GetLength(Location location, const std::string& filename) override;
    // Refuses to copy a file onto itself.
    void Copy(Location location, const std::string& filename, Location location2,
              const std::string& filename2) override;
    std::vector<std::string> GetFiles(Location location) override;
    std::unique_ptr<base::Stream> Open(Location location, const std::string& filename, base::FileMode mode,
                                       base::FileAccess access) override;

    // The name is joined with base::SafeJoin: empty, absolute or ".." names
    // throw base::ArgumentException.
    std::string GetPath(Location location, const std::string& filename) const;
    // Throws base::DirectoryNotFoundException outside 1..3.
    std::string LocationToPath(Location location) const;

    static std::string initialPath();
    static std::string downloadPath();
    static std::string updatePath();

private:
    std::unique_ptr<Android::APKFileSystem> apkFS_;
};

}  // namespace BundleSolutionSDK
