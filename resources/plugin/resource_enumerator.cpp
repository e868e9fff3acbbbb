/*
 * Keeps one component alive as the host for routines that outlast a scene, making it again when
 * its handle tests false.
 */
#include "resources/plugin/resource_enumerator.h"

#include "platform/base/format.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace com::qorv::plugin::res {

engine::Ref<ResourceEnumerator> ResourceEnumerator::m_Instance;
std::shared_ptr<engine::AsyncOperation> ResourceEnumerator::asyncOperation;

ResourceEnumerator* ResourceEnumerator::Instance() {
    if (!m_Instance) {
        engine::GameObject* go = engine::GameObject::Create("ResourceContinue");
        m_Instance = go->AddComponent<ResourceEnumerator>();
        // Without this a scene change would destroy the object and end the routines running on it.
        engine::DontDestroyOnLoad(go);
    }
    return m_Instance.get();
}

engine::RoutineHandle ResourceEnumerator::StartEnumerator(engine::Routine routine) {
    return StartRoutine(std::move(routine));
}

void ResourceEnumerator::Update() {
    // Written at error level, once per frame for as long as the operation stays set.
    if (asyncOperation) engine::Debug::LogError("asyncOperation  progress " + base::ToString(asyncOperation->progress()));
}

// Forgets the component but does not destroy its game object.
void ResourceEnumerator::ResetForTests() {
    m_Instance.Reset();
    asyncOperation.reset();
}

}  // namespace com::qorv::plugin::res
