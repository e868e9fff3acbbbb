/*
 * Hands out request records and takes them back: a returned record is wiped and queued, and the
 * oldest queued one is marked valid and served first.
 */
#include "resources/plugin/resource_data.h"

namespace com::qorv::plugin::res::loader::bundle {

std::deque<std::shared_ptr<ResourceData>> ResourceData::m_RecycleResourceDataQueue;

std::shared_ptr<ResourceData> ResourceData::InstantiateResourceData() {
    // Records still held elsewhere leave the queue unused. One queued twice is passed over at its
    // first entry and can be reused at its second.
    while (!m_RecycleResourceDataQueue.empty()) {
        auto rec = std::move(m_RecycleResourceDataQueue.front());
        m_RecycleResourceDataQueue.pop_front();
        // Only a record nobody else holds is reused.
        if (rec && rec.use_count() == 1) {
            rec->Valided();
            return rec;
        }
    }
    auto rec = std::make_shared<ResourceData>();
    rec->Valided();
    return rec;
}

// The wipe happens even when 64 records are queued; such a record then goes away with its last
// holder.
void ResourceData::RecycleResourceData(const std::shared_ptr<ResourceData>& rData) {
    if (!rData) return;
    rData->Release();
    if (m_RecycleResourceDataQueue.size() < MaxPooled) m_RecycleResourceDataQueue.push_back(rData);
}

// Drops the handles without touching the bundle data's counts, so DecrRef has to come first.
ResourceData* ResourceData::Release() {
    Valid = false;
    asset.Reset();
    assetArray.reset();
    gameObject.Reset();
    gameObjectArray.reset();
    obData.reset();
    obDataArray.clear();
    config.reset();
    configArray.reset();
    isInstantiate = false;
    isActive = false;
    index = -1;
    return this;
}

// Data listed twice in the array is counted twice, both ways.
void ResourceData::IncrOrDecrRef(bool isIncr) {
    if (obData) isIncr ? obData->IncrRef() : obData->DecrRef();
    for (const auto& d : obDataArray)
        if (d) isIncr ? d->IncrRef() : d->DecrRef();
}

}  // namespace com::qorv::plugin::res::loader::bundle
