#include "resources/plugin/bundle_pool.h"

#include "platform/base/errors.h"
#include "platform/engine/resources_api.h"
#include "resources/plugin/res_log.h"

namespace com::qorv::plugin::res::loader::bundle {

namespace {
std::string NameOf(const ObjectRef& obj) { return obj ? obj->name() : std::string("null"); }

OrderedMap<std::string, BundleDataPtr> MakeBundleMap() {
    OrderedMap<std::string, BundleDataPtr> m;
    m.reserve(15000);  // so the map does not grow during play
    return m;
}
}  // namespace

OrderedMap<std::string, BundleDataPtr> BundlePool::m_vBundleDataDic = MakeBundleMap();
OrderedMap<ObjectKey, std::pair<ObjectRef, ObjectBundleDataPtr>> BundlePool::m_vGameObjBundleDataDic;
OrderedMap<ObjectKey, std::pair<ObjectRef, ObjectBundleDataPtr>> BundlePool::m_vAssetObjectBundleDataDic;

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
    if (!m_vGameObjBundleDataDic.insert(KeyOf(obj), {obj, std::move(obd)}))
        throw base::DuplicateKeyException("An item with the same key has already been added: " + NameOf(obj));
}

void BundlePool::RemoveObjectBundleDataByGameObj(const ObjectRef& obj) { m_vGameObjBundleDataDic.erase(KeyOf(obj)); }

bool BundlePool::FindGameObjBundleDataByGameObj(const ObjectRef& obj) {
    return m_vGameObjBundleDataDic.contains(KeyOf(obj));
}

ObjectBundleDataPtr BundlePool::GetObjectBundleDataByGameObj(const ObjectRef& obj) {
    const auto* p = m_vGameObjBundleDataDic.find(KeyOf(obj));
    return p ? p->second : nullptr;
}

void BundlePool::AddObjectBundleDataByAsset(const ObjectRef& asset, ObjectBundleDataPtr obd) {
    if (!m_vAssetObjectBundleDataDic.insert(KeyOf(asset), {asset, std::move(obd)}))
        throw base::DuplicateKeyException("An item with the same key has already been added: " + NameOf(asset));
}

void BundlePool::RemoveObjectBundleDataByAsset(const ObjectRef& asset) {
    m_vAssetObjectBundleDataDic.erase(KeyOf(asset));
}

bool BundlePool::FindGameObjBundleDataByAsset(const ObjectRef& asset) {
    return m_vAssetObjectBundleDataDic.contains(KeyOf(asset));
}

ObjectBundleDataPtr BundlePool::GetObjectBundleDataByAsset(const ObjectRef& asset) {
    const auto* p = m_vAssetObjectBundleDataDic.find(KeyOf(asset));
    return p ? p->second : nullptr;
}

void BundlePool::ResetForTests() {
    m_vBundleDataDic.clear();
    m_vGameObjBundleDataDic.clear();
    m_vAssetObjectBundleDataDic.clear();
}

}  // namespace com::qorv::plugin::res::loader::bundle
