#pragma once
// Configuration of one load request: the asset path, the type asked of the
// bundle and, for bundles, the bundle list (own bundle first, then all
// dependencies).
#include <memory>
#include <optional>
#include <string>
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

class BundleResConfig : public IResConfig {
public:
    BundleResConfig() = default;
    BundleResConfig(std::string path, std::optional<std::vector<std::string>> bundles) {
        SetAssetPath(std::move(path));
        BundleNameArray = std::move(bundles);
    }
    // Position 0 the own bundle, then the dependencies; nullopt stands for none.
    std::optional<std::vector<std::string>> BundleNameArray;
};

class EditorResConfig : public IResConfig {
public:
    EditorResConfig() = default;
    explicit EditorResConfig(std::string path) { SetAssetPath(std::move(path)); }
};

using IResConfigPtr = std::shared_ptr<IResConfig>;
using BundleResConfigPtr = std::shared_ptr<BundleResConfig>;

}  // namespace com::qorv::plugin::res
