#pragma once
// Shared by the loader's three units (admission and pipelines, the batch of
// opens, load and delivery); nothing outside the loader includes this.
#include "platform/base/errors.h"
#include "resources/plugin/bundle_resource_loader.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"

namespace com::qorv::plugin::res::loader::bundle::detail {

inline float Now() { return ResTime::RealtimeSinceStartup(); }

// The plugin's opener; a missing one is the caller's error.
inline IAssetBundlerLoader& Opener() {
    auto& opener = ResourceManager::m_AssetBundleLoader;
    if (!opener) throw base::NullReferenceException("ResourceManager.m_AssetBundleLoader is not set");
    return *opener;
}

// True when the per-asset record `d` lists `rb` as its own bundle or a dependency.
inline bool Lists(const ObjectBundleDataPtr& d, const BundleDataPtr& rb) {
    if (!d) return false;
    if (d->MainBundle() == rb) return true;
    for (const auto& b : d->DependBundleList)
        if (b == rb) return true;
    return false;
}

}  // namespace com::qorv::plugin::res::loader::bundle::detail
