// Script bindings of the panel event binder: LuaBehaviour, DragState, and
// the idle PanelManager. OnDragEvent is bound only as a class (its listener
// is set through LuaBehaviour.AddDragEvent).
#include "core/bind.h"
#include "platform/script/class.h"
#include "platform/script/registry.h"
#include "ui/bind.h"
#include "ui/lua_behaviour.h"
#include "ui/panel_manager.h"

void RegisterLuaBehaviourBindings() {
    if (!script::Registry::Global().FirstTime("ui.lua_behaviour")) return;
    RegisterCoreBindings();  // View and Manager, the bases below; idempotent
    using AppFramework::LuaBehaviour;
    using AppFramework::OnDragEvent;
    using AppFramework::PanelManager;

    script::Enum<DragState>("DragState")
        .Value("Start", DragState::Start)
        .Value("DragMoving", DragState::DragMoving)
        .Value("End", DragState::End);

    script::Class<LuaBehaviour, View>("AppFramework.LuaBehaviour")
        .Method("AddClick", &LuaBehaviour::AddClick)
        .Method("RemoveAllListeners", &LuaBehaviour::RemoveAllListeners)
        .Method("AddLongClick", &LuaBehaviour::AddLongClick)
        .Method("AddTextWriterFinish", &LuaBehaviour::AddTextWriterFinish)
        .Method("AddPress", &LuaBehaviour::AddPress)
        .Method("RemoveAllLongEvent", &LuaBehaviour::RemoveAllLongEvent)
        .Method("AddValueChanged", &LuaBehaviour::AddValueChanged)
        .Method("RemoveClick", &LuaBehaviour::RemoveClick)
        .Method("ClearClick", &LuaBehaviour::ClearClick)
        .Method("AddDragEvent", &LuaBehaviour::AddDragEvent);

    script::Class<OnDragEvent, engine::GameBehaviour>("AppFramework.OnDragEvent");

    script::Class<PanelManager, Manager>("AppFramework.PanelManager")
        .Method("CreatePanel", &PanelManager::CreatePanel)
        .Method("ClosePanel", &PanelManager::ClosePanel)
        .Property("normalParent", &PanelManager::normalParent)
        .Property("fixedParent", &PanelManager::fixedParent)
        .Property("popParent", &PanelManager::popParent)
        .Property("guideParent", &PanelManager::guideParent)
        .Property("foremostParent", &PanelManager::foremostParent);

    // After the script registration, so the template fields resolve references.
    AppFramework::RegisterLuaBehaviourClasses();
}
