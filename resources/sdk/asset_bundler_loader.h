#pragma once
// The plugin's bundle opener: asks the bundle catalogue where a bundle is and
// opens it from the package or from the download folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundles/build_database.h"
#include "resources/plugin/i_asset_bundler_loader.h"
#include "resources/plugin/res_config.h"
#include "resources/sdk/file_manager.h"

namespace qorv::vkt::sdk {

class AssetBundlerLoader : public com::qorv::plugin::res::loader::bundle::IAssetBundlerLoader {
public:
    AssetBundlerLoader() = default;

    void Init() override;
    engine::AssetBundle* LoadBundle(const std::string& bundleName) override;
    std::shared_ptr<engine::AssetBundleCreateRequest> LoadBundleAsync(const std::string& bundleName) override;

    std::optional<std::string> GetBundleName(const std::string& assetPath);
    std::vector<std::string> GetBundleDependencies(const std::string& bundleName);
    // The bundle list of a request for the bundle: the bundle, then every
    // dependency (GetBundleDependencies). The dependencies are the
    // catalogue's own names, not copies; the list keeps the catalogue alive.
    std::shared_ptr<const com::qorv::plugin::res::BundleNameList> GetBundleNameArray(const std::string& bundleName);

    std::shared_ptr<FileManager> mFileManager;
    // Shared: the name lists handed out view into it.
    std::shared_ptr<BundleSolutionSDK::BuildDatabase> mBuildDB;

private:
    struct Located {
        BundleSolutionSDK::Location location;
        std::string fileName;
        int64_t offset = 0;
        int64_t size = 0;
    };
    std::optional<Located> Locate(const std::string& bundleName);
    // A stream over the bundle's bytes (a window when it sits inside a pack).
    std::unique_ptr<base::Stream> OpenStream(const std::string& bundleName, const Located& at);

    int loadBundleIndex = 0;
};

}  // namespace qorv::vkt::sdk
