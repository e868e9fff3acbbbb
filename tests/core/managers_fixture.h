#pragma once
// A fresh player with the "Application" object, the queues of the network and
// thread managers emptied, and (on request) a running Lua runtime.
#include <functional>
#include <string>

#include "core/app_facade.h"
#include "core/lua_manager.h"
#include "core/manager_name.h"
#include "core/network_manager.h"
#include "core/thread_manager.h"
#include "platform/engine/game_object.h"
#include "tests/core/spine_fixture.h"

class ManagersTest : public SpineTest {
protected:
    ManagersTest() {
        ResetQueues();
        app_ = engine::GameObject::Create("Application");
    }
    ~ManagersTest() override { ResetQueues(); }
    static void ResetQueues() {
        AppFramework::NetworkManager::ResetForTests();
        AppFramework::ThreadManager::ResetForTests();
    }

    // Adds a manager to "Application" and registers it under `name`.
    template <class T>
    T* AddManager(const char* name) {
        T* m = app_->AddComponent<T>();
        AppFacade::Instance()->AddManager(name, m);
        return m;
    }
    // A running Lua runtime, with `script` run in it.
    AppFramework::LuaManager* StartLua(const std::string& script = {}) {
        auto* lua = AddManager<AppFramework::LuaManager>(AppFramework::ManagerName::Lua);
        lua->BindLuaInterface();
        lua->lua->Start();
        if (!script.empty()) lua->lua->DoString(script);
        lua_ = lua;
        return lua;
    }
    std::string LuaText(const std::string& expression) {
        return lua_->lua->DoString("return " + expression)[0].ToString();
    }
    int CountLog(const std::string& text, engine::LogType type) const {
        int n = 0;
        for (const auto& e : log_) n += e.first == text && e.second == type;
        return n;
    }

    engine::GameObject* app_ = nullptr;
    AppFramework::LuaManager* lua_ = nullptr;
};
