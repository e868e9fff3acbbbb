#pragma once
// The plugin's bundle opener: where bundle files live is the host's business.
#include <memory>
#include <string>

#include "platform/engine/bundle_file.h"
#include "platform/engine/asset_bundle_request.h"

namespace com::qorv::plugin::res::loader::bundle {

class IAssetBundlerLoader {
public:
    virtual ~IAssetBundlerLoader() = default;
    virtual void Init() = 0;
    // The opened bundle, or null.
    virtual engine::AssetBundle* LoadBundle(const std::string& bundleName) = 0;
    // A started open, or null when the bundle cannot be located.
    virtual std::shared_ptr<engine::AssetBundleCreateRequest> LoadBundleAsync(const std::string& bundleName) = 0;
};

}  // namespace com::qorv::plugin::res::loader::bundle
