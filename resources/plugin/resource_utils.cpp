/*
 * Hands out request indices that count upwards and recycles ObjectBundleData records through a
 * first-in, first-out queue. A record goes from NewObjectBundleData to its user, comes back
 * through DeleteObjectBundleData, and is handed out again once nobody else holds it. The counter
 * and the queue are static, so every caller shares them.
 */
#include "resources/plugin/resource_utils.h"

#include <limits>

#include "platform/base/errors.h"
#include "platform/base/format.h"

namespace com::qorv::plugin::res {

using loader::bundle::BundleData;
using loader::bundle::BundleDataPtr;
using loader::bundle::ObjectBundleData;
using loader::bundle::ObjectBundleDataPtr;

std::deque<ObjectBundleDataPtr> ResourceUtils::m_RecycleObjectBundleDataQueue;

int ResourceUtils::GetCounter() {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Tested before the increment: the counter never wraps.
    if (m_nIndexCounter >= kMax)
        throw base::InvalidOperationException(base::Format("GetCounter Resource Totals > {0}  ??????????????????", kMax));
    // Counting starts at -1, so the first call returns 0 and the last one before the throw returns
    // kMax.
    return ++m_nIndexCounter;
}

ObjectBundleDataPtr ResourceUtils::NewObjectBundleData() {
    while (!m_RecycleObjectBundleDataQueue.empty()) {
        ObjectBundleDataPtr rec = std::move(m_RecycleObjectBundleDataQueue.front());
        m_RecycleObjectBundleDataQueue.pop_front();
        // A record someone still holds is never handed out again.
        if (rec && rec.use_count() == 1) {
            rec->Valided();
            return rec;
        }
    }
    auto rec = std::make_shared<ObjectBundleData>();
    rec->Valided();
    return rec;
}

void ResourceUtils::DeleteObjectBundleData(ObjectBundleDataPtr& rData) {
    if (rData) {
        rData->Release();
        m_RecycleObjectBundleDataQueue.push_back(rData);
    }
    rData.reset();
}

BundleDataPtr ResourceUtils::InstantiateBundleData() { return std::make_shared<BundleData>(); }

void ResourceUtils::ResetForTests() {
    m_nIndexCounter = -1;
    m_RecycleObjectBundleDataQueue.clear();
}

}  // namespace com::qorv::plugin::res
