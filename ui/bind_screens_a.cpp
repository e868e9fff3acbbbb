// Script bindings and template registrations of the foldable menu, the paged
// views and the screen adapters. Scripts reach PageView and the canvas's
// WorldToCanvas; the rest is configured on templates and driven from C++.
#include <optional>
#include <string>

#include "platform/base/errors.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/script/class.h"
#include "platform/script/ui_core_bindings.h"
#include "ui/bind.h"
#include "ui/foldable_menu.h"
#include "ui/page_view.h"
#include "ui/screen_adaptation.h"

namespace {

using Kiv::FixGridRectBase;
using UIContent = FixGridRectBase::UIContent;

// The snap settings as a JSON object of the record's fields; null for none.
std::optional<UIContent> ReadContent(const base::Json& j) {
    // Null and an empty object differ: null gives no settings at all, while {} gives a record with
    // its default values.
    if (j.is_null()) return std::nullopt;
    // Arrays, strings and numbers are rejected here, before the loop asks for key and value pairs.
    if (!j.is_object()) throw base::FormatException("expected an object of snap settings");
    // Filled locally and returned only when complete, so an exception part-way leaves the
    // component's previous settings in place. A key that is absent keeps the default: {"ItemSize":
    // 120} changes ItemSize and nothing else.
    UIContent c;
    for (const auto& [key, value] : j.items()) {
        // Keys are compared exactly, including the spelling m_ScorllRect, and an unknown one
        // throws instead of being skipped, so a mistyped setting shows up at load time. A new
        // field of UIContent needs a branch here and a line in WriteContent.
        if (key == "ScrollRectContent")
            c.ScrollRectContent = engine::JsonValue<engine::Ref<engine::GameObject>>::Read(value);
        else if (key == "m_ScorllRect")
            c.m_ScorllRect = engine::JsonValue<engine::Ref<engine::UI::ScrollRect>>::Read(value);
        else if (key == "ItemSize")
            c.ItemSize = engine::JsonValue<float>::Read(value);
        else if (key == "ItemSpaceLength")
            c.ItemSpaceLength = engine::JsonValue<float>::Read(value);
        else if (key == "Margin")
            c.Margin = engine::JsonValue<float>::Read(value);
        else if (key == "m_DragDirection")
            c.m_DragDirection = engine::JsonValue<Kiv::DragDirection>::Read(value);
        else
            throw base::FormatException("unknown snap setting '" + key + "'");
    }
    return c;
}

// Counterpart of ReadContent: it writes all six keys that ReadContent knows, under the same
// spellings, and gives null when there are no settings, so the absent state is kept as well.
base::Json WriteContent(const std::optional<UIContent>& c) {
    if (!c) return nullptr;
    base::Json j = base::Json::object();
    j["ScrollRectContent"] = engine::JsonValue<engine::Ref<engine::GameObject>>::Write(c->ScrollRectContent);
    j["m_ScorllRect"] = engine::JsonValue<engine::Ref<engine::UI::ScrollRect>>::Write(c->m_ScorllRect);
    j["ItemSize"] = c->ItemSize;
    j["ItemSpaceLength"] = c->ItemSpaceLength;
    j["Margin"] = c->Margin;
    // The direction is stored as its number, so reordering the enum's values would change the
    // meaning of data already written.
    j["m_DragDirection"] = static_cast<int>(c->m_DragDirection);
    return j;
}

}  // namespace

// Touches the class registry alone, which lets it run without the script side. It has no check
// against repeated calls; RegisterScreensABindings calls it behind its own. The quoted names are
// what templates look up, so spellings such as AspectRatioAdpater and VisbleControl must stay as
// they are.
void RegisterScreensAClasses() {
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<FoldableMenu>("FoldableMenu")
        .Field("content", &FoldableMenu::content)
        .Field("parentAndChildCountStr", &FoldableMenu::parentAndChildCountStr)
        .Field("isSingleOpen", &FoldableMenu::isSingleOpen)
        .Field("parentRect", &FoldableMenu::parentRect)
        .Field("childRect", &FoldableMenu::childRect);
    // Its state is made by Init on each copy.
    r.RegisterComponent<ParentMenu>("ParentMenu");
    // These two fields are listed again in the script binding of PageView; a new one that both
    // templates and scripts need has to be added in both places.
    r.RegisterComponent<PageView>("PageView")
        .Field("smooting", &PageView::smooting)
        .Field("sensitivity", &PageView::sensitivity);
    // AddField takes a hand-written reader and writer because m_uiContent is an optional record
    // with its own JSON form.
    r.RegisterComponent<FixGridRectBase>("Kiv.FixGridRectBase")
        .AddField(
            "m_uiContent",
            [](engine::Object& o, const base::Json& j) {
                engine::ClassInfo::Cast<FixGridRectBase>(o).m_uiContent = ReadContent(j);
            },
            [](const engine::Object& o) {
                // The cast to non-const is there because ClassInfo::Cast is given a mutable
                // object; WriteContent takes the settings by const reference, so the component
                // isn't changed.
                return WriteContent(engine::ClassInfo::Cast<FixGridRectBase>(const_cast<engine::Object&>(o)).m_uiContent);
            });
    r.RegisterComponent<UITurnPage>("UITurnPage")
        .Field("_Corner", &UITurnPage::_Corner)
        .Field("_Mask", &UITurnPage::_Mask)
        .Field("_Front", &UITurnPage::_Front)
        .Field("_Shadow", &UITurnPage::_Shadow)
        .Field("_Back", &UITurnPage::_Back);
    r.RegisterComponent<UIPositionAdapter>("UIPositionAdapter")
        .Field("anchor", &UIPositionAdapter::anchor)
        .Field("_offset", &UIPositionAdapter::_offset);
    r.RegisterComponent<AspectRatioAdpater>("AspectRatioAdpater")
        .Field("_stretchType", &AspectRatioAdpater::_stretchType)
        .Field("_aspectMode", &AspectRatioAdpater::_aspectMode)
        .Field("_defaultScreenWidth", &AspectRatioAdpater::_defaultScreenWidth)
        .Field("_defaultScreenHeight", &AspectRatioAdpater::_defaultScreenHeight)
        .Field("_defaultAspectRatio", &AspectRatioAdpater::_defaultAspectRatio);
    r.RegisterComponent<UICutRect>("UICutRect").Field("froms", &UICutRect::froms).Field("to", &UICutRect::to);
    r.RegisterComponent<VisbleControl>("VisbleControl")
        .Field("controlIOSShow", &VisbleControl::controlIOSShow)
        .Field("controlAndroidShow", &VisbleControl::controlAndroidShow)
        .Field("controlEditorShow", &VisbleControl::controlEditorShow);
    r.RegisterComponent<UIDepth>("UIDepth").Field("order", &UIDepth::order);
}

void RegisterScreensABindings() {
    script::RegisterUICoreBindings();  // the canvas comes first
    // On a repeated call this also skips RegisterScreensAClasses at the end.
    if (!script::Registry::Global().FirstTime("ui.screens_a")) return;
    using engine::UI::PointerEventData;
    // OnPageChanged is offered to scripts only and isn't among the template fields, whereas
    // smooting and sensitivity are in both. The two drag lambdas take the event by reference, so
    // they need a real record.
    script::Class<PageView, engine::GameBehaviour>("PageView")
        .Method("pageTo", &PageView::pageTo)
        .Method("OnBeginDrag", [](PageView& v, PointerEventData& e) { v.OnBeginDrag(e); })
        .Method("OnEndDrag", [](PageView& v, PointerEventData& e) { v.OnEndDrag(e); })
        .Method("OnEndDrags", &PageView::OnEndDrags)
        .Field("OnPageChanged", &PageView::OnPageChanged)
        .Field("smooting", &PageView::smooting)
        .Field("sensitivity", &PageView::sensitivity);
    // WorldToCanvas is a function of UICanvasExternsions that takes the canvas as its first
    // argument; the lambda turns it into a method called on the canvas. That first pointer is
    // never null, being the address of the receiver, while rtCanvas is passed on as the script
    // gave it.
    script::Class<engine::UI::Canvas, engine::Behaviour>("Canvas")
        .Method("WorldToCanvas", [](engine::UI::Canvas& c, engine::RectTransform* rtCanvas, engine::Vector3 worldPos) {
            return FrameWorkUI::UICanvasExternsions::WorldToCanvas(&c, rtCanvas, worldPos);
        });
    // After the script registration, so these template fields are the ones kept.
    RegisterScreensAClasses();
}
