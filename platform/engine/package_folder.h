#pragma once
// The files under one folder of an application package (a zip, the .apk),
// for readers that name them by path: an index built once from the central
// directory, and reads of single entries.
//
// Failure: Open and Index throw base::IOException when the bytes are not a
// readable zip; Read throws base::IOException for a missing, damaged
// (checksum) or oversized entry. Entry names are only compared, never used as
// file paths; names with an empty, "." or ".." segment below the prefix are
// left out, as no cleaned request path can name them.
//
// Lifetime: a PackageFolder keeps the package path, not the file; each Read
// opens the package again, so nothing stays open between reads.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PackageFolder {
public:
    // Entries are indexed by their path below `prefix` ("assets/data/Resources/").
    static std::shared_ptr<const PackageFolder> Open(const std::string& package, std::string prefix);
    // The same index over package bytes already in memory (no reads).
    using Index = std::map<std::string, std::vector<std::string>>;  // folder ("" at the top) -> file names
    static Index IndexBytes(std::span<const uint8_t> bytes, const std::string& prefix);

    // The file names in `folder` ("ui" or "" for the top); null when none.
    const std::vector<std::string>* FilesIn(const std::string& folder) const;
    // The bytes of `relative` ("ui/icon.png"), at most MaxEntryBytes.
    std::vector<uint8_t> Read(const std::string& relative) const;
    const std::string& package() const { return package_; }

    static constexpr uint64_t MaxEntryBytes = uint64_t{256} << 20;

private:
    std::string package_, prefix_;
    Index index_;
};

}  // namespace engine
