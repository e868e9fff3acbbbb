#include "app/bindings.h"

#include "bridges/bind.h"
#include "core/game_main.h"

// Each folder's bind.cpp defines one of these (idempotent).
void RegisterCoreBindings();
void RegisterLoggingBindings();
void RegisterResourcesBindings();
void RegisterUpdateBindings();
void RegisterServicesBindings();
void RegisterWordfilterBindings();

namespace qorv_host {

void RegisterAllBindings() {
    // The start-up classes the first scene and the start-up command create.
    AppFramework::RegisterStartUpClasses();
    // The folders' bindings, in the folders' order; a folder that gains a
    // bind.cpp is added here.
    RegisterCoreBindings();
    RegisterLoggingBindings();
    RegisterResourcesBindings();
    RegisterUpdateBindings();
    RegisterServicesBindings();
    RegisterBridgesBindings();
    RegisterWordfilterBindings();
}

}  // namespace qorv_host
