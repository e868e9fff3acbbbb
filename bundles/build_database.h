#pragma once
// The bundle catalogue read from "_build": which bundle holds an asset,
// which bundles a bundle depends on, where a bundle's bytes are.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bundles/file_system.h"
#include "bundles/ignore_case_map.h"
#include "bundles/pair.h"

namespace BundleSolutionSDK {

class BuildDatabase {
public:
    using PackInfo = BundleSolution::Triple<std::string, int64_t, int64_t>;

    explicit BuildDatabase(FileSystem& fileSystem);
    // The maps hold views into the catalogue's own text: it stays where it is.
    BuildDatabase(const BuildDatabase&) = delete;
    BuildDatabase& operator=(const BuildDatabase&) = delete;

    std::optional<std::string> GetBundleName(const std::string& assetPath);
    std::vector<std::string> GetBundleDependencies(const std::string& bundleName, bool recursive);
    // The recursive list of GetBundleDependencies without the copies: views
    // into this catalogue, computed once per name and valid for as long as
    // the catalogue lives. Empty while the catalogue is not loaded.
    std::span<const std::string_view> GetBundleDependencyViews(const std::string& bundleName);
    // False, with location Initial, an empty name and zeros, when not found.
    // Names that could leave the bundle folder are never looked up.
    bool LocateBundle(const std::string& bundleName, Location& location, std::string& fileName, int64_t& offset,
                      int64_t& size);
    std::vector<std::string> GetAssetPaths(const std::string& bundleName);
    std::vector<std::string> GetAllBundleNames();

    bool IsLoaded() const { return loaded_; }

private:
    // A run of names in one of the flat name lists.
    struct Range {
        uint32_t at = 0, count = 0;
    };
    struct PackEntry {
        std::string_view file;
        int64_t offset = 0, size = 0;
    };
    // One asset line: where its path lies in text_ (which is under 4 GiB),
    // the bundle whose block it is in, and the path's hash ignoring case.
    struct AssetEntry {
        uint32_t at, size;
        uint32_t bundle;  // in bundleNames_
        uint32_t hash;
    };

    void EnsureLoaded();
    void LoadBuild();
    // Parses text_ into the four maps in one pass; bad lines are logged and
    // skipped. Every name is a view into text_, which is edited in place
    // ("\\" -> "/" in asset paths) and freed with the maps in a few blocks.
    void Parse(size_t newlines);
    // The asset index over assets_, made once the pass has read them all.
    void IndexAssets();
    const std::string_view* FindBundleOf(std::string_view assetPath) const;
    std::vector<std::string> Names(const std::vector<std::string_view>& list, Range r) const;

    FileSystem* fileSystem_;
    bool loaded_ = false;
    std::vector<uint8_t> text_;  // the catalogue's text, UTF-8
    std::vector<std::string_view> dependencyNames_;  // every dependency list, back to back
    std::vector<std::string_view> bundleNames_;      // every block header's name, in order
    // Every asset line in order, so a block's assets are one run of it.
    std::vector<AssetEntry> assets_;
    // Open-addressed index of assets_ by path ignoring case: each slot is
    // the path's hash above and the asset's number + 1 below, 0 when free.
    // A path listed again points at its first line, whose bundle the later
    // line replaces.
    std::vector<uint64_t> assetSlots_;
    BundleSolution::IgnoreCaseIndex<Range> bundleNameToDependencies_;
    BundleSolution::IgnoreCaseIndex<Range> bundleNameToAssets_;  // runs of assets_
    BundleSolution::IgnoreCaseIndex<PackEntry> bundleNameToPackInfo_;
    // Recursive dependencies by the name as asked (letter case matters: the
    // walk's seen-set is case-sensitive). Filled only once "_build" has
    // loaded, which never changes afterwards.
    // Each closure is views into text_, not copies: a large game asks for
    // thousands of them. Each keeps its own run, which never moves once
    // made, so views of it can be handed out.
    std::unordered_map<std::string, std::vector<std::string_view>> closures_;
};

}  // namespace BundleSolutionSDK
