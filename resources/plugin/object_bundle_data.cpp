#include "resources/plugin/object_bundle_data.h"

#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_log.h"

namespace com::qorv::plugin::res::loader::bundle {

void ObjectBundleData::AddDepBundleData(const std::string&, BundleDataPtr bundleData) {
    DependBundleList.push_back(std::move(bundleData));
}

ObjectRef ObjectBundleData::Load(const std::string& asset, std::optional<engine::AssetType> loadType) {
    // A missing dependency is reported; the asset still comes from its own bundle.
    static const std::string kNoName;
    for (const auto& dep : DependBundleList) {
        if (dep && dep->PooledUnderOwnName() && dep->Bundle()) continue;  // the pool's own record, open
        const std::string& name = dep ? dep->BundleName() : kNoName;
        BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(name);
        if (!pooled || !*pooled || !(*pooled)->Bundle())
            ResLog::Error("依赖包丢失， DependBundle:{0}, Load asset: {1} ", name, asset);
    }
    if (!mainBundle) {
        ResLog::Error("Bundle不存在@！！！！{0} {1} ", std::string(), asset);
        return nullptr;
    }
    return mainBundle->Load(asset, loadType);
}

void ObjectBundleData::IncrRef() {
    ++refCount_;
    if (mainBundle) mainBundle->IncrRef();
    for (const auto& dep : DependBundleList) {
        if (dep)
            dep->IncrRef();
        else
            ResLog::Error("IncrRef关联资源丢失????");
    }
}

void ObjectBundleData::DecrRef() {
    --refCount_;
    if (refCount_ < 0) ResLog::Error("资源引用计数小于0 ??");
    if (mainBundle) mainBundle->DecrRef();
    for (const auto& dep : DependBundleList) {
        if (dep)
            dep->DecrRef();
        else
            ResLog::Error("DecrRef关联资源丢失????");
    }
}

void ObjectBundleData::IncrRefGameObject(const ObjectRef& gameObject, const ObjectRef& asset) {
    if (mainBundle) mainBundle->IncrRefGameObject(gameObject, asset);
}

void ObjectBundleData::DestroyResource(const ObjectRef& asset) {
    if (mainBundle) mainBundle->DestroyResource(asset);
}

void ObjectBundleData::DestroyGameObject(const ObjectRef& obj) {
    if (mainBundle) mainBundle->DestroyGameObject(obj);
}

ObjectBundleData* ObjectBundleData::Release() {
    refCount_ = 0;
    mainBundle.reset();
    key_.clear();
    DependBundleList.clear();
    Valid = false;
    return this;
}

}  // namespace com::qorv::plugin::res::loader::bundle
