/*
 * Describes the scroller and its two cell types to the engine's class registry, so that templates
 * and copies can read and write their settings by name. Each type goes through the same two steps:
 * its fields are registered, then KeepOnly strips the entries whose names are not listed. Private
 * loop and scrollbar values are reached through a friend class. Because the second step filters by
 * name, a new setting has to be added both as a field and in the list, or it disappears again.
 */
#include "platform/engine/class_registry.h"
#include "ui/quillrow.h"
#include "ui/quillrow_lua_delegate.h"

namespace FrameWorkUI {

// The two settings read through properties live in private members.
class QuillrowAccess {
public:
    // Returns a reference to the member itself, so a write through it bypasses set_Loop.
    static bool& Loop(Quillrow& q) { return q.loop_; }
    static Quillrow::ScrollbarVisibilityEnum& Visibility(Quillrow& q) { return q.scrollbarVisibility_; }
};

namespace {
// A template holds the settings only: the script registration also links
// run-time members (position, velocity, events, the delegate), which a file
// or a copy must not set.
void KeepOnly(engine::ClassInfo& info, std::initializer_list<const char*> names) {
    // Only removes entries: a listed name that has no registered field is ignored and creates
    // nothing.
    std::erase_if(info.fields, [&](const auto& entry) {
        for (const char* n : names)
            if (entry.first == n) return false;
        return true;
    });
}
}  // namespace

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
                      // Written straight to the member, as with loop, so set_ScrollbarVisibility
                      // does not run while a template is being read.
                      QuillrowAccess::Visibility(ClassInfo::Cast<Quillrow>(o)) = JsonValue<Quillrow::ScrollbarVisibilityEnum>::Read(j);
                  },
                  [](const Object& o) {
                      // The const_cast is there because Cast is given a non-const Object; the
                      // value is only read.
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
    // The lookup relies on the registration just above having used the same name, so the two must
    // stay in this order and be renamed together.
    KeepOnly(*r.FindMutable("FrameWorkUI.Quillrow"),
             {"scrollDirection", "spacing", "padding", "loop", "scrollbarVisibility", "snapping", "snapVelocityThreshold",
              "snapWatchOffset", "snapJumpToOffset", "snapCellCenterOffset", "snapUseCellSpacing", "snapTweenType",
              "snapTweenTime", "CellViewDeleteTime"});
    r.RegisterComponent<QuillrowCellView>("FrameWorkUI.QuillrowCellView")
        .Field("cellIdentifier", &QuillrowCellView::cellIdentifier)
        .Field("cellIndex", &QuillrowCellView::cellIndex)
        .Field("dataIndex", &QuillrowCellView::dataIndex)
        .Field("active", &QuillrowCellView::active);
    KeepOnly(*r.FindMutable("FrameWorkUI.QuillrowCellView"), {"cellIdentifier", "cellIndex", "dataIndex", "active"});
    r.RegisterComponent<QuillrowCellViewDrag>("FrameWorkUI.QuillrowCellViewDrag", "FrameWorkUI.QuillrowCellView")
        .Field("threshold", &QuillrowCellViewDrag::threshold)
        .Field("scroller", &QuillrowCellViewDrag::scroller);
    // The list names just the two fields added here, so cell fields such as cellIdentifier would
    // be stripped from this entry's own table if they were in it.
    KeepOnly(*r.FindMutable("FrameWorkUI.QuillrowCellViewDrag"), {"threshold", "scroller"});
}

}  // namespace FrameWorkUI
