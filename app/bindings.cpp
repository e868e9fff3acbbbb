#include "app/bindings.h"

#include "app/sdk_wiring.h"
#include "bridges/bind.h"
#include "core/bind.h"
#include "core/game_main.h"
#include "core/network_manager.h"
#include "core/thread_manager.h"
#include "logging/bind.h"
#include "media/bind.h"
#include "platform/engine/material.h"
#include "platform/script/ui_core_bindings.h"
#include "resources/bind.h"
#include "scene/bind.h"
#include "scene/bind_movers.h"
#include "services/bind.h"
#include "ui/bind.h"
#include "update/bind.h"
#include "wordfilter/bind.h"

namespace qorv_host {

void RegisterAllBindings() {
    // The start-up classes the first scene and the start-up command create.
    AppFramework::RegisterStartUpClasses();
    // The engine's UI core before the folders that build on it.
    script::RegisterUICoreBindings();
    // The folders' bindings, in the folders' order; a folder that gains a
    // bind.cpp is added here.
    RegisterCoreBindings();
    RegisterLoggingBindings();
    RegisterResourcesBindings();
    RegisterUpdateBindings();
    RegisterServicesBindings();
    RegisterUiBindings();
    RegisterMediaBindings();
    scene::RegisterSceneBindings();
    scene::RegisterSceneMoverBindings();
    RegisterBridgesBindings();
    RegisterWordfilterBindings();
}

void InstallFolderLinks() {
    AppFramework::InstallNetworkLinks();
    InstallResourceLinks();
    InstallUpdateLinks();
    AppFramework::ThreadManager::downloadStarter() = AppFramework::NetFileDownloadStarter();
    WireBridges();
}

void RegisterHostShaders() {
    engine::Shader::Register("Custom/UI-Gray");
    engine::Shader::Register("UI/CullRect");
}

}  // namespace qorv_host
