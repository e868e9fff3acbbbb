#pragma once
// One asynchronous request of the bundle loader, pooled.
#include <deque>
#include <memory>
#include <vector>

#include "resources/plugin/object_bundle_data.h"
#include "resources/plugin/res_config.h"

namespace com::qorv::plugin::res::loader::bundle {

class ResourceData {
public:
    ObjectRef asset;
    ObjectArray assetArray;
    ObjectRef gameObject;
    ObjectArray gameObjectArray;
    ObjectBundleDataPtr obData;
    std::vector<ObjectBundleDataPtr> obDataArray;
    BundleResConfigPtr config;
    std::shared_ptr<std::vector<BundleResConfigPtr>> configArray;
    bool isInstantiate = false;
    bool isActive = false;
    int index = -1;
    bool Valid = false;

    // Free records kept for reuse. A burst of requests (thousands at start-up)
    // would otherwise stay allocated for good; a few cover the steady flow.
    static constexpr size_t MaxPooled = 64;

    static std::shared_ptr<ResourceData> InstantiateResourceData();
    static void RecycleResourceData(const std::shared_ptr<ResourceData>& rData);
    static void ClearPool() { m_RecycleResourceDataQueue.clear(); }

    ResourceData* Release();
    bool isValid() const { return Valid; }
    ResourceData* Valided() {
        Valid = true;
        return this;
    }
    void IncrRef() { IncrOrDecrRef(true); }
    void DecrRef() { IncrOrDecrRef(false); }

    static std::deque<std::shared_ptr<ResourceData>> m_RecycleResourceDataQueue;

private:
    void IncrOrDecrRef(bool isIncr);
};

using ResourceDataPtr = std::shared_ptr<ResourceData>;

}  // namespace com::qorv::plugin::res::loader::bundle
