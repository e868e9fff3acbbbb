// Registration of the update folder. None of its classes is bound for the
// scripts: they see only Util.appVersionState and the unpacked script folder.
#include "update/bind.h"

#include <functional>
#include <utility>

#include "core/game_manager.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "update/update_managr_helper.h"

void RegisterUpdateBindings() {
    engine::ClassRegistry::Instance().RegisterComponent<UpdateManagrHelper>("UpdateManagrHelper");
}

void InstallUpdateLinks() {
    AppFramework::GameManager::links().addScriptPackageStep =
        [](engine::GameObject* host, std::function<void()> onUpdateExit) -> engine::Component* {
        UpdateManagrHelper* helper = host->AddComponent<UpdateManagrHelper>();
        if (helper && onUpdateExit) helper->onUpdateExit().Add(std::move(onUpdateExit));
        return helper;
    };
}
