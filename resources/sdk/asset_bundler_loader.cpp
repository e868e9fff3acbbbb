/*
 * Finds the bundle that holds an asset and opens bundles wherever the build database places them.
 * Both load methods ask Locate for location, file name, offset and size, then give the engine
 * either a file path or a stream from OpenStream. The database is created by Init: before that,
 * name lookups return empty or minimal results, while Locate throws.
 */
#include "resources/sdk/asset_bundler_loader.h"

#include "bundles/sub_read_stream.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/engine/log.h"

namespace qorv::vkt::sdk {

using BundleSolutionSDK::Location;

// Keeps what is already there, so a FileManager set beforehand survives and a second call changes
// nothing. The file manager must come first because the database is built from it.
void AssetBundlerLoader::Init() {
    if (!mFileManager) mFileManager = std::make_shared<FileManager>();
    if (!mBuildDB) mBuildDB = std::make_shared<BundleSolutionSDK::BuildDatabase>(*mFileManager);
}

std::optional<std::string> AssetBundlerLoader::GetBundleName(const std::string& assetPath) {
    if (!mBuildDB) return std::nullopt;
    return mBuildDB->GetBundleName(assetPath);
}

std::vector<std::string> AssetBundlerLoader::GetBundleDependencies(const std::string& bundleName) {
    if (!mBuildDB) return {};
    return mBuildDB->GetBundleDependencies(bundleName, true);
}

std::shared_ptr<const com::qorv::plugin::res::BundleNameList> AssetBundlerLoader::GetBundleNameArray(
    const std::string& bundleName) {
    using com::qorv::plugin::res::BundleNameList;
    if (!mBuildDB) return std::make_shared<const BundleNameList>(std::vector<std::string>{bundleName});
    auto deps = mBuildDB->GetBundleDependencyViews(bundleName);
    // The bundle itself goes first, at index 0, where SceneLoader looks for the scene's own
    // bundle. Its dependencies follow as views from the database.
    return std::make_shared<const BundleNameList>(std::vector<std::string>{bundleName}, mBuildDB, deps);
}

// An empty result means the bundle is not listed; a missing database is an exception instead.
std::optional<AssetBundlerLoader::Located> AssetBundlerLoader::Locate(const std::string& bundleName) {
    if (!mBuildDB) throw base::NullReferenceException("AssetBundlerLoader.Init has not run");
    Located at{Location::Initial, {}, 0, 0};
    if (!mBuildDB->LocateBundle(bundleName, at.location, at.fileName, at.offset, at.size)) return std::nullopt;
    return at;
}

std::unique_ptr<base::Stream> AssetBundlerLoader::OpenStream(const std::string& bundleName, const Located& at) {
    // A bundle has its own file when the file carries its name and it starts at offset 0. One at
    // offset 4096 of a pack is read through a window of at.size bytes from there.
    bool ownFile = at.fileName == bundleName && at.offset == 0;
    auto stream = mFileManager->Open(at.location, at.fileName, base::FileMode::Open, base::FileAccess::Read);
    if (ownFile) return stream;
    // A bundle inside a pack file: read in place through a window.
    return std::make_unique<BundleSolution::SubReadStream>(std::move(stream), at.offset, at.size);
}

std::shared_ptr<engine::AssetBundleCreateRequest> AssetBundlerLoader::LoadBundleAsync(const std::string& bundleName) {
    auto at = Locate(bundleName);
    if (!at) return nullptr;
    bool ownFile = at->fileName == bundleName && at->offset == 0;
    // Only a bundle with its own file outside Location::Initial is opened by path; the others go
    // through a stream.
    if (ownFile && at->location != Location::Initial)
        return engine::AssetBundleCreateRequest::LoadFromFileAsync(mFileManager->GetPath(at->location, bundleName));
    // The bundle keeps the stream for as long as it is loaded.
    return engine::AssetBundleCreateRequest::LoadFromStreamAsync(OpenStream(bundleName, *at), bundleName);
}

// Returns the bundle itself rather than a request, but chooses between path and stream by the same
// test as LoadBundleAsync, so the two should change together. An unlisted bundle gives null.
// loadBundleIndex only numbers the log lines here.
engine::AssetBundle* AssetBundlerLoader::LoadBundle(const std::string& bundleName) {
    engine::Debug::Log(base::Format("LoadBundle:{0} - {1}", loadBundleIndex, bundleName));
    ++loadBundleIndex;
    auto at = Locate(bundleName);
    if (!at) return nullptr;
    bool ownFile = at->fileName == bundleName && at->offset == 0;
    if (ownFile && at->location != Location::Initial) {
        std::string names;
        for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles())
            if (b) names += b->name() + "\n";
        engine::Debug::Log(names);
        return engine::AssetBundle::LoadFromFile(mFileManager->GetPath(at->location, bundleName));
    }
    return engine::AssetBundle::LoadFromStream(OpenStream(bundleName, *at), bundleName);
}

}  // namespace qorv::vkt::sdk
