#pragma once
// Configuration of one load request: the asset path, the type asked of the
// bundle and, for bundles, the bundle list (own bundle first, then all
// dependencies).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/bundle_file.h"

namespace com::qorv::plugin::res {

class IResConfig {
public:
    virtual ~IResConfig() = default;

    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

    // Type asked of the bundle; empty asks for any object.
    std::optional<engine::AssetType> LoadType = DefaultLoadType();
    static std::optional<engine::AssetType> DefaultLoadType() { return std::nullopt; }

protected:
    IResConfig() = default;

private:
    std::string assetPath_;
};

// The bundle names of a request: position 0 the own bundle, then the
// dependencies. Immutable, so the requests of one bundle share one list. The
// names are its own strings, then views into storage that `keep` keeps alive
// (the bundle catalogue's dependency lists), so a shared list copies nothing.
class BundleNameList {
public:
    explicit BundleNameList(std::vector<std::string> names) : own_(std::move(names)) {}
    BundleNameList(std::vector<std::string> first, std::shared_ptr<const void> keep,
                   std::span<const std::string_view> rest)
        : own_(std::move(first)), keep_(std::move(keep)), rest_(rest) {}

    size_t size() const { return own_.size() + rest_.size(); }
    bool empty() const { return size() == 0; }
    std::string_view operator[](size_t i) const { return i < own_.size() ? own_[i] : rest_[i - own_.size()]; }
    std::vector<std::string> ToStrings() const {
        std::vector<std::string> out(own_.begin(), own_.end());
        out.insert(out.end(), rest_.begin(), rest_.end());
        return out;
    }

private:
    std::vector<std::string> own_;
    std::shared_ptr<const void> keep_;
    std::span<const std::string_view> rest_;
};

class BundleResConfig : public IResConfig {
public:
    BundleResConfig() = default;
    BundleResConfig(std::string path, std::optional<std::vector<std::string>> bundles) {
        SetAssetPath(std::move(path));
        if (bundles) BundleNameArray = std::make_shared<const BundleNameList>(std::move(*bundles));
    }
    BundleResConfig(std::string path, std::shared_ptr<const BundleNameList> bundles) {
        SetAssetPath(std::move(path));
        BundleNameArray = std::move(bundles);
    }
    // Own bundle, then the dependencies; null stands for none.
    std::shared_ptr<const BundleNameList> BundleNameArray;
};

class EditorResConfig : public IResConfig {
public:
    EditorResConfig() = default;
    explicit EditorResConfig(std::string path) { SetAssetPath(std::move(path)); }
};

using IResConfigPtr = std::shared_ptr<IResConfig>;
using BundleResConfigPtr = std::shared_ptr<BundleResConfig>;

}  // namespace com::qorv::plugin::res
