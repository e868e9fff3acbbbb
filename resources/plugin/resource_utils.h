#pragma once
// Shared request counter and the pool of per-asset records.
#include <deque>

#include "resources/plugin/object_bundle_data.h"

namespace com::qorv::plugin::res {

class ResourceUtils {
public:
    static inline int m_nIndexCounter = -1;
    static std::deque<loader::bundle::ObjectBundleDataPtr> m_RecycleObjectBundleDataQueue;

    // Next request index, from 0. Throws once every index has been given out.
    static int GetCounter();
    static loader::bundle::ObjectBundleDataPtr NewObjectBundleData();
    // Releases the record, queues it for reuse and nulls the caller's handle.
    static void DeleteObjectBundleData(loader::bundle::ObjectBundleDataPtr& rData);
    static loader::bundle::BundleDataPtr InstantiateBundleData();

    static void ResetForTests();
};

}  // namespace com::qorv::plugin::res
