#pragma once
// One asset path (or one scene) and the bundles it needs: its own bundle and
// its dependency bundles. A reference on the record is one on each bundle.
#include <memory>
#include <string>
#include <vector>

#include "resources/plugin/bundle_data.h"

namespace com::qorv::plugin::res::loader::bundle {

class ObjectBundleData {
public:
    const std::string& Key() const { return key_; }
    void SetKey(std::string key) { key_ = std::move(key); }
    int RefCount() const { return refCount_; }
    void SetRefCount(int n) { refCount_ = n; }
    const BundleDataPtr& MainBundle() const { return mainBundle; }
    void SetMainBundle(BundleDataPtr b) { mainBundle = std::move(b); }

    void ClearDepBundleData() { DependBundleList.clear(); }
    void AddDepBundleData(const std::string& resName, BundleDataPtr bundleData);
    ObjectRef Load(const std::string& asset, std::optional<engine::AssetType> loadType);
    void IncrRef();
    void DecrRef();
    void IncrRefGameObject(const ObjectRef& gameObject, const ObjectRef& asset);
    void DestroyResource(const ObjectRef& asset);
    void DestroyGameObject(const ObjectRef& obj);

    bool isValid() const { return Valid; }
    ObjectBundleData* Valided() {
        Valid = true;
        return this;
    }
    ObjectBundleData* Release();

    BundleDataPtr mainBundle;
    std::vector<BundleDataPtr> DependBundleList;
    bool Valid = false;

private:
    std::string key_;
    int refCount_ = 0;
};

using ObjectBundleDataPtr = std::shared_ptr<ObjectBundleData>;

}  // namespace com::qorv::plugin::res::loader::bundle
