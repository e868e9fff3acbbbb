/*
 * Computes the hash code of a file-list item and converts the item to and from its JSON object.
 */
#include "update/file_item.h"

#include "bundles/pair.h"
#include "platform/base/errors.h"

namespace BundleSolution {

// Hash codes a = 1 and b = 2 give s = 3, product 12 and the result 8; swapped, they give 7. Size
// is left out, so items that differ only in size share a code.
int32_t FileItem::GetHashCode() const {
    const uint32_t a = static_cast<uint32_t>(detail::HashOf(name));
    const uint32_t b = static_cast<uint32_t>(detail::HashOf(hash));
    const uint32_t s = a + b;
    const int32_t product = static_cast<int32_t>(s * (s + 1u));
    return static_cast<int32_t>(b + static_cast<uint32_t>(product / 2));
}

void to_json(base::Json& j, const FileItem& item) {
    j = base::Json{{"name", item.name}, {"size", item.size}, {"hash", item.hash}};
}

void from_json(const base::Json& j, FileItem& item) {
    // Every check precedes the first assignment, so a refused object leaves the item unchanged.
    if (!j.is_object() || !j.contains("name") || !j.contains("size") || !j.contains("hash") ||
        !j.at("name").is_string() || !j.at("size").is_number_integer() || !j.at("hash").is_string())
        throw base::FormatException("Bad file item");
    item.name = j.at("name").get<std::string>();
    item.size = j.at("size").get<int64_t>();
    item.hash = j.at("hash").get<std::string>();
}

}  // namespace BundleSolution
