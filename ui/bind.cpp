/*
 * Exposes the engine's UI types and the Quillrow scroller to scripts, then runs the registration
 * functions of the rest of the folder. RegisterUiBindings is the sole entry point; the two helpers
 * in the unnamed namespace run once, behind its check. Binding is declarative: each Class or Enum
 * object ties a script name to a C++ member pointer or lambda, and nothing here creates a
 * scroller. Order carries meaning throughout: enums and base classes are declared ahead of the
 * classes that use them, and the template class registration of the scroller follows its script
 * registration so that its field setters are the ones kept.
 */
#include "ui/bind.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/scrollbar.h"
#include "platform/script/class.h"
#include "platform/script/script_function.h"
#include "platform/script/value.h"
#include "ui/quillrow.h"
#include "ui/quillrow_lua_delegate.h"

namespace {

// Declares the engine classes under their bare names, without a namespace prefix, unlike the
// scroller classes in BindScroller. The second template argument of Class names the C++ base, so a
// derived class lists just the members it adds.
void BindEngineUi() {
    using namespace engine;
    using namespace engine::UI;
    // Property with a getter and a setter goes through both accessors, so a script write runs the
    // RectTransform setter. rect is given a getter alone and is therefore read-only to scripts;
    // its size is changed through sizeDelta, the offsets or SetSizeWithCurrentAnchors.
    script::Class<RectTransform, Transform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors);

    // Scripts can create this type either empty or from four integers. The argument order is left,
    // right, top, bottom, so RectOffset(1, 2, 3, 4) gives left 1, right 2, top 3 and bottom 4. The
    // four sides are writable, while horizontal and vertical have no setter.
    script::Class<RectOffset>("RectOffset")
        .Constructor<>()
        .Constructor([](int left, int right, int top, int bottom) {
            // The values are matched by position, so the parameter order of the lambda and the
            // order in which RectOffset takes its values must stay in step. The shared pointer
            // lets the script handle and C++ code hold the same object.
            return std::make_shared<RectOffset>(RectOffset{left, right, top, bottom});
        })
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom)
        .Property("horizontal", &RectOffset::horizontal)
        .Property("vertical", &RectOffset::vertical);

    // The empty constructor lets a script build a record of its own and fill in the fields, which
    // it can then hand to methods that take one, such as DragAgent.OnDrag or PageView.OnBeginDrag.
    script::Class<PointerEventData>("PointerEventData")
        .Constructor<>()
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("delta", &PointerEventData::delta)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("dragging", &PointerEventData::dragging);

    // Declared ahead of ScrollRect, whose movementType property passes values of this enum in both
    // directions.
    script::Enum<ScrollRect::MovementType>("ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    // The three normalized position getters are wrapped in lambdas that take a mutable ScrollRect,
    // which fixes the call to the non-const object; their setters are bound directly.
    // onValueChanged is bound with Event rather than Field, as it is on Scrollbar.
    script::Class<ScrollRect, GameBehaviour>("ScrollRect")
        .Property("content", &ScrollRect::content, &ScrollRect::set_content)
        .Property("viewport", &ScrollRect::viewport, &ScrollRect::set_viewport)
        .Property("horizontal", &ScrollRect::horizontal, &ScrollRect::set_horizontal)
        .Property("vertical", &ScrollRect::vertical, &ScrollRect::set_vertical)
        .Property("movementType", &ScrollRect::movementType, &ScrollRect::set_movementType)
        .Property("elasticity", &ScrollRect::elasticity, &ScrollRect::set_elasticity)
        .Property("inertia", &ScrollRect::inertia, &ScrollRect::set_inertia)
        .Property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::set_decelerationRate)
        .Property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::set_scrollSensitivity)
        .Property("velocity", &ScrollRect::velocity, &ScrollRect::set_velocity)
        .Property("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::set_horizontalScrollbar)
        .Property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::set_verticalScrollbar)
        .Property("normalizedPosition", [](ScrollRect& s) { return s.normalizedPosition(); }, &ScrollRect::set_normalizedPosition)
        .Property("horizontalNormalizedPosition", [](ScrollRect& s) { return s.horizontalNormalizedPosition(); },
                  &ScrollRect::set_horizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", [](ScrollRect& s) { return s.verticalNormalizedPosition(); },
                  &ScrollRect::set_verticalNormalizedPosition)
        .Method("StopMovement", &ScrollRect::StopMovement)
        .Event("onValueChanged", &ScrollRect::onValueChanged);

    // value and SetValueWithoutNotify are separate entries that lead to separate C++ members, so a
    // script chooses between them at each call; neither is an alias of the other.
    script::Class<Scrollbar, GameBehaviour>("Scrollbar")
        .Property("value", &Scrollbar::value, &Scrollbar::set_value)
        .Property("size", &Scrollbar::size, &Scrollbar::set_size)
        .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::set_numberOfSteps)
        .Property("interactable", &Scrollbar::interactable, &Scrollbar::set_interactable)
        .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify)
        .Event("onValueChanged", &Scrollbar::onValueChanged);

    // These are bound by data member pointer, so a script write names no setter of LayoutElement,
    // in contrast to the Property entries of ScrollRect above.
    script::Class<LayoutElement, Behaviour>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);

    // Start of a three-level chain: LayoutGroup, then HorizontalOrVerticalLayoutGroup, then the
    // two concrete groups. Keep this order when adding a level, because each step names the
    // previous one as its base.
    script::Class<LayoutGroup, GameBehaviour>("LayoutGroup")
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    script::Class<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    // The concrete groups add no members of their own; padding, spacing and the child flags come
    // to them through the base named in the second template argument.
    script::Class<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
    script::Class<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
}

// Declares the scroller's enums first, then the cells and the data source, and the scroller itself
// last, since its methods and properties deal in those types. The script names carry the
// FrameWorkUI prefix and, for nested enums, the name of the enclosing class as well.
void BindScroller() {
    using namespace FrameWorkUI;
    using Q = Quillrow;
    script::Enum<Q::ScrollDirectionEnum>("FrameWorkUI.Quillrow.ScrollDirectionEnum")
        .Value("Vertical", Q::ScrollDirectionEnum::Vertical)
        .Value("Horizontal", Q::ScrollDirectionEnum::Horizontal);
    script::Enum<Q::CellViewPositionEnum>("FrameWorkUI.Quillrow.CellViewPositionEnum")
        .Value("Before", Q::CellViewPositionEnum::Before)
        .Value("After", Q::CellViewPositionEnum::After);
    script::Enum<Q::ScrollbarVisibilityEnum>("FrameWorkUI.Quillrow.ScrollbarVisibilityEnum")
        .Value("OnlyIfNeeded", Q::ScrollbarVisibilityEnum::OnlyIfNeeded)
        .Value("Always", Q::ScrollbarVisibilityEnum::Always)
        .Value("Never", Q::ScrollbarVisibilityEnum::Never);
    script::Enum<Q::ListPositionEnum>("FrameWorkUI.Quillrow.ListPositionEnum")
        .Value("First", Q::ListPositionEnum::First)
        .Value("Last", Q::ListPositionEnum::Last);
    {
        // The position of a name in this table is its enum value, so the order must match the
        // declaration of Quillrow::TweenType. For example, index 0 is "immediate", index 3 is
        // "easeInQuad" and index 32 is "easeInOutElastic". Inserting a name in the middle shifts
        // the value of each one after it.
        static const char* const kNames[] = {
            "immediate",      "linear",         "spring",         "easeInQuad",     "easeOutQuad",
            "easeInOutQuad",  "easeInCubic",    "easeOutCubic",   "easeInOutCubic", "easeInQuart",
            "easeOutQuart",   "easeInOutQuart", "easeInQuint",    "easeOutQuint",   "easeInOutQuint",
            "easeInSine",     "easeOutSine",    "easeInOutSine",  "easeInExpo",     "easeOutExpo",
            "easeInOutExpo",  "easeInCirc",     "easeOutCirc",    "easeInOutCirc",  "easeInBounce",
            "easeOutBounce",  "easeInOutBounce", "easeInBack",    "easeOutBack",    "easeInOutBack",
            "easeInElastic",  "easeOutElastic", "easeInOutElastic",
        };
        script::Enum<Q::TweenType> e("FrameWorkUI.Quillrow.TweenType");
        // The bound is the length of the table, seven rows holding 6 × 5 + 3 = 33 names, so i runs
        // from 0 to 32. It has to change together with the table: a lower bound leaves the last
        // names unbound, and a higher one reads past the end of the array.
        for (int i = 0; i < 33; ++i) e.Value(kNames[i], static_cast<Q::TweenType>(i));
    }

    // Base of the draggable cell below, so scripts reach these members on a QuillrowCellViewDrag
    // too.
    script::Class<QuillrowCellView, engine::GameBehaviour>("FrameWorkUI.QuillrowCellView")
        .Method("RefreshCellView", &QuillrowCellView::RefreshCellView)
        .Field("cellIdentifier", &QuillrowCellView::cellIdentifier)
        .Field("cellIndex", &QuillrowCellView::cellIndex)
        .Field("dataIndex", &QuillrowCellView::dataIndex)
        .Field("active", &QuillrowCellView::active);

    // Kept in a named variable so that the fields can be added in several statements; they all
    // extend the same class entry.
    script::Class<QuillrowCellViewDrag, QuillrowCellView> drag("FrameWorkUI.QuillrowCellViewDrag");
    drag.Field("threshold", &QuillrowCellViewDrag::threshold).Field("scroller", &QuillrowCellViewDrag::scroller);
    drag.Field("OnDragDelegate", &QuillrowCellViewDrag::OnDragDelegate);

    // Bound without a constructor, so a script can't create the bare interface. It gets a data
    // source by creating a QuillrowLuaDelegate, which derives from it and can be assigned to the
    // scroller's Delegate property.
    script::Class<IQuillrowDelegate>("FrameWorkUI.IQuillrowDelegate")
        .Method("GetNumberOfCells", &IQuillrowDelegate::GetNumberOfCells)
        .Method("GetCellViewSize", &IQuillrowDelegate::GetCellViewSize)
        .Method("GetCellView", &IQuillrowDelegate::GetCellView);
    script::Class<QuillrowLuaDelegate, IQuillrowDelegate> luaDelegate("FrameWorkUI.QuillrowLuaDelegate");
    // Two ways to build one: with no arguments, setting the three function fields afterwards, or
    // with the three functions at once. The order is number of cells, cell size, cell view, the
    // same as the order of the interface methods.
    luaDelegate.Constructor<>()
        .Constructor([](QuillrowLuaDelegate::GetNumberOfCellsDelegate f1, QuillrowLuaDelegate::GetCellViewSizeDelegate f2,
                        QuillrowLuaDelegate::GetCellViewDelegate f3) {
            // The functions are moved into the new object, which is held by a shared pointer
            // because the scroller's Delegate setter takes shared ownership; the data source
            // therefore outlives the script's own handle while the scroller keeps it.
            return std::make_shared<QuillrowLuaDelegate>(std::move(f1), std::move(f2), std::move(f3));
        })
        .Method("GetNumberOfCells", &QuillrowLuaDelegate::GetNumberOfCells)
        .Method("GetCellViewSize", &QuillrowLuaDelegate::GetCellViewSize)
        .Method("GetCellView", &QuillrowLuaDelegate::GetCellView);
    // The stored functions are exposed as fields beside the methods of similar name: the method is
    // what one calls, the field is what one reads or replaces on an existing delegate.
    luaDelegate.Field("GetNumberOfCellsFunc", &QuillrowLuaDelegate::GetNumberOfCellsFunc);
    luaDelegate.Field("GetCellViewSizeFunc", &QuillrowLuaDelegate::GetCellViewSizeFunc);
    luaDelegate.Field("GetCellViewFunc", &QuillrowLuaDelegate::GetCellViewFunc);

    script::Class<Q, engine::GameBehaviour> q("FrameWorkUI.Quillrow");
    // The entries marked as settings are plain data members, so writing one runs no setter of
    // Quillrow. ScrollPosition, Loop, ScrollbarVisibility and the velocities go through set_
    // functions instead. The last group has getters alone, so scripts can't assign to it.
    q   // operations
        .Method("GetCellView", &Q::GetCellView)
        .Method("ReloadData", &Q::ReloadData)
        .Method("RefreshActiveCellViews", &Q::RefreshActiveCellViews)
        .Method("ClearRecycled", &Q::ClearRecycled)
        .Method("ToggleLoop", &Q::ToggleLoop)
        .Method("Snap", &Q::Snap)
        .Method("GetScrollPositionForCellViewIndex", &Q::GetScrollPositionForCellViewIndex)
        .Method("GetScrollPositionForDataIndex", &Q::GetScrollPositionForDataIndex)
        .Method("GetCellViewIndexAtPosition", &Q::GetCellViewIndexAtPosition)
        .Method("HaveDeletingData", &Q::HaveDeletingData)
        .Method("AddDeletingDataIndex", &Q::AddDeletingDataIndex)
        .Method("RemoveDeletingDataIndex", &Q::RemoveDeletingDataIndex)
        .Method("IsDeletingData", &Q::IsDeletingData)
        .Method("GetDeletingCellViewSizeRatio", &Q::GetDeletingCellViewSizeRatio)
        .Method("UpdateDeletingAnim", &Q::UpdateDeletingAnim)
        .Method("GetActiveCellView", &Q::GetActiveCellView)
        // settings
        .Field("scrollDirection", &Q::scrollDirection)
        .Field("spacing", &Q::spacing)
        .Field("padding", &Q::padding)
        .Field("snapping", &Q::snapping)
        .Field("snapVelocityThreshold", &Q::snapVelocityThreshold)
        .Field("snapWatchOffset", &Q::snapWatchOffset)
        .Field("snapJumpToOffset", &Q::snapJumpToOffset)
        .Field("snapCellCenterOffset", &Q::snapCellCenterOffset)
        .Field("snapUseCellSpacing", &Q::snapUseCellSpacing)
        .Field("snapTweenType", &Q::snapTweenType)
        .Field("snapTweenTime", &Q::snapTweenTime)
        .Field("CellViewDeleteTime", &Q::CellViewDeleteTime)
        // read and write
        // Read back as its own class, so a script reaches the functions of
        // the QuillrowLuaDelegate it assigned.
        .Property("Delegate",
                  [](const Q& q) -> script::Value {
                      const std::shared_ptr<IQuillrowDelegate>& d = q.Delegate();
                      // With no delegate set, the script receives a default Value. Returning early
                      // also keeps the code below from making a handle out of an empty pointer.
                      if (!d) return {};
                      // The cast tests the object's runtime type, and the pointer it yields shares
                      // ownership with d, so the script handle and the scroller refer to one
                      // object rather than a copy.
                      if (auto lua = std::dynamic_pointer_cast<QuillrowLuaDelegate>(d)) return script::MakeHandle(lua);
                      // Any other implementation, such as one written in C++, is handed out as the
                      // interface, through which scripts reach just its three methods.
                      return script::MakeHandle(d);
                  },
                  [](Q& q, std::shared_ptr<IQuillrowDelegate> d) { q.set_Delegate(std::move(d)); })
        .Property("ScrollPosition", &Q::ScrollPosition, &Q::set_ScrollPosition)
        .Property("Loop", &Q::Loop, &Q::set_Loop)
        .Property("ScrollbarVisibility", &Q::ScrollbarVisibility, &Q::set_ScrollbarVisibility)
        .Property("Velocity", &Q::Velocity, &Q::set_Velocity)
        .Property("LinearVelocity", &Q::LinearVelocity, &Q::set_LinearVelocity)
        // read only
        .Property("IsScrolling", &Q::IsScrolling)
        .Property("IsTweening", &Q::IsTweening)
        .Property("StartCellViewIndex", &Q::StartCellViewIndex)
        .Property("EndCellViewIndex", &Q::EndCellViewIndex)
        .Property("StartDataIndex", &Q::StartDataIndex)
        .Property("EndDataIndex", &Q::EndDataIndex)
        .Property("NumberOfCells", &Q::NumberOfCells)
        .Property("ScrollRect", &Q::ScrollRect)
        .Property("ScrollRectSize", &Q::ScrollRectSize)
        .Property("SnapJumping", &Q::SnapJumping);
    // These members are bound with Field, not with Event as ScrollRect.onValueChanged is, so a
    // script reads and assigns the member itself.
    q.Field("cellViewVisibilityChanged", &Q::cellViewVisibilityChanged);
    q.Field("scrollerScrolled", &Q::scrollerScrolled);
    q.Field("scrollerSnapped", &Q::scrollerSnapped);
    q.Field("scrollerScrollingChanged", &Q::scrollerScrollingChanged);
    q.Field("scrollerTweeningChanged", &Q::scrollerTweeningChanged);
    q.Field("cellViewDeleted", &Q::cellViewDeleted);
}

}  // namespace

void RegisterUiBindings() {
    // Makes a repeated call return before anything is bound again. It also covers
    // RegisterCustomInputFieldBindings, which has no check of its own, while several of the other
    // functions test a separate key because they may be called directly.
    if (!script::Registry::Global().FirstTime("ui")) return;
    // The engine classes go first so that they are known when the scroller's members refer to
    // them.
    BindEngineUi();
    BindScroller();
    RegisterLuaBehaviourBindings();
    // The script registration linked its own field setters for the
    // templates; these resolve object references and padding, so they win.
    FrameWorkUI::RegisterQuillrowClasses();
    RegisterTextEffectsBindings();
    // The guide filter, event forwarder and screens A functions call RegisterUICoreBindings
    // themselves for their Graphic or Canvas types, so they don't depend on their place in this
    // list for that.
    RegisterGuideEventFilterBindings();
    RegisterCustomInputFieldBindings();
    RegisterEventForwarderBindings();
    RegisterScreensBBindings();
    RegisterScreensABindings();
    RegisterEmojiTextBindings();
}
