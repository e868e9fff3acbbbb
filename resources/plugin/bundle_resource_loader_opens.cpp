// The batch of bundle opens: per-asset records and their bundles, opened
// asynchronously for queued requests or synchronously for immediate loads
// through one path; retries, abandoned bundles and forced completion.
#include "resources/plugin/bundle_resource_loader.h"

#include "platform/base/errors.h"
#include "platform/engine/instantiate.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/plugin/resource_utils.h"
#include "resources/plugin/bundle_resource_loader_internal.h"

namespace com::qorv::plugin::res::loader::bundle {

using detail::Lists;
using detail::Opener;

// One path for both forms: the per-asset record of the request's path is
// found or made, and its bundles opened; only the opens differ (an open still
// in flight counts for a queued request, not for an immediate load).
bool BundleResourceLoader::KeyRecordWithBundles(const BundleResConfigPtr& rc, ObjectBundleDataPtr& rData, Opens opens) {
    const std::string& path = rc->AssetPath();
    auto it = m_vKeyBundleDataDic.find(path);
    if (it != m_vKeyBundleDataDic.end()) {
        rData = it->second;
        if (BundlesForObject(rc, *rData, opens)) return true;
        GiveBack(rData, path);
        return false;
    }
    rData = ResourceUtils::NewObjectBundleData();
    rData->SetKey(path);
    // Entered into the per-path map only once its bundles are open.
    if (BundlesForObject(rc, *rData, opens)) {
        m_vKeyBundleDataDic[path] = rData;
        return true;
    }
    ResourceUtils::DeleteObjectBundleData(rData);
    return false;
}

BundleDataPtr BundleResourceLoader::BundlesForObject(const BundleResConfigPtr& config, ObjectBundleData& rData,
                                                     Opens opens) {
    if (!config->BundleNameArray) {
        rData.ClearDepBundleData();
        return nullptr;
    }
    const auto& names = *config->BundleNameArray;
    if (names.empty()) return nullptr;
    // A cached load finds the bundles it listed last time still open in the
    // pool: those are taken as they are, without looking their names up, and
    // when all are, the record's lists stay as they are.
    const bool mayReuse = opens == Opens::Async && m_vBundleAsyncDataDic.empty();
    auto reusable = [&](const BundleDataPtr& had, size_t i) {
        return had && had->PooledUnderOwnName() && had->Bundle() && had->BundleName() == names[i];
    };
    if (mayReuse && rData.DependBundleList.size() == names.size() - 1 && reusable(rData.mainBundle, 0)) {
        bool all = true;
        for (size_t i = 1; all && i < names.size(); ++i) all = reusable(rData.DependBundleList[i - 1], i);
        if (all) {
            for (const auto& b : rData.DependBundleList) b->SetBundleRequest(nullptr);
            rData.mainBundle->SetBundleRequest(nullptr);
            return rData.mainBundle;
        }
    }
    auto stillOpen = [&](size_t i) -> BundleDataPtr {
        if (!mayReuse || !m_vBundleAsyncDataDic.empty()) return nullptr;
        const BundleDataPtr* had = i == 0 ? &rData.mainBundle
                                 : i - 1 < rData.DependBundleList.size() ? &rData.DependBundleList[i - 1]
                                                                         : nullptr;
        if (!had || !reusable(*had, i)) return nullptr;
        (*had)->SetBundleRequest(nullptr);
        return *had;
    };
    auto open = [&](size_t i) -> BundleDataPtr {
        if (BundleDataPtr b = stillOpen(i)) return b;
        BundleDataPtr b = opens == Opens::Async ? LoadBundleAsync(config, static_cast<int>(i))
                                                : LoadBundle(config, static_cast<int>(i));
        bool usable = b && (b->Bundle() || (opens == Opens::Async && b->BundleRequest()));
        return usable ? b : nullptr;
    };
    // Built aside and committed on success: a record in use keeps its lists
    // when a later set-up of the same path fails.
    std::vector<BundleDataPtr> deps;
    deps.reserve(names.size() - 1);
    for (size_t i = 1; i < names.size(); ++i) {
        BundleDataPtr b = open(i);
        if (!b) {
            ResLog::Error("资源加载失败1 ！！{0} ", names[i]);
            return nullptr;
        }
        deps.push_back(std::move(b));
    }
    BundleDataPtr own = open(0);
    if (!own) {
        ResLog::Error("资源加载失败2 ！！{0} ", names[0]);
        return nullptr;
    }
    rData.DependBundleList = std::move(deps);
    rData.SetMainBundle(own);
    return own;
}

bool BundleResourceLoader::Internal_LoadResourceAsync(const BundleResConfigPtr& rc, ObjectBundleDataPtr& rData) {
    return KeyRecordWithBundles(rc, rData, Opens::Async);
}

BundleDataPtr BundleResourceLoader::LoadBundlesForObjectAsync(const BundleResConfigPtr& config, ObjectBundleData& rData) {
    return BundlesForObject(config, rData, Opens::Async);
}

BundleDataPtr BundleResourceLoader::LoadBundlesForObject(const BundleResConfigPtr& config, ObjectBundleData& rData) {
    return BundlesForObject(config, rData, Opens::Sync);
}

namespace {
// The pool's record for `name`, or a new one entered into the pool. A fresh
// lookup: the pool may have changed since the caller's (the opener ran).
BundleDataPtr PooledOrNewBundleData(const std::string& name) {
    if (BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(name); pooled && *pooled) return *pooled;
    BundleDataPtr rb = ResourceUtils::InstantiateBundleData();
    rb->SetBundleName(name);
    BundlePool::AddBundleData(name, rb);
    return rb;
}
}  // namespace

BundleDataPtr BundleResourceLoader::LoadBundleAsync(const BundleResConfigPtr& config, int index) {
    // Looked up by the list's view; a copy of the name only for a new open.
    const std::string_view listed = (*config->BundleNameArray)[static_cast<size_t>(index)];
    if (!m_vBundleAsyncDataDic.empty())
        if (BundleDataPtr* inflight = m_vBundleAsyncDataDic.find(listed)) return *inflight;
    BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(listed);
    if (pooled && *pooled) {
        if ((*pooled)->Bundle()) {
            (*pooled)->SetBundleRequest(nullptr);
            return *pooled;
        }
        if ((*pooled)->BundleRequest()) {
            // An open the scene loader started: wait for it like our own.
            m_vBundleAsyncDataDic.insert(std::string(listed), *pooled);
            return *pooled;
        }
    }
    Opener();  // a missing opener is the caller's error, not the bundle's
    const std::string name(listed);
    auto request = BundleData::StartOpen(name);
    if (!request) {
        ResLog::Error("Failed to LoadBundleAsync: {0}", name);
        return nullptr;
    }
    BundleDataPtr rb = PooledOrNewBundleData(name);
    rb->SetBundleName(name);
    rb->SetBundleRequest(std::move(request));
    rb->ResetReloadTries();
    m_vBundleAsyncDataDic.insert(name, rb);
    return rb;
}

std::shared_ptr<engine::AssetBundleCreateRequest> BundleResourceLoader::LoadBundleAsync(const std::string& path) {
    return Opener().LoadBundleAsync(path);
}

bool BundleResourceLoader::Retry(const BundleDataPtr& rb) {
    if (rb->ReloadTries() >= MaxReloadTries) return false;
    rb->ReloadAsync();
    return true;
}

void BundleResourceLoader::AbandonBundle(const std::string& name, const BundleDataPtr& rb) {
    ResLog::Error("Failed to open bundle {0} after {1} tries", name, rb->ReloadTries());
    m_vBundleAsyncDataDic.erase(name);
    // Left in the pool with nothing, so the next request opens it afresh.
    rb->SetBundleRequest(nullptr);
    rb->ResetReloadTries();
    std::vector<ResourceDataPtr> keep;
    std::vector<ResourceDataPtr> failed;
    for (auto& rec : m_AsyncResourceDataList) {
        bool needs = Lists(rec->obData, rb);
        for (const auto& d : rec->obDataArray) needs = needs || Lists(d, rb);
        (needs ? failed : keep).push_back(rec);
    }
    m_AsyncResourceDataList = std::move(keep);
    for (auto& rec : failed) {
        rec->DecrRef();
        if (rec->config) {
            ResLog::Error("4Load Resource Failed!! resPath = {0}", rec->config->AssetPath());
            ObjectBundleDataPtr d = std::move(rec->obData);
            GiveBack(d, rec->config->AssetPath());
        } else {
            for (size_t j = 0; j < rec->obDataArray.size(); ++j) {
                if (!Lists(rec->obDataArray[j], rb)) continue;
                const std::string& path = (*rec->configArray)[j]->AssetPath();
                ResLog::Error("3Load Resource Failed!! resPath = {0}", path);
                ObjectBundleDataPtr d = std::move(rec->obDataArray[j]);
                GiveBack(d, path);
            }
        }
        Recycle(rec);
    }
}

bool BundleResourceLoader::internal_TickLoadResourceAsyncDone() {
    if (!m_vBundleAsyncDataDic.empty()) {
        for (const std::string& name : m_vBundleAsyncDataDic.keys()) {
            BundleDataPtr rb = *m_vBundleAsyncDataDic.find(name);
            if (!rb->BundleRequest() && !rb->Bundle()) {
                if (Retry(rb)) return false;
                AbandonBundle(name, rb);
                continue;
            }
            if (rb->Bundle()) continue;
            if (!rb->BundleRequest()->isDone()) return false;
        }
        for (const std::string& name : m_vBundleAsyncDataDic.keys()) {
            BundleDataPtr rb = *m_vBundleAsyncDataDic.find(name);
            if (!rb->Bundle() && rb->BundleRequest()) rb->SetBundle(rb->BundleRequest()->assetBundle());
            if (!rb->Bundle()) {
                ResLog::Error("Error!!6!! key{0}", name);
                if (Retry(rb)) return false;
                AbandonBundle(name, rb);
                continue;
            }
            rb->ResetReloadTries();
            BundlePool::AddBundleData(name, rb);
            m_vBundleAsyncDataDic.erase(name);
        }
    }
    internalLoadResourceAsyncData();
    return true;
}


// ---- forced completion, memory, release ----

void BundleResourceLoader::ForceAsyncEnd() {
    ResLog::Warn("ForceAsyncEnd,m_vBundleAsyncDataDic.Count = {0}", m_vBundleAsyncDataDic.size());
    if (m_vBundleAsyncDataDic.empty()) return;
    while (!m_vBundleAsyncDataDic.empty()) {
        auto first = m_vBundleAsyncDataDic.begin();
        std::string name = first->first;
        BundleDataPtr rb = first->second;
        if (rb->BundleRequest() && !rb->Bundle()) {
            rb->SetBundle(rb->BundleRequest()->assetBundle());
            if (!rb->Bundle()) {
                ResLog::Error("ForceAsyncEnd, but rBData.Bundle = null ,BundleName:{0}", name);
                // Cleared so that the next load opens the bundle again.
                rb->SetBundleRequest(nullptr);
            }
        }
        BundlePool::AddBundleData(name, rb);
        m_vBundleAsyncDataDic.erase(name);
    }
    internalLoadResourceAsyncData();
}


// ---- synchronous operations ----

BundleDataPtr BundleResourceLoader::LoadBundle(const BundleResConfigPtr& config, int index) {
    const std::string name((*config->BundleNameArray)[static_cast<size_t>(index)]);
    if (m_vBundleAsyncDataDic.contains(name)) ForceAsyncEnd();
    BundleDataPtr* pooled = BundlePool::m_vBundleDataDic.find(name);
    if (pooled && *pooled) {
        if ((*pooled)->Bundle()) return *pooled;
        // An open still pending elsewhere is finished rather than doubled.
        if (const auto& req = (*pooled)->BundleRequest()) {
            (*pooled)->SetBundle(req->assetBundle());
            (*pooled)->SetBundleRequest(nullptr);
            if ((*pooled)->Bundle()) return *pooled;
        }
    }
    engine::AssetBundle* bundle = Opener().LoadBundle(name);
    if (!bundle) ResLog::Error("Failed to AssetBundleLoader.LoadBundle: {0}", name);
    BundleDataPtr rb = PooledOrNewBundleData(name);
    rb->SetBundle(bundle);
    rb->SetBundleName(name);
    return rb;
}



}  // namespace com::qorv::plugin::res::loader::bundle
