/*
 * Cleans the resource manager's memory once on start, if it has the expected type, then forwards
 * frames to a helper while one is held, until OnInitialize drops it and calls the script side.
 */
#include "update/update_main.h"

#include "core/lua_helper.h"
#include "core/util.h"
#include "resources/resource_manager.h"
#include "update/update_managr_helper.h"

void UpdateMain::Start() {
    auto* res = dynamic_cast<AppFramework::ResourceManager*>(AppFramework::LuaHelper::GetResManager());
    if (!res) return;
    res->ForceMemClean();
    res->MemClean();
    res->ForceAsyncEnd();
    res->MemCleanUp();
}

void UpdateMain::Update() {
    if (UpdateManagrHelper* helper = updateManagerHelper.get()) helper->Update();
}

void UpdateMain::OnInitialize() {
    updateManagerHelper = nullptr;
    AppFramework::Util::CallMethod("Game", "OnInitOK");
}
