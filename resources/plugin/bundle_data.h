#pragma once
// One opened (or opening) bundle: its request, the bundle, the reference count
// held through per-asset records, the assets loaded from it and the instances
// made from those assets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/bundle_file.h"
#include "platform/engine/asset_bundle_request.h"
#include "resources/plugin/ordered_map.h"
#include "resources/plugin/resource_callback.h"

namespace com::qorv::plugin::res::loader::bundle {

class BundleData {
public:
    virtual ~BundleData() = default;

    const std::string& BundleName() const { return bundleName_; }
    void SetBundleName(std::string name) {
        if (name != bundleName_) pooledByName = false;
        bundleName_ = std::move(name);
    }

    const std::shared_ptr<engine::AssetBundleCreateRequest>& BundleRequest() const { return bundleRequest_; }
    void SetBundleRequest(std::shared_ptr<engine::AssetBundleCreateRequest> r) { bundleRequest_ = std::move(r); }

    // Null until an open has completed, and again once the bundle is unloaded.
    engine::AssetBundle* Bundle() const { return m_Bundle.get(); }
    void SetBundle(engine::AssetBundle* bundle) {
        if (m_Bundle == engine::Ref<engine::AssetBundle>(bundle)) return;
        m_Bundle = bundle;
    }

    int RefCount() const { return refCount_; }
    void SetRefCount(int n) {
        refCount_ = n;
        NoteIfCleanable();
    }

    // Cached by path; a cached object that was destroyed is forgotten and the
    // asset loaded from the bundle again.
    ObjectRef Load(const std::string& assetPath, std::optional<engine::AssetType> loadType);
    // A reference taken never makes a record cleanable, so only the release
    // to 0 tells the pool (a record holding given-back assets is a candidate
    // already, from when they were given back); the first reference tells it
    // the record is no longer one, so candidates do not pile up.
    void IncrRef() {
        if (refCount_++ == 0) NoteReferenced();
    }
    virtual void DecrRef();
    void IncrRefGameObject(const ObjectRef& gameObject, const ObjectRef& asset);
    void DestroyResource(const ObjectRef& asset);
    void DestroyGameObject(const ObjectRef& gameObj);
    bool ReloadAsync();

    // Starts an asynchronous open of `bundleName` through the plugin's opener.
    // Null when there is no opener, the bundle cannot be located, or the opener
    // throws (say, out of file descriptors; logged here): every caller treats
    // an open that did not start the same way, so none retries without bound.
    static std::shared_ptr<engine::AssetBundleCreateRequest> StartOpen(const std::string& bundleName);
    void CleanBundleData();

    // Consecutive reopens since the last open that was started afresh.
    int ReloadTries() const { return reloadTries_; }
    void ResetReloadTries() { reloadTries_ = 0; }

    OrderedMap<std::string, ObjectRef> m_vLoadedResObjDic;
    OrderedMap<std::string, ObjectRef> m_vRemoveResObjDic;
    // Instance -> (instance, asset it was made from). Keyed by identity: the
    // asset may be unloaded while its instances live on.
    OrderedMap<ObjectKey, std::pair<ObjectRef, ObjectRef>> m_vInstanceGoAssetMap;
    // Asset -> (asset, instances in the order made).
    OrderedMap<ObjectKey, std::pair<ObjectRef, std::vector<ObjectRef>>> m_vInstanceGoMap;

    // Whether the pool's clean has work here: unreferenced, or holding assets
    // given back.
    bool Cleanable() const { return refCount_ == 0 || !m_vRemoveResObjDic.empty(); }
    // Order of entry into the pool (0 while not in it); set by BundlePool.
    uint64_t poolSeq = 0;
    // Set by BundlePool when it took the record under its own name; with a
    // nonzero poolSeq the pool's record for BundleName() is this one, so the
    // per-dependency steps of a cached load need no name lookup.
    bool pooledByName = false;
    bool PooledUnderOwnName() const { return poolSeq != 0 && pooledByName; }

private:
    // Tells the pool when a clean would have work here, so a clean touches
    // only such records instead of the whole pool.
    void NoteIfCleanable();
    void NoteReferenced();

    std::string bundleName_;
    std::shared_ptr<engine::AssetBundleCreateRequest> bundleRequest_;
    engine::Ref<engine::AssetBundle> m_Bundle;
    int refCount_ = 0;
    int reloadTries_ = 0;
};

using BundleDataPtr = std::shared_ptr<BundleData>;

}  // namespace com::qorv::plugin::res::loader::bundle
