// The rich text on templates. Scripts have no class of their own for it: they
// assign `text` through the engine's Text binding, which reaches the
// rich text's setter.
#include "platform/engine/class_registry.h"
#include "platform/script/registry.h"
#include "ui/bind.h"
#include "ui/emoji_text.h"

void RegisterEmojiTextBindings() {
    if (!script::Registry::Global().FirstTime("ui.emoji_text")) return;
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<EmojiText::EmojiText>("EmojiText.EmojiText", "engine.UI.Text");
    r.RegisterComponent<EmojiText::DummyImage>("EmojiText.DummyImage", "engine.UI.Image");
}
