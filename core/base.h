#pragma once
// Root of the managers and views: cached lookups of the facade and of the
// managers by their registry names.
//
// Several managers live in later folders, so the accessors are templates
// defaulting to the manager's class: the lookup is compiled where the class
// is complete. A cached manager that has been destroyed is looked up again.
#include <string>
#include <vector>

#include "core/app_facade.h"
#include "core/manager_name.h"
#include "platform/engine/component.h"

namespace AppFramework {
class LuaManager;
class ResourceManager;
class NetworkManager;
class SoundManager;
class TimerManager;
class ThreadManager;
class ObjectPoolManager;
class LoadingUIManager;
}  // namespace AppFramework

class Base : public engine::GameBehaviour {
public:
    AppFacade* facade();

    template <class T = AppFramework::LuaManager>
    T* LuaManager() { return Cached<T>(m_LuaMgr, AppFramework::ManagerName::Lua); }
    template <class T = AppFramework::ResourceManager>
    T* ResManager() { return Cached<T>(m_ResMgr, AppFramework::ManagerName::Resource); }
    template <class T = AppFramework::NetworkManager>
    T* NetManager() { return Cached<T>(m_NetMgr, AppFramework::ManagerName::Network); }
    template <class T = AppFramework::SoundManager>
    T* SoundManager() { return Cached<T>(m_SoundMgr, AppFramework::ManagerName::Sound); }
    template <class T = AppFramework::TimerManager>
    T* TimerManager() { return Cached<T>(m_TimerMgr, AppFramework::ManagerName::Timer); }
    template <class T = AppFramework::ThreadManager>
    T* ThreadManager() { return Cached<T>(m_ThreadMgr, AppFramework::ManagerName::Thread); }
    template <class T = AppFramework::ObjectPoolManager>
    T* ObjPoolManager() { return Cached<T>(m_ObjectPoolMgr, AppFramework::ManagerName::ObjectPool); }
    template <class T = AppFramework::LoadingUIManager>
    T* loadingUIManager() { return Cached<T>(m_LoadingUIManager, AppFramework::ManagerName::LoadingUI); }

    // Subscribe / unsubscribe a view; nothing for an empty list.
    void RegisterMessage(IView* view, const std::vector<std::string>& messages);
    void RemoveMessage(IView* view, const std::vector<std::string>& messages);

private:
    template <class T>
    T* Cached(engine::Ref<engine::Object>& cache, const char* name) {
        if (engine::Object* obj = cache.get())
            if (T* live = dynamic_cast<T*>(obj)) return live;
        T* found = facade()->template GetManager<T>(name);
        cache = engine::Ref<engine::Object>(found);
        return found;
    }

    AppFacade* m_Facade = nullptr;
    engine::Ref<engine::Object> m_LuaMgr;
    engine::Ref<engine::Object> m_ResMgr;
    engine::Ref<engine::Object> m_NetMgr;
    engine::Ref<engine::Object> m_SoundMgr;
    engine::Ref<engine::Object> m_TimerMgr;
    engine::Ref<engine::Object> m_ThreadMgr;
    engine::Ref<engine::Object> m_ObjectPoolMgr;
    engine::Ref<engine::Object> m_LoadingUIManager;
};
