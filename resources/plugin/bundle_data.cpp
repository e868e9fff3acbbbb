/*
 * Keeps the accounts of one bundle: hands out its assets by path, counts references, and ties each
 * instance to the asset it was made from. An asset given back moves from the loaded map to the
 * removed map, and a load that comes before the next clean finds it there without asking the
 * bundle again. Destroying the last instance of an asset gives that asset back. Changes that leave
 * a clean something to do are reported to BundlePool, whose clean calls CleanBundleData; at a
 * count of 0 that unloads the bundle and takes the record out of the pool.
 */
#include "resources/plugin/bundle_data.h"

#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/resource_manager.h"

namespace com::qorv::plugin::res::loader::bundle {

namespace {
std::string ObjectText(const engine::Object* o) { return o ? o->ToString() : std::string(); }
}  // namespace

ObjectRef BundleData::Load(const std::string& assetPath, std::optional<engine::AssetType> loadType) {
    engine::AssetBundle* bundle = Bundle();
    if (!bundle) {
        ResLog::Error("Bundle不存在@！！！！{0} {1} ", bundleName_, assetPath);
        return nullptr;
    }
    if (assetPath.empty()) {
        ResLog::Error("name不存在@！！！！{0} {1} ", bundleName_, assetPath);
        return nullptr;
    }
    // Keyed by path alone: a later load with another type gets the first object.
    // A cached object that was destroyed (a script may destroy what it loaded)
    // is a miss: it is forgotten and the asset loads again below.
    if (const ObjectRef* cached = m_vLoadedResObjDic.find(assetPath)) {
        if (*cached) return *cached;
        m_vLoadedResObjDic.erase(assetPath);
    }
    // A live object found here returns to the loaded map, but its removed entry stays too, so
    // Cleanable() remains true until a clean drops that entry.
    if (const ObjectRef* removed = m_vRemoveResObjDic.find(assetPath)) {
        ObjectRef obj = *removed;
        if (obj) {
            m_vLoadedResObjDic.insert(assetPath, obj);
            return obj;
        }
        m_vRemoveResObjDic.erase(assetPath);
    }
    ObjectRef obj = loadType ? bundle->LoadAsset(assetPath, *loadType) : bundle->LoadAsset(assetPath);
    if (!obj) {
        ResLog::Error("{0} 资源不存在 {1} ！！！", bundleName_, assetPath);
        return nullptr;
    }
    m_vLoadedResObjDic.insert(assetPath, obj);
    return obj;
}

void BundleData::NoteIfCleanable() {
    if (poolSeq != 0 && Cleanable()) BundlePool::NoteCleanable(*this);
}

// Leaving 0 is not enough by itself: a record that still holds given-back assets stays cleanable
// and so stays a candidate.
void BundleData::NoteReferenced() {
    if (poolSeq != 0 && !Cleanable()) BundlePool::ForgetCleanable(*this);
}

void BundleData::DecrRef() {
    // A release without a reference pins the count at 0, because CleanBundleData unloads on
    // exactly 0 and a negative count would keep the bundle open.
    if (refCount_ <= 0) {
        refCount_ = 0;
        ResLog::Error("引用计数出错！！！{0} {1} {2}", refCount_, bundleName_, ObjectText(Bundle()));
        NoteIfCleanable();
        return;
    }
    if (--refCount_ == 0) NoteIfCleanable();
}

// Records the pair in both directions and leaves refCount_ alone. After instances A and B of one
// asset, m_vInstanceGoAssetMap has two entries and m_vInstanceGoMap one, with the list {A, B}.
void BundleData::IncrRefGameObject(const ObjectRef& gameObject, const ObjectRef& asset) {
    if (m_vInstanceGoAssetMap.contains(KeyOf(gameObject))) {
        ResLog::Error("IncrRefGameObject error ");
        return;
    }
    m_vInstanceGoAssetMap.insert(KeyOf(gameObject), {gameObject, asset});
    auto* entry = m_vInstanceGoMap.find(KeyOf(asset));
    if (!entry) {
        m_vInstanceGoMap.insert(KeyOf(asset), {asset, {}});
        entry = m_vInstanceGoMap.find(KeyOf(asset));
    }
    entry->second.push_back(gameObject);
}

void BundleData::DestroyResource(const ObjectRef& asset) {
    for (auto& [path, obj] : m_vLoadedResObjDic) {
        if (obj == asset) {
            // Copied first, because path and obj refer into the entry erased below; the return
            // then ends the walk over the changed map.
            std::string key = path;
            ObjectRef value = obj;
            m_vRemoveResObjDic.insert(key, value);
            m_vLoadedResObjDic.erase(key);
            NoteIfCleanable();
            ResLog::Info("卸载资源:{0} {1} ", bundleName_, key);
            return;
        }
    }
}

void BundleData::DestroyGameObject(const ObjectRef& gameObj) {
    const auto* entry = m_vInstanceGoAssetMap.find(KeyOf(gameObj));
    if (!entry) {
        ResLog::Error("DestroyGameObject error,can not find gameobject ");
        return;
    }
    // A copy, since entry points into the map that loses this element below.
    ObjectRef asset = entry->second;
    auto* assetEntry = m_vInstanceGoMap.find(KeyOf(asset));
    if (!assetEntry) {
        ResLog::Error("DestroyGameObject error,can not find asset map ");
        return;
    }
    std::vector<ObjectRef>& list = assetEntry->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (KeyOf(*it) == KeyOf(gameObj)) {
            list.erase(it);
            break;
        }
    }
    m_vInstanceGoAssetMap.erase(KeyOf(gameObj));
    // With two instances, the first destroy only shortens the list; the second empties it and
    // gives the asset back.
    if (list.empty()) {
        m_vInstanceGoMap.erase(KeyOf(asset));
        DestroyResource(asset);
    }
    engine::Destroy(gameObj.get());
}

// Returns true even if the open did not start; a null BundleRequest() tells that case. The
// reference count and the instance maps carry over.
bool BundleData::ReloadAsync() {
    if (engine::AssetBundle* bundle = Bundle()) {
        bundle->Unload(true);
        // The unload destroyed every object taken from the bundle.
        m_vLoadedResObjDic.clear();
        m_vRemoveResObjDic.clear();
    }
    m_Bundle.Reset();
    ++reloadTries_;
    bundleRequest_ = StartOpen(bundleName_);
    if (!bundleRequest_) ResLog::Error("Failed to Reload, BundleName{0}", bundleName_);
    return true;
}

std::shared_ptr<engine::AssetBundleCreateRequest> BundleData::StartOpen(const std::string& bundleName) {
    const auto& opener = ResourceManager::m_AssetBundleLoader;
    if (!opener) return nullptr;
    try {
        return opener->LoadBundleAsync(bundleName);
    } catch (const std::exception& e) {
        ResLog::Error(std::string(e.what()) + " " + StackTraceOf(e));
        return nullptr;
    }
}

void BundleData::CleanBundleData() {
    if (refCount_ == 0) {
        m_vRemoveResObjDic.clear();
        m_vLoadedResObjDic.clear();
        m_vInstanceGoAssetMap.clear();
        m_vInstanceGoMap.clear();
        if (engine::AssetBundle* bundle = Bundle()) {
            ResLog::Info("1卸载资源Bundle:{0}", bundleName_);
            bundle->Unload(true);
            m_Bundle.Reset();
        }
        bundleRequest_.reset();
        // Drops the pool's handle, so the caller must hold another, as ClearUnuseAsset does in its
        // copy of the candidates. No member is touched after this.
        BundlePool::RemoveBundleData(bundleName_);
        return;
    }
    if (!m_vRemoveResObjDic.empty()) {
        for (const auto& [path, obj] : m_vRemoveResObjDic)
            ResLog::Info("卸载资源:BundleName:{0} ,asset path:{1} ", bundleName_, path);
        m_vRemoveResObjDic.clear();
    }
}

}  // namespace com::qorv::plugin::res::loader::bundle
