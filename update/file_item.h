#pragma once
// One file of a file list: name (no folders), size in bytes, MD5 as 32
// lowercase hex digits. Value equality: all three fields, compared exactly
// (the hash's letter case included).
#include <cstdint>
#include <string>

#include "platform/base/json.h"

namespace BundleSolution {

class FileItem {
public:
    FileItem() = default;
    FileItem(std::string name, int64_t size, std::string hash)
        : name(std::move(name)), size(size), hash(std::move(hash)) {}

    bool operator==(const FileItem& other) const {
        return name == other.name && size == other.size && hash == other.hash;
    }
    // With a, b the hash codes of name and hash and s = a + b (wrapping):
    // b + s * (s + 1) / 2, the product wrapping and the division truncating.
    int32_t GetHashCode() const;

    std::string name;
    int64_t size = 0;
    std::string hash;
};

// Object-file form (the update state stores its lists).
void to_json(base::Json& j, const FileItem& item);
void from_json(const base::Json& j, FileItem& item);

}  // namespace BundleSolution

template <>
struct std::hash<BundleSolution::FileItem> {
    size_t operator()(const BundleSolution::FileItem& item) const { return static_cast<uint32_t>(item.GetHashCode()); }
};
