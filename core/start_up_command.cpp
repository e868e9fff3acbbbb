/*
 * Runs the application's start-up as a single command. After the environment check it adds the
 * AppView, binds the network message to SocketCommand and then adds the managers in the order
 * ManagerOrder() gives. Lua, LoadingUI and Game are added by their C++ type, the rest by a class
 * name looked up in the class registry.
 */
#include "core/start_up_command.h"

#include "core/app_facade.h"
#include "core/app_view.h"
#include "core/game_manager.h"
#include "core/loading_ui_manager.h"
#include "core/lua_manager.h"
#include "core/manager_name.h"
#include "core/noti_const.h"
#include "core/socket_command.h"
#include "core/util.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"

using AppFramework::ManagerName;

// The order of the rows is the order of creation: Lua comes first and Game last, after the other
// managers have had their turn.
const std::vector<StartUpCommand::ManagerSlot>& StartUpCommand::ManagerOrder() {
    static const std::vector<ManagerSlot> order = {
        {ManagerName::Lua, "AppFramework.LuaManager"},
        {ManagerName::Sound, "AppFramework.SoundManager"},
        {ManagerName::Timer, "AppFramework.TimerManager"},
        {ManagerName::Network, "AppFramework.NetworkManager"},
        {ManagerName::Resource, "AppFramework.ResourceManager"},
        {ManagerName::Thread, "AppFramework.ThreadManager"},
        {ManagerName::ObjectPool, "AppFramework.ObjectPoolManager"},
        {ManagerName::LoadingUI, "AppFramework.LoadingUIManager"},
        {ManagerName::Game, "AppFramework.GameManager"},
    };
    return order;
}

void StartUpCommand::Execute(IMessage*) {
    // Returning here leaves nothing registered: no view, no command and no managers.
    if (!AppFramework::Util::CheckEnvironment()) return;
    AppFacade* facade = AppFacade::Instance();
    // Without an "Application" object only the view is left out; the command and the managers are
    // still set up.
    if (engine::GameObject* app = engine::GameObject::Find("Application")) app->AddComponent<AppView>();
    facade->RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandType::Of<SocketCommand>());

    // Managers whose class is not built yet are skipped; their folders
    // register the class and so join the start-up in this same order.
    for (const ManagerSlot& slot : ManagerOrder()) {
        // Comparing through string_view compares the characters, not the addresses of the two
        // names.
        if (slot.registryName == std::string_view(ManagerName::Lua)) {
            facade->AddManager<AppFramework::LuaManager>(slot.registryName);
        } else if (slot.registryName == std::string_view(ManagerName::LoadingUI)) {
            facade->AddManager<AppFramework::LoadingUIManager>(slot.registryName);
        } else if (slot.registryName == std::string_view(ManagerName::Game)) {
            facade->AddManager<AppFramework::GameManager>(slot.registryName);
        } else if (engine::ClassRegistry::Instance().Find(slot.className)) {
            facade->AddManagerOfClass(slot.registryName, slot.className);
        }
    }
}
