#pragma once
// Every bundle the plugin opens, one record per name, shared by all loaders,
// plus the maps from loaded assets and made instances to their records.
#include <cstdint>
#include <map>
#include <string>

#include "resources/plugin/object_bundle_data.h"
#include "resources/plugin/ordered_map.h"

namespace com::qorv::plugin::res::loader::bundle {

class BundlePool {
public:
    static OrderedMap<std::string, BundleDataPtr> m_vBundleDataDic;
    // Keyed by the object's identity, which outlives the object; each entry
    // holds the object's handle next to its record.
    static OrderedMap<ObjectKey, std::pair<ObjectRef, ObjectBundleDataPtr>> m_vGameObjBundleDataDic;
    static OrderedMap<ObjectKey, std::pair<ObjectRef, ObjectBundleDataPtr>> m_vAssetObjectBundleDataDic;

    static void AddBundleData(const std::string& bundleName, BundleDataPtr rBData);
    static void RemoveBundleData(const std::string& bundleName);
    static bool ContainBundleData(const std::string& bundleName);
    // Throws base::KeyNotFoundException for an absent name.
    static BundleDataPtr GetBundleData(const std::string& bundleName);
    // Cleans the records that have work (see BundleData::Cleanable), in the
    // order they entered the pool, then the engine's unused assets. Touches
    // only those records, not the whole pool.
    static void ClearUnuseAsset();
    // Called by a pooled record that became cleanable.
    static void NoteCleanable(BundleData& record);
    // Called by a pooled record that is no longer cleanable.
    static void ForgetCleanable(const BundleData& record) { m_CleanCandidates.erase(record.poolSeq); }
    static void Release();

    // Duplicate keys throw base::DuplicateKeyException.
    static void AddObjectBundleDataGameObj(const ObjectRef& obj, ObjectBundleDataPtr obd);
    static void RemoveObjectBundleDataByGameObj(const ObjectRef& obj);
    static bool FindGameObjBundleDataByGameObj(const ObjectRef& obj);
    static ObjectBundleDataPtr GetObjectBundleDataByGameObj(const ObjectRef& obj);
    static void AddObjectBundleDataByAsset(const ObjectRef& asset, ObjectBundleDataPtr obd);
    static void RemoveObjectBundleDataByAsset(const ObjectRef& asset);
    static bool FindGameObjBundleDataByAsset(const ObjectRef& asset);
    static ObjectBundleDataPtr GetObjectBundleDataByAsset(const ObjectRef& asset);

    static void ResetForTests();

private:
    // Pooled records that may be cleanable, by order of entry into the pool.
    static std::map<uint64_t, BundleDataPtr> m_CleanCandidates;
    static uint64_t m_NextPoolSeq;
};

}  // namespace com::qorv::plugin::res::loader::bundle
