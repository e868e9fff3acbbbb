/*
 * Keeps named pools of scene objects that are copied from a template up front and reused.
 * CreatePool builds a pool under a shared root node; Get and Release then find it by name and pass
 * the work to it. Waiting objects are inactive children of that root, and the pool holds
 * references that read null once an object is destroyed. An object handed out is no longer tracked
 * until it is released.
 */
#include "core/object_pool_manager.h"

#include "platform/base/format.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"

namespace AppFramework {

GameObjectPool::GameObjectPool(std::string poolName, engine::Object* poolObjectPrefab, int initCount, int maxSize,
                               engine::Transform* pool)
    : maxSize(maxSize),
      poolSize(initCount),
      poolName(std::move(poolName)),
      poolRoot(pool),
      poolObjectPrefab(poolObjectPrefab) {
    // Each copy goes through AddObjectToPool, so it starts inactive and parked: initCount 3 leaves
    // three waiting objects, and 0 leaves an empty pool.
    for (int i = 0; i < initCount; ++i) {
        auto* go = dynamic_cast<engine::GameObject*>(engine::Instantiate(poolObjectPrefab));
        if (!go) {
            // The constructor's parameter of the same name was moved from in the initializer list,
            // so the text must come from the member.
            engine::Debug::LogError("Pool " + this->poolName + ": the template makes no scene object");
            // The same template would fail again on each further pass, so one error is logged and
            // the pool keeps what it has.
            break;
        }
        AddObjectToPool(go);
    }
}

void GameObjectPool::AddObjectToPool(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return;
    go->SetActive(false);
    availableObjStack.emplace_back(go);
    go->transform()->SetParent(poolRoot.get(), false);
}

// Takes from the back of the stack, so the object returned last is handed out first. It stays
// under the pool's root until the caller moves it.
engine::GameObject* GameObjectPool::NextAvailableObject() {
    // Objects destroyed while they waited read null and are dropped.
    while (!availableObjStack.empty()) {
        engine::GameObject* go = availableObjStack.back().get();
        availableObjStack.pop_back();
        if (!go) continue;
        go->SetActive(true);
        return go;
    }
    engine::Debug::LogWarning("No object available & cannot grow pool: " + poolName);
    return nullptr;
}

void GameObjectPool::ReturnObjectToPool(const std::string& pool, engine::GameObject* po) {
    if (pool == poolName)
        AddObjectToPool(po);
    else
        engine::Debug::LogError(base::Format("Trying to add object to incorrect pool {0} ", poolName));
}

engine::Transform* ObjectPoolManager::PoolRootObject() {
    if (engine::Transform* root = m_PoolRootObject.get()) return root;
    engine::GameObject* go = engine::GameObject::Create("ObjectPool");
    engine::Transform* root = go->transform();
    // The scale and position are set after parenting because they are local values, relative to
    // the manager's node.
    root->SetParent(transform(), true);
    root->set_localScale(engine::Vector3::one());
    root->set_localPosition(engine::Vector3());
    m_PoolRootObject = root;
    return root;
}

std::shared_ptr<GameObjectPool> ObjectPoolManager::CreatePool(const std::string& poolName, int initSize, int maxSize,
                                                              engine::Object* prefab) {
    auto pool = std::make_shared<GameObjectPool>(poolName, prefab, initSize, maxSize, PoolRootObject());
    // Replacing a name drops only the map's reference: a caller still holding the old pool can go
    // on using it, and its scene objects are not destroyed.
    m_GameObjectPools[poolName] = pool;
    return pool;
}

std::shared_ptr<GameObjectPool> ObjectPoolManager::GetPool(const std::string& poolName) const {
    auto it = m_GameObjectPools.find(poolName);
    return it == m_GameObjectPools.end() ? nullptr : it->second;
}

engine::GameObject* ObjectPoolManager::Get(const std::string& poolName) {
    auto pool = GetPool(poolName);
    if (!pool) {
        engine::Debug::LogError("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    engine::GameObject* go = pool->NextAvailableObject();
    // The pool has already logged its own warning by now, so an empty pool gives two warnings for
    // one call.
    if (!go)
        engine::Debug::LogWarning("No object available in pool. Consider setting fixedSize to false.: " + poolName);
    return go;
}

void ObjectPoolManager::Release(const std::string& poolName, engine::GameObject* go) {
    auto pool = GetPool(poolName);
    // With an unknown name the object is left as it is, still active if it was and under its
    // current parent.
    if (!pool) {
        engine::Debug::LogWarning("No pool available with name: " + poolName);
        return;
    }
    pool->AddObjectToPool(go);
}

}  // namespace AppFramework
