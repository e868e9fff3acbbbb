/*
 * Holds the bundle records by name and maps loaded assets and made instances to the bundle data
 * behind them, all in static state shared by every loader. A record gets a rising number when it
 * enters the pool, and that number is its key among the clean candidates. Records report
 * themselves as they become cleanable or stop being so, which lets ClearUnuseAsset visit
 * candidates alone. A number of 0 marks a record outside the pool, so every way out of the pool
 * resets it.
 */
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

std::map<uint64_t, BundleDataPtr> BundlePool::m_CleanCandidates;
// Incremented before use, so the first record gets 1 and 0 stays free to mean "not in the pool".
uint64_t BundlePool::m_NextPoolSeq = 0;

void BundlePool::AddBundleData(const std::string& bundleName, BundleDataPtr rBData) {
    BundleDataPtr record = rBData;
    // A name already present keeps its old record, and the new one gets no number. A null record
    // takes the name but is never a candidate.
    if (!m_vBundleDataDic.insert(bundleName, std::move(rBData)) || !record) return;
    record->poolSeq = ++m_NextPoolSeq;
    record->pooledByName = record->BundleName() == bundleName;
    // A new record starts with a count of 0, so it is a candidate at once unless it was referenced
    // before it was added.
    if (record->Cleanable()) m_CleanCandidates[record->poolSeq] = record;
}

// The candidate entry goes first, while poolSeq still holds its key. An absent name is only
// logged.
void BundlePool::RemoveBundleData(const std::string& bundleName) {
    if (BundleDataPtr* b = m_vBundleDataDic.find(bundleName); b && *b) {
        m_CleanCandidates.erase((*b)->poolSeq);
        (*b)->poolSeq = 0;
    }
    if (!m_vBundleDataDic.erase(bundleName))
        ResLog::Error("Cann't find bundle from pool ,bundleName {0}", bundleName);
}

void BundlePool::NoteCleanable(BundleData& record) {
    if (record.poolSeq == 0 || m_CleanCandidates.count(record.poolSeq)) return;
    // The candidate map needs a shared handle and the caller passes a plain reference, so the
    // pool's own handle is looked up.
    BundleDataPtr* b = m_vBundleDataDic.find(record.BundleName());
    // The pool holds its records under their names; one it holds otherwise
    // is looked for the long way.
    if (!b || b->get() != &record) {
        b = nullptr;
        for (auto& [name, rb] : m_vBundleDataDic)
            if (rb.get() == &record) b = &rb;
    }
    if (b) m_CleanCandidates[record.poolSeq] = *b;
}

bool BundlePool::ContainBundleData(const std::string& bundleName) { return m_vBundleDataDic.contains(bundleName); }

BundleDataPtr BundlePool::GetBundleData(const std::string& bundleName) {
    BundleDataPtr* b = m_vBundleDataDic.find(bundleName);
    if (!b) throw base::KeyNotFoundException("The given key '" + bundleName + "' was not present in the bundle pool.");
    return *b;
}

void BundlePool::ClearUnuseAsset() {
    // Records with nothing to clean do nothing when cleaned, so only the
    // candidates are visited, in pool order as a walk of the pool would.
    // Cleaning removes records from the pool (and from the candidates), so
    // walk a copy; a record still cleanable afterwards stays a candidate.
    auto candidates = std::move(m_CleanCandidates);
    // A moved-from map has no guaranteed content, and records cleaned below may add themselves to
    // it.
    m_CleanCandidates.clear();
    for (auto& [seq, record] : candidates) {
        if (record->poolSeq != seq) continue;  // left the pool meanwhile
        record->CleanBundleData();
        // A referenced record that only held given-back assets is no longer cleanable here and
        // drops out; one that was unloaded has poolSeq 0 and fails the first test.
        if (record->poolSeq == seq && record->Cleanable()) m_CleanCandidates[seq] = record;
    }
    engine::Resources::UnloadUnusedAssets();
}

// Numbers are zeroed before the map is cleared, so a record still held elsewhere stops reporting
// to the pool.
void BundlePool::Release() {
    for (auto& [name, rb] : m_vBundleDataDic)
        if (rb) rb->poolSeq = 0;
    m_CleanCandidates.clear();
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

// Null for an unknown object, where GetBundleData throws; the loader's destroy methods rely on
// this to ignore objects that are not in the map.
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

// Unlike Release, this leaves the engine's open bundles alone. The numbering runs on.
void BundlePool::ResetForTests() {
    for (auto& [name, rb] : m_vBundleDataDic)
        if (rb) rb->poolSeq = 0;
    m_CleanCandidates.clear();
    m_vBundleDataDic.clear();
    m_vGameObjBundleDataDic.clear();
    m_vAssetObjectBundleDataDic.clear();
}

}  // namespace com::qorv::plugin::res::loader::bundle
