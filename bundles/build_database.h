#pragma once
// The bundle catalogue read from "_build": which bundle holds an asset,
// which bundles a bundle depends on, where a bundle's bytes are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bundles/file_system.h"
#include "bundles/ignore_case_map.h"
#include "bundles/pair.h"

namespace BundleSolutionSDK {

class BuildDatabase {
public:
    using PackInfo = BundleSolution::Triple<std::string, int64_t, int64_t>;

    explicit BuildDatabase(FileSystem& fileSystem);

    std::optional<std::string> GetBundleName(const std::string& assetPath);
    std::vector<std::string> GetBundleDependencies(const std::string& bundleName, bool recursive);
    // False, with location Initial, an empty name and zeros, when not found.
    // Names that could leave the bundle folder are never looked up.
    bool LocateBundle(const std::string& bundleName, Location& location, std::string& fileName, int64_t& offset,
                      int64_t& size);
    std::vector<std::string> GetAssetPaths(const std::string& bundleName);
    std::vector<std::string> GetAllBundleNames();

    bool IsLoaded() const { return loaded_; }

private:
    void EnsureLoaded();
    void LoadBuild();
    // Parses the text into the four maps; bad lines are logged and skipped.
    void Parse(const std::string& text);

    FileSystem* fileSystem_;
    bool loaded_ = false;
    BundleSolution::IgnoreCaseMap<std::string> assetPathToBundleName_;
    BundleSolution::IgnoreCaseMap<std::vector<std::string>> bundleNameToDependencies_;
    BundleSolution::IgnoreCaseMap<std::vector<std::string>> bundleNameToAssets_;
    BundleSolution::IgnoreCaseMap<PackInfo> bundleNameToPackInfo_;
};

}  // namespace BundleSolutionSDK
