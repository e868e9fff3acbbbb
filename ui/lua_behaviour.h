#pragma once
// The panel component through which scripts bind their functions to the
// child objects of a panel, and the drag source that shares its drags with
// an enclosing scroll view.
//
// Lifetime: every listener added here holds its object as a weak Ref and its
// script function by copy. Only click functions are kept in `buttons` and
// released by this component (RemoveClick, ClearClick, and its destruction,
// which then runs Util::ClearMemory); the others are left to the runtime's
// collection. A released function reads as null in every copy, so a listener
// whose function was released calls nothing.
//
// Failure: a binding operation on an object without the component it needs
// throws base::NullReferenceException and binds nothing (RemoveAllLongEvent
// checks and does nothing instead). Null objects and null or released
// functions make every operation do nothing.
#include <functional>
#include <map>

#include "core/view.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/script/script_function.h"

enum class DragState : int { Start = 0, DragMoving = 1, End = 2 };

namespace AppFramework {

class LuaBehaviour : public View {
public:
    struct ButtonEntry {
        engine::Ref<engine::GameObject> go;
        script::ScriptFunction fn;  // null after RemoveAllListeners
    };
    // Keyed by the object's instance id.
    const std::map<int, ButtonEntry>& buttons() const { return buttons_; }

    void AddClick(engine::GameObject* go, script::ScriptFunction fn);
    void RemoveAllListeners(engine::GameObject* go);
    // fn(go) at every long-press repetition of the object's OnLongButton.
    void AddLongClick(engine::GameObject* go, script::ScriptFunction fn);
    // fn(go) once the object's TypeTextWriter has written its text; replaces.
    void AddTextWriterFinish(engine::GameObject* go, script::ScriptFunction fn);
    // fn(go, true) on press, fn(go, false) on release.
    void AddPress(engine::GameObject* go, script::ScriptFunction fn);
    void RemoveAllLongEvent(engine::GameObject* go);
    void AddValueChanged(engine::GameObject* go, script::ScriptFunction fn);
    void RemoveClick(engine::GameObject* go);
    void ClearClick();
    void AddDragEvent(engine::GameObject* go, script::ScriptFunction fn);

    void OnDestroy() override;

private:
    std::map<int, ButtonEntry> buttons_;
};

// Forwards the first pointer's drags (ids -1 and 0) to the script and to the
// scroll view found among the object and its parents.
class OnDragEvent : public engine::GameBehaviour,
                    public engine::UI::IBeginDragHandler,
                    public engine::UI::IDragHandler,
                    public engine::UI::IEndDragHandler,
                    public engine::UI::IInitializePotentialDragHandler {
public:
    using DragCallback = std::function<void(DragState, engine::UI::PointerEventData&)>;

    engine::Ref<engine::UI::ScrollRect> scrollView;
    // The one listener; replaced, never added to.
    DragCallback OnEventDrag;

    // Template data: a second reference moved into scrollView when enabled.
    engine::UI::ScrollRect* draggablePanel() const { return draggablePanel_.get(); }
    void set_draggablePanel(engine::UI::ScrollRect* s) { draggablePanel_ = engine::Ref<engine::UI::ScrollRect>(s); }
    engine::UI::ScrollRect* scroll() const { return mScroll_.get(); }
    bool autoFind() const { return mAutoFind_; }

    void OnEnable() override;
    void Start() override;

    void OnBeginDrag(engine::UI::PointerEventData& e) override;
    void OnDrag(engine::UI::PointerEventData& e) override;
    void OnEndDrag(engine::UI::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::UI::PointerEventData& e) override;

private:
    void FindScrollView();
    void Report(DragState state, engine::UI::PointerEventData& e);

    engine::Ref<engine::UI::ScrollRect> draggablePanel_;
    engine::Ref<engine::Transform> mTrans_;
    engine::Ref<engine::UI::ScrollRect> mScroll_;
    bool mAutoFind_ = false;
    bool mStarted_ = false;
};

// Template fields of OnDragEvent ("scrollView", "draggablePanel"), which
// name scroll views by object reference.
void RegisterLuaBehaviourClasses();

}  // namespace AppFramework
