#include "resources/plugin/bundle_pool.h"

#include "platform/base/errors.h"
#include "platform/engine/resources_api.h"
#include "resources/plugin/res_log.h"

namespace com::qorv::plugin::res::loader::bundle {

namespace {
int IdOf(const ObjectRef& obj) { return obj.raw() ? obj.raw()->GetInstanceID() : 0; }

OrderedMap<std::string, BundleDataPtr> MakeBundleMap() {
    OrderedMap<std::string, BundleDataPtr> m;
    m.reserve(15000);  // so the map does not grow during play
    return m;
}
}  // namespace

OrderedMap<std::string, BundleDataPtr> BundlePool::m_vBundleDataDic = MakeBundleMap();
OrderedMap<int, ObjectBundleDataPtr> BundlePool::m_vGameObjBundleDataDic;
OrderedMap<int, ObjectBundleDataPtr> BundlePool::m_vAssetObjectBundleDataDic;

void BundlePool::AddBundleData(const std::string& bundleName, BundleDataPtr rBData) {
    m_vBundleDataDic.insert(bundleName, std::move(rBData));
}

void BundlePool::RemoveBundleData(const std::string& bundleName) {
    if (!m_vBundleDataDic.erase(bundleName))
        ResLog::Error("Cann't find bundle from pool ,bundleName {0}", bundleName);
}

bool BundlePool::ContainBundleData(const std::string& bundleName) { return m_vBundleDataDic.contains(bundleName); }

BundleDataPtr BundlePool::GetBundleData(const std::string& bundleName) {
    BundleDataPtr* b = m_vBundleDataDic.find(bundleName);
    if (!b) throw base::KeyNotFoundException("The given key '" + bundleName + "' was not present in the bundle pool.");
    return *b;
}

void BundlePool::ClearUnuseAsset() {
    // Cleaning removes names from the map, so walk a copy.
    for (const std::string& name : m_vBundleDataDic.keys()) {
        BundleDataPtr* b = m_vBundleDataDic.find(name);
        if (b && *b) {
            BundleDataPtr keep = *b;
            keep->CleanBundleData();
        }
    }
    engine::Resources::UnloadUnusedAssets();
}

void BundlePool::Release() {
    m_vBundleDataDic.clear();
    engine::AssetBundle::UnloadAllAssetBundles(true);
}

void BundlePool::AddObjectBundleDataGameObj(const ObjectRef& obj, ObjectBundleDataPtr obd) {
    if (!m_vGameObjBundleDataDic.insert(IdOf(obj), std::move(obd)))
        throw base::DuplicateKeyException("An item with the same key has already been added: " +
                                          (obj.raw() ? obj.raw()->name() : std::string("null")));
}

void BundlePool::RemoveObjectBundleDataByGameObj(const ObjectRef& obj) { m_vGameObjBundleDataDic.erase(IdOf(obj)); }

bool BundlePool::FindGameObjBundleDataByGameObj(const ObjectRef& obj) {
    return m_vGameObjBundleDataDic.contains(IdOf(obj));
}

ObjectBundleDataPtr BundlePool::GetObjectBundleDataByGameObj(const ObjectRef& obj) {
    ObjectBundleDataPtr* p = m_vGameObjBundleDataDic.find(IdOf(obj));
    return p ? *p : nullptr;
}

void BundlePool::AddObjectBundleDataByAsset(const ObjectRef& asset, ObjectBundleDataPtr obd) {
    if (!m_vAssetObjectBundleDataDic.insert(IdOf(asset), std::move(obd)))
        throw base::DuplicateKeyException("An item with the same key has already been added: " +
                                          (asset.raw() ? asset.raw()->name() : std::string("null")));
}

void BundlePool::RemoveObjectBundleDataByAsset(const ObjectRef& asset) {
    m_vAssetObjectBundleDataDic.erase(IdOf(asset));
}

bool BundlePool::FindGameObjBundleDataByAsset(const ObjectRef& asset) {
    return m_vAssetObjectBundleDataDic.contains(IdOf(asset));
}

ObjectBundleDataPtr BundlePool::GetObjectBundleDataByAsset(const ObjectRef& asset) {
    ObjectBundleDataPtr* p = m_vAssetObjectBundleDataDic.find(IdOf(asset));
    return p ? *p : nullptr;
}

void BundlePool::ResetForTests() {
    m_vBundleDataDic.clear();
    m_vGameObjBundleDataDic.clear();
    m_vAssetObjectBundleDataDic.clear();
}

}  // namespace com::qorv::plugin::res::loader::bundle
