#include "bundles/file_locator.h"

#include <utility>

#include "bundles/pair.h"
#include "platform/base/errors.h"

namespace BundleSolutionSDK {

FileLocator::FileLocator(Location loc, std::string name)
    : location(loc), filename(std::move(name)) {}

int32_t FileLocator::GetHashCode() const {
    uint32_t h = static_cast<uint32_t>(location);
    uint32_t g = static_cast<uint32_t>(BundleSolution::detail::HashOf(filename));
    uint32_t s = h + g;
    int32_t prod = static_cast<int32_t>(s * (s + 1u));
    return static_cast<int32_t>(g + static_cast<uint32_t>(prod / 2));
}

void to_json(base::Json& j, const FileLocator& fl) {
    j = base::Json{{"location", static_cast<int32_t>(fl.location)}, {"filename", fl.filename}};
}

void from_json(const base::Json& j, FileLocator& fl) {
    if (!j.is_object() || !j.contains("location") || !j.contains("filename"))
        throw base::FormatException("Bad file locator");
    int32_t loc = j.at("location").get<int32_t>();
    if (loc < 1 || loc > 3) throw base::FormatException("Bad file locator");
    fl.location = static_cast<Location>(loc);
    fl.filename = j.at("filename").get<std::string>();
}

}  // namespace BundleSolutionSDK
