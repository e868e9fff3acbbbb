/*
 * Keeps the first GameMain alive across scene loads, lets it start the facade, and registers the
 * component classes needed at start-up.
 */
#include "core/game_main.h"

#include "core/app_facade.h"
#include "core/app_view.h"
#include "core/client_app.h"
#include "core/game_manager.h"
#include "core/loading_ui_manager.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"

namespace AppFramework {

engine::Ref<GameMain> GameMain::_instance;

void GameMain::Awake() {
    // The handle tests false once its object is destroyed, so a later GameMain can then take the
    // place.
    if (_instance && _instance.get() != this) {
        // A later scene brought a second one: it goes with its whole object.
        engine::DestroyImmediate(gameObject());
        // This object has just been destroyed, so nothing of it may be touched, and _instance must
        // keep pointing at the first one.
        return;
    }
    _instance = engine::Ref<GameMain>(this);
    engine::DontDestroyOnLoad(gameObject());
}

void GameMain::Start() { AppFacade::Instance()->StartUp(); }

void RegisterStartUpClasses() {
    auto& registry = engine::ClassRegistry::Instance();
    registry.RegisterComponent<GameMain>("AppFramework.GameMain");
    registry.RegisterComponent<GameManager>("AppFramework.GameManager");
    registry.RegisterComponent<LoadingUIManager>("AppFramework.LoadingUIManager");
    registry.RegisterComponent<AppView>("AppView");
    registry.RegisterComponent<clientApp>("clientApp");
}

}  // namespace AppFramework
