// Script bindings of the visual aids and localised text, and of the screen
// facts host scripts check them with. Template classes of the visual aids,
// the line chart and the localised labels are registered here too.
#include <memory>

#include "platform/engine/screen.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/script/class.h"
#include "platform/script/ui_core_bindings.h"
#include "ui/bind.h"
#include "ui/draw_2d_ui_line.h"
#include "ui/localization.h"
#include "ui/visual_aids.h"

namespace {

void BindScreen() {
    // The empty local type only gives the binding a C++ type to attach to: what is bound here is
    // static and no constructor is offered, so scripts read the size without an object.
    struct ScreenTag {};
    script::Class<ScreenTag>("Screen")
        .StaticProperty("width", &engine::Screen::width)
        .StaticProperty("height", &engine::Screen::height)
        .StaticMethod("SetResolution", [](int w, int h, bool full) { engine::Screen::SetResolution(w, h, full); });
}

void BindVisualAids() {
    script::Class<UIImageGray>("UIImageGray")
        .StaticMethod("SetUIGray", &UIImageGray::SetUIGray)
        .StaticMethod("Recovery", &UIImageGray::Recovery);
    // Held in a named variable because the Gray property is added through group.info(), outside
    // the chained calls; only its set function is assigned there.
    script::Class<GrayGroup, engine::GameBehaviour> group("GrayGroup");
    group.StaticMethod("SetGray", &GrayGroup::SetGray);
    // Write only, as on templates.
    group.info().AddProperty("Gray", false, false).set =
        script::detail::MakeMethod<GrayGroup>([](GrayGroup& g, bool v) { g.set_Gray(v); });
}

void BindLocalization() {
    using Delegate = LocalizationManager::GameVoidDelegate;
    // The constructor wraps a script function in a shared_ptr, which is the form the OnLocalize
    // property below takes.
    script::Class<Delegate>("LocalizationManager.GameVoidDelegate")
        .Constructor([](std::function<void()> fn) { return std::make_shared<Delegate>(std::move(fn)); })
        .Method("Invoke", &Delegate::Invoke);
    // Setting OnLocalize moves the new delegate into the reference that OnLocalize() returns, so
    // it replaces the delegate held before instead of joining it.
    script::Class<LocalizationManager>("LocalizationManager")
        .Constructor<>()
        .StaticMethod("InitValue", &LocalizationManager::InitValue)
        .StaticMethod("SwitchLanguage", [] { LocalizationManager::SwitchLanguage(); })
        .StaticProperty("OnLocalize", [] { return LocalizationManager::OnLocalize(); },
                        [](std::shared_ptr<Delegate> d) { LocalizationManager::OnLocalize() = std::move(d); })
        .Constant("kUILayerName", std::string(LocalizationManager::kUILayerName));
    script::Class<LocalizatioLanguage, engine::GameBehaviour>("LocalizatioLanguage")
        .Field("KeyString", &LocalizatioLanguage::KeyString)
        .Method("SetKey", &LocalizatioLanguage::SetKey)
        .Method("OnLocalize", &LocalizatioLanguage::OnLocalize);
}

}  // namespace

void RegisterScreensBBindings() {
    // The key lets the first call through; a repeated call returns here, before anything is bound
    // a second time.
    if (!script::Registry::Global().FirstTime("ui.screens_b")) return;
    script::RegisterUICoreBindings();
    BindScreen();
    BindVisualAids();
    BindLocalization();
    // The class registrations serve templates, apart from the script bindings above: Draw2DUILine
    // is registered here although no Bind function names it.
    RegisterVisualAidClasses();
    RegisterDraw2DUILineClasses();
    RegisterLocalizationClasses();
}
