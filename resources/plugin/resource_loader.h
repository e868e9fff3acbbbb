/*
 * Separates the manager from the way assets are loaded: requests go in through the virtual
 * methods, and results come back through three function members that the manager fills in.
 */
#pragma once
// The loader contract that the plugin facade drives.
#include <cstdint>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "resources/plugin/res_config.h"
#include "resources/plugin/resource_callback.h"

namespace com::qorv::plugin::res::loader {

class ResourceLoader {
public:
    using DelegateResourceCallBack = callback::ResourceCallback::DelegateResourceCallBack;
    using DelegateResourceArrayCallBack = callback::ResourceCallback::DelegateResourceArrayCallBack;
    using DelegateSceneLoadedCallback = callback::ResourceCallback::DelegateSceneLoadedCallback;

    // Virtual because the manager deletes its loader through this base type.
    virtual ~ResourceLoader() = default;

    // The manager sets these three before it calls Init, so results reported during Init already
    // have a receiver.
    DelegateResourceCallBack ResourceCallBack;
    DelegateResourceArrayCallBack ResourceArrayCallBack;
    DelegateSceneLoadedCallback SceneLoadedCallBack;

    virtual void Init() = 0;
    virtual void Release() = 0;
    // Reached at most once per rendered frame through the manager, which logs a standard exception
    // thrown here and carries on.
    virtual void Tick(uint32_t uDeltaTimeMS) = 0;
    virtual ObjectRef LoadResource(const IResConfigPtr& rc) = 0;
    virtual engine::Ref<engine::GameObject> InstantiateGameObject(const IResConfigPtr& rc, bool isActive) = 0;
    virtual void LoadSceneAsync(const IResConfigPtr& res, engine::LoadSceneMode mode) = 0;
    virtual void StopLoading(int index) = 0;
    virtual bool LoadingQueueReplace(int priority, uint64_t srcIndex, uint64_t destIndex) = 0;
    // The manager returns this number to its caller unchanged and uses -1 itself when it makes no
    // request, so -1 should not name a real one.
    virtual int InstantiateGameObjectAsync(const IResConfigPtr& rc, bool isActive, int priority) = 0;
    virtual int LoadResourceAsync(const IResConfigPtr& rc, int priority) = 0;
    virtual int InstantiateGameObjectAsync(const std::vector<IResConfigPtr>& rcArray, bool isActive,
                                           int priority) = 0;
    virtual int LoadResourceAsync(const std::vector<IResConfigPtr>& rcArray, int priority) = 0;
    virtual void DestroyResource(const ObjectRef& obj) = 0;
    virtual void DestoryGameObject(const ObjectRef& obj) = 0;
    // These three do nothing unless a loader overrides them.
    virtual void MemClean() {}
    virtual void ForceMemClean() {}
    virtual void ForceAsyncEnd() {}
};

}  // namespace com::qorv::plugin::res::loader
