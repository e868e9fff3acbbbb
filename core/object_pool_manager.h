#pragma once
// Pools of scene objects and of plain objects (main thread only).
//
// A scene-object pool owns nothing: its objects are ordinary scene objects
// parked inactive under the pool's root, and may be destroyed by anyone;
// a destroyed object is skipped when the pool hands out its next one. The
// pool never grows beyond the copies made when it was created.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/manager.h"
#include "core/object_pool.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace AppFramework {

class GameObjectPool {
public:
    // Makes `initCount` copies of the template (a prefab) and pools them.
    GameObjectPool(std::string poolName, engine::Object* poolObjectPrefab, int initCount, int maxSize,
                   engine::Transform* pool);

    // Deactivates `go`, pushes it and parks it under poolRoot, keeping its
    // local placement. Null is ignored.
    void AddObjectToPool(engine::GameObject* go);
    // The next live pooled object, activated; null with a warning when none.
    engine::GameObject* NextAvailableObject();
    // AddObjectToPool when `pool` names this pool; else an error and `po`
    // stays where it is.
    void ReturnObjectToPool(const std::string& pool, engine::GameObject* po);

    int maxSize = 0;
    int poolSize = 0;
    std::string poolName;
    engine::Ref<engine::Transform> poolRoot;
    engine::Ref<engine::Object> poolObjectPrefab;
    std::vector<engine::Ref<engine::GameObject>> availableObjStack;  // top at the back
};

// A settings record of a pool; nothing reads it.
class PoolInfo {
public:
    std::string poolName;
    engine::Ref<engine::Object> prefab;
    int poolSize = 0;
    bool fixedSize = false;
};

class ObjectPoolManager : public Manager {
public:
    // The node pooled objects wait under: a scene object "ObjectPool" under
    // the manager's node, made on first use and again once destroyed.
    engine::Transform* PoolRootObject();

    // A new pool stored under `poolName`, replacing one of that name.
    std::shared_ptr<GameObjectPool> CreatePool(const std::string& poolName, int initSize, int maxSize,
                                               engine::Object* prefab);
    std::shared_ptr<GameObjectPool> GetPool(const std::string& poolName) const;
    engine::GameObject* Get(const std::string& poolName);
    void Release(const std::string& poolName, engine::GameObject* go);

    // Plain-object pools, one per element kind (kept under its short name).
    template <class T>
    std::shared_ptr<ObjectPool<T>> CreatePool(typename ObjectPool<T>::Action actionOnGet,
                                              typename ObjectPool<T>::Action actionOnRelease) {
        auto pool = std::make_shared<ObjectPool<T>>(std::move(actionOnGet), std::move(actionOnRelease));
        m_ObjectPools[PoolKindName<T>()] = pool;
        return pool;
    }
    // Null when there is none, or the pool of that name holds another kind.
    template <class T>
    std::shared_ptr<ObjectPool<T>> GetPool() const {
        auto it = m_ObjectPools.find(PoolKindName<T>());
        return it == m_ObjectPools.end() ? nullptr : std::dynamic_pointer_cast<ObjectPool<T>>(it->second);
    }
    // Without a pool of T: base::InvalidOperationException.
    template <class T>
    T Get() {
        return RequirePool<T>()->Get();
    }
    template <class T>
    void Release(T obj) {
        RequirePool<T>()->Release(std::move(obj));
    }

private:
    template <class T>
    std::shared_ptr<ObjectPool<T>> RequirePool() const {
        auto pool = GetPool<T>();
        if (!pool) throw base::InvalidOperationException("No object pool of " + PoolKindName<T>());
        return pool;
    }

    engine::Ref<engine::Transform> m_PoolRootObject;
    std::map<std::string, std::shared_ptr<IObjectPool>> m_ObjectPools;
    std::map<std::string, std::shared_ptr<GameObjectPool>> m_GameObjectPools;
};

}  // namespace AppFramework
