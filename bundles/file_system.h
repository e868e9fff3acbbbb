#pragma once
// Location-based file interface of the bundle library.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundles/location.h"
#include "platform/base/stream.h"

namespace BundleSolutionSDK {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool Exists(Location location, const std::string& filename) = 0;
    virtual void Delete(Location location, const std::string& filename) = 0;
    virtual int64_t GetLength(Location location, const std::string& filename) = 0;
    // The length of an existing file, nullopt when Exists would say no: both
    // answers in one look where the file system can give them so (every
    // bundle located asks).
    virtual std::optional<int64_t> FindLength(Location location, const std::string& filename) {
        if (!Exists(location, filename)) return std::nullopt;
        return GetLength(location, filename);
    }
    virtual void Copy(Location location, const std::string& filename, Location location2,
                      const std::string& filename2) = 0;
    // Names only, no folders.
    virtual std::vector<std::string> GetFiles(Location location) = 0;
    virtual std::unique_ptr<base::Stream> Open(Location location, const std::string& filename,
                                               base::FileMode mode, base::FileAccess access) = 0;
};

}  // namespace BundleSolutionSDK
