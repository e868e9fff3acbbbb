#pragma once
// A (location, name) value. Names compare exactly, letter case included.
#include <cstdint>
#include <functional>
#include <string>

#include "bundles/location.h"
#include "platform/base/json.h"

namespace BundleSolutionSDK {

class FileLocator {
public:
    Location location = Location::Initial;
    std::string filename;

    FileLocator() = default;
    FileLocator(Location location, std::string filename);

    bool operator==(const FileLocator& other) const {
        return location == other.location && filename == other.filename;
    }
    int32_t GetHashCode() const;
};

// Object-file form (the update state stores locators).
void to_json(base::Json& j, const FileLocator& fl);
void from_json(const base::Json& j, FileLocator& fl);

}  // namespace BundleSolutionSDK

template <>
struct std::hash<BundleSolutionSDK::FileLocator> {
    size_t operator()(const BundleSolutionSDK::FileLocator& fl) const {
        return static_cast<uint32_t>(fl.GetHashCode());
    }
};
