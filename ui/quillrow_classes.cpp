#include "platform/engine/class_registry.h"
#include "ui/quillrow.h"
#include "ui/quillrow_lua_delegate.h"

namespace FrameWorkUI {

// The two settings read through properties live in private members.
class QuillrowAccess {
public:
    static bool& Loop(Quillrow& q) { return q.loop_; }
    static Quillrow::ScrollbarVisibilityEnum& Visibility(Quillrow& q) { return q.scrollbarVisibility_; }
};

void RegisterQuillrowClasses() {
    using engine::ClassInfo;
    using engine::JsonValue;
    using engine::Object;
    auto& r = engine::ClassRegistry::Instance();
    r.RegisterComponent<Quillrow>("FrameWorkUI.Quillrow")
        .Field("scrollDirection", &Quillrow::scrollDirection)
        .Field("spacing", &Quillrow::spacing)
        .AddField("padding",
                  [](Object& o, const base::Json& j) { ClassInfo::Cast<Quillrow>(o).padding = JsonValue<engine::UI::RectOffset>::Read(j); },
                  [](const Object& o) { return JsonValue<engine::UI::RectOffset>::Write(ClassInfo::Cast<Quillrow>(const_cast<Object&>(o)).padding); })
        // Set before Awake, as the template does: no rebuild here.
        .AddField("loop", [](Object& o, const base::Json& j) { QuillrowAccess::Loop(ClassInfo::Cast<Quillrow>(o)) = JsonValue<bool>::Read(j); },
                  [](const Object& o) { return JsonValue<bool>::Write(ClassInfo::Cast<Quillrow>(const_cast<Object&>(o)).Loop()); })
        .AddField("scrollbarVisibility",
                  [](Object& o, const base::Json& j) {
                      QuillrowAccess::Visibility(ClassInfo::Cast<Quillrow>(o)) = JsonValue<Quillrow::ScrollbarVisibilityEnum>::Read(j);
                  },
                  [](const Object& o) {
                      return JsonValue<Quillrow::ScrollbarVisibilityEnum>::Write(
                          ClassInfo::Cast<Quillrow>(const_cast<Object&>(o)).ScrollbarVisibility());
                  })
        .Field("snapping", &Quillrow::snapping)
        .Field("snapVelocityThreshold", &Quillrow::snapVelocityThreshold)
        .Field("snapWatchOffset", &Quillrow::snapWatchOffset)
        .Field("snapJumpToOffset", &Quillrow::snapJumpToOffset)
        .Field("snapCellCenterOffset", &Quillrow::snapCellCenterOffset)
        .Field("snapUseCellSpacing", &Quillrow::snapUseCellSpacing)
        .Field("snapTweenType", &Quillrow::snapTweenType)
        .Field("snapTweenTime", &Quillrow::snapTweenTime)
        .Field("CellViewDeleteTime", &Quillrow::CellViewDeleteTime);
    r.RegisterComponent<QuillrowCellView>("FrameWorkUI.QuillrowCellView")
        .Field("cellIdentifier", &QuillrowCellView::cellIdentifier)
        .Field("cellIndex", &QuillrowCellView::cellIndex)
        .Field("dataIndex", &QuillrowCellView::dataIndex)
        .Field("active", &QuillrowCellView::active);
    r.RegisterComponent<QuillrowCellViewDrag>("FrameWorkUI.QuillrowCellViewDrag", "FrameWorkUI.QuillrowCellView")
        .Field("threshold", &QuillrowCellViewDrag::threshold)
        .Field("scroller", &QuillrowCellViewDrag::scroller);
}

}  // namespace FrameWorkUI
