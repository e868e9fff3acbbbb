/*
 * Connects script functions to UI components on game objects, and passes drags on to a scroll view
 * while reporting them to a listener. The Add methods of LuaBehaviour check object and function,
 * fetch the needed component and attach a callback that calls the function with the object. Only
 * click functions are also recorded, in buttons_ by instance id, so that RemoveClick and
 * ClearClick can release them. OnDragEvent works on its own: it finds its scroll view in Start and
 * then handles each drag event, and AddDragEvent supplies its listener.
 */
#include "ui/lua_behaviour.h"

#include <vector>

#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/toggle.h"
#include "ui/on_long_button.h"
#include "ui/text_effects.h"

namespace AppFramework {

namespace {

// The component a binding needs; a missing one fails the call before
// anything is bound.
template <class T>
T& Need(engine::GameObject* go, const char* what) {
    T* c = go->GetComponent<T>();
    if (!c) throw base::NullReferenceException(std::string(what) + " not found on " + go->name());
    return *c;
}

// Tests go for null before touching it. Callers return quietly when this fails, whereas a missing
// component makes Need throw.
bool Usable(engine::GameObject* go, const script::ScriptFunction& fn) { return go && go->IsAlive() && fn; }

// Only the first pointer drags: the mouse's left button or the first finger.
bool FirstPointer(const engine::UI::PointerEventData& e) { return e.pointerId == -1 || e.pointerId == 0; }

// A UI raycast of the current event system at the pointer hits something.
bool OverUI(const engine::UI::PointerEventData& e) {
    engine::UI::EventSystem* es = engine::UI::EventSystem::current();
    if (!es) return false;
    // A fresh event with only the position copied, so the raycast cannot alter the event being
    // handled.
    engine::UI::PointerEventData probe;
    probe.position = e.position;
    std::vector<engine::UI::RaycastResult> hits;
    es->RaycastAll(probe, hits);
    return !hits.empty();
}

}  // namespace

// ------------------------------------------------------------- LuaBehaviour

void LuaBehaviour::AddClick(engine::GameObject* go, script::ScriptFunction fn) {
    // One entry per object, holding the latest function only. After adding A and then B to the
    // same button, both listeners run but buttons_ knows just B.
    if (!Usable(go, fn)) return;
    auto& button = Need<engine::UI::Button>(go, "Button");
    // An earlier function stays alive: its listener still runs.
    buttons_[go->GetInstanceID()] = ButtonEntry{engine::Ref<engine::GameObject>(go), fn};
    // The callback has its own copy of the function and a Ref to the object, so it does not depend
    // on the entry in buttons_.
    button.onClick().AddListener([ref = engine::Ref<engine::GameObject>(go), fn] {
        if (fn) fn.Call(ref.get());
    });
}

void LuaBehaviour::RemoveAllListeners(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return;
    auto& button = Need<engine::UI::Button>(go, "Button");
    // The entry stays but with an empty function, which makes a later RemoveClick return early and
    // ClearClick pass over it.
    buttons_[go->GetInstanceID()] = ButtonEntry{engine::Ref<engine::GameObject>(go), {}};
    button.onClick().RemoveAllListeners();
}

void LuaBehaviour::AddLongClick(engine::GameObject* go, script::ScriptFunction fn) {
    if (!Usable(go, fn)) return;
    auto& button = Need<FrameWorkUI::OnLongButton>(go, "OnLongButton");
    // Not recorded in buttons_, so RemoveClick and ClearClick do not reach it; RemoveAllLongEvent
    // does.
    button.m_OnLongpress.Add([ref = engine::Ref<engine::GameObject>(go), fn] {
        if (fn) fn.Call(ref.get());
    });
}

void LuaBehaviour::AddTextWriterFinish(engine::GameObject* go, script::ScriptFunction fn) {
    if (!Usable(go, fn)) return;
    auto& writer = Need<TypeTextWriter>(go, "TypeTextWriter");
    // Assigned, not added: a second call replaces the earlier function.
    writer.onFinish = [ref = engine::Ref<engine::GameObject>(go), fn] {
        if (fn) fn.Call(ref.get());
    };
}

void LuaBehaviour::AddPress(engine::GameObject* go, script::ScriptFunction fn) {
    if (!Usable(go, fn)) return;
    auto& button = Need<FrameWorkUI::OnLongButton>(go, "OnLongButton");
    engine::Ref<engine::GameObject> ref(go);
    // One function serves both events and tells them apart by its second argument, true for down
    // and false for up.
    button.m_OnPressDown.Add([ref, fn] {
        if (fn) fn.Call(ref.get(), true);
    });
    button.m_OnPressUp.Add([ref, fn] {
        if (fn) fn.Call(ref.get(), false);
    });
}

void LuaBehaviour::RemoveAllLongEvent(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return;
    auto* button = go->GetComponent<FrameWorkUI::OnLongButton>();
    // A missing OnLongButton is no error here, unlike in AddLongClick and AddPress, since there is
    // nothing to clear.
    if (!button) return;
    button->m_OnLongpress.Clear();
    button->m_OnPressDown.Clear();
    button->m_OnPressUp.Clear();
}

void LuaBehaviour::AddValueChanged(engine::GameObject* go, script::ScriptFunction fn) {
    if (!Usable(go, fn)) return;
    auto& toggle = Need<engine::UI::Toggle>(go, "Toggle");
    toggle.onValueChanged.Add([ref = engine::Ref<engine::GameObject>(go), fn](bool isOn) {
        if (fn) fn.Call(ref.get(), isOn);
    });
}

void LuaBehaviour::RemoveClick(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return;
    auto it = buttons_.find(go->GetInstanceID());
    // Without a recorded function the button is left untouched, even if it has listeners from
    // elsewhere.
    if (it == buttons_.end() || !it->second.fn) return;
    // Looked up before the release, so that a missing Button throws while the entry is still
    // whole.
    auto& button = Need<engine::UI::Button>(go, "Button");
    it->second.fn.Release();
    buttons_.erase(it);
    // Clears the whole listener list, so earlier functions that buttons_ no longer knows go too.
    button.onClick().RemoveAllListeners();
}

// Releases the recorded functions but does not touch the buttons, so their listeners stay
// attached. Entries emptied by RemoveAllListeners have nothing to release.
void LuaBehaviour::ClearClick() {
    for (auto& [id, entry] : buttons_)
        if (entry.fn) entry.fn.Release();
    buttons_.clear();
}

void LuaBehaviour::AddDragEvent(engine::GameObject* go, script::ScriptFunction fn) {
    if (!Usable(go, fn)) return;
    auto& drag = Need<OnDragEvent>(go, "OnDragEvent");
    // Assigned, so an OnDragEvent has one listener at a time. The script gets the state as an
    // integer and a pointer to the event being handled, not a copy.
    drag.OnEventDrag = [ref = engine::Ref<engine::GameObject>(go), fn](DragState state,
                                                                       engine::UI::PointerEventData& e) {
        if (fn) fn.Call(ref.get(), static_cast<int>(state), &e);
    };
}

void LuaBehaviour::OnDestroy() {
    // The click functions are released first, so ClearMemory runs when buttons_ no longer holds
    // them.
    ClearClick();
    Util::ClearMemory();
}

// -------------------------------------------------------------- OnDragEvent

void OnDragEvent::OnEnable() {
    mTrans_ = engine::Ref<engine::Transform>(transform());
    // A view given as draggablePanel moves into scrollView once, and only if none is set there.
    if (!scrollView && draggablePanel_) {
        scrollView = draggablePanel_;
        draggablePanel_ = {};
    }
    // Before Start has run, the search is left to Start; later enables repeat it when the view was
    // found automatically or is gone.
    if (mStarted_ && (mAutoFind_ || !mScroll_)) FindScrollView();
}

void OnDragEvent::Start() {
    mStarted_ = true;
    FindScrollView();
}

// A scroll view set by hand that differs from the nearest one is kept.
void OnDragEvent::FindScrollView() {
    engine::UI::ScrollRect* found = gameObject()->GetComponentInParent<engine::UI::ScrollRect>();
    if (!scrollView) {
        scrollView = engine::Ref<engine::UI::ScrollRect>(found);
        mAutoFind_ = true;
    } else if (scrollView.get() == found) {
        // A view set by hand that is also the nearest one is treated as found automatically.
        mAutoFind_ = true;
    }
    mScroll_ = scrollView;
}

void OnDragEvent::OnBeginDrag(engine::UI::PointerEventData& e) {
    if (!FirstPointer(e)) return;
    // The scroll view goes first, so the listener sees it with the event already applied.
    if (auto* s = scrollView.get()) s->OnBeginDrag(e);
    Report(DragState::Start, e);
}

void OnDragEvent::OnDrag(engine::UI::PointerEventData& e) {
    if (!FirstPointer(e)) return;
    // The scroll view follows only while the pointer is over some UI, and without an event system
    // not at all. The listener is told of the movement either way.
    if (auto* s = scrollView.get(); s && OverUI(e)) s->OnDrag(e);
    Report(DragState::DragMoving, e);
}

void OnDragEvent::OnEndDrag(engine::UI::PointerEventData& e) {
    if (!FirstPointer(e)) return;
    // No raycast here: the scroll view must get its end even when the pointer is released off the
    // UI.
    if (auto* s = scrollView.get()) s->OnEndDrag(e);
    Report(DragState::End, e);
}

// Passed on for any pointer and not reported to the listener.
void OnDragEvent::OnInitializePotentialDrag(engine::UI::PointerEventData& e) {
    if (auto* s = scrollView.get()) s->OnInitializePotentialDrag(e);
}

void OnDragEvent::Report(DragState state, engine::UI::PointerEventData& e) {
    // A copy: the listener may replace itself while it runs.
    if (DragCallback cb = OnEventDrag) cb(state, e);
}

void RegisterLuaBehaviourClasses() {
    using ScrollRef = engine::Ref<engine::UI::ScrollRect>;
    auto& r = engine::ClassRegistry::Instance();
    // An existing registration is reused and just gains the fields below.
    engine::ClassInfo* info = r.FindMutable("AppFramework.OnDragEvent");
    if (!info) info = &r.RegisterComponent<OnDragEvent>("AppFramework.OnDragEvent");
    info->Field("scrollView", &OnDragEvent::scrollView);
    // This field goes through the setter and getter instead of a member pointer, so loading a
    // value runs set_draggablePanel.
    info->AddField(
        "draggablePanel",
        [](engine::Object& o, const base::Json& j) {
            engine::ClassInfo::Cast<OnDragEvent>(o).set_draggablePanel(engine::JsonValue<ScrollRef>::Read(j).get());
        },
        [](const engine::Object& o) {
            auto& d = engine::ClassInfo::Cast<OnDragEvent>(const_cast<engine::Object&>(o));
            return engine::JsonValue<ScrollRef>::Write(ScrollRef(d.draggablePanel()));
        });
}

}  // namespace AppFramework
