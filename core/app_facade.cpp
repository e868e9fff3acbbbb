/*
 * Creates the application's single facade on demand and sends its start-up command through the
 * registered commands.
 */
#include "core/app_facade.h"

#include "core/noti_const.h"
#include "core/start_up_command.h"

std::unique_ptr<AppFacade> AppFacade::_instance;
std::mutex AppFacade::s_creationLock;

AppFacade* AppFacade::Instance() {
    std::lock_guard<std::mutex> lock(s_creationLock);
    if (!_instance) {
        auto facade = std::make_unique<AppFacade>();
        // Runs before _instance is set, so if it throws, the next call starts afresh. It must not
        // call Instance(), as the lock is held and not recursive.
        facade->InitFramework();
        _instance = std::move(facade);
    }
    return _instance.get();
}

void AppFacade::ResetForTests() {
    {
        std::lock_guard<std::mutex> lock(s_creationLock);
        _instance.reset();
    }
    Facade::ResetRegistryForTests();
    Controller::ResetForTests();
}

void AppFacade::InitFramework() {
    Facade::InitFramework();
    RegisterCommand(NotiConst::START_UP, CommandType::Of<StartUpCommand>());
}

void AppFacade::StartUp() {
    SendMessageCommand(NotiConst::START_UP, nullptr);
    RemoveMultiCommand({NotiConst::START_UP});
}
