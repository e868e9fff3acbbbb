// Script bindings of the animated text and effects: scripts reach the marquee
// only (the other four are configured on templates and driven from C++).
#include "platform/script/class.h"
#include "ui/bind.h"
#include "ui/text_effects.h"

void RegisterTextEffectsBindings() {
    if (!script::Registry::Global().FirstTime("ui.text_effects")) return;
    // Scrolling hands back an engine routine, which scripts cannot start;
    // AddMessage starts it itself.
    script::Class<NoticeController, engine::GameBehaviour>("NoticeController")
        .Method("Init", &NoticeController::Init)
        .Method("AddMessage", &NoticeController::AddMessage);
    RegisterTextEffectClasses();
}
