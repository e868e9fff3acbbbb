#include "app/bindings.h"

#include "core/game_main.h"

// Each folder's bind.cpp defines one of these (idempotent).
void RegisterCoreBindings();
void RegisterResourcesBindings();
void RegisterUpdateBindings();

namespace qorv_host {

void RegisterAllBindings() {
    // The start-up classes the first scene and the start-up command create.
    AppFramework::RegisterStartUpClasses();
    // The folders' bindings, in the folders' order; a folder that gains a
    // bind.cpp is added here.
    RegisterCoreBindings();
    RegisterResourcesBindings();
    RegisterUpdateBindings();
}

}  // namespace qorv_host
