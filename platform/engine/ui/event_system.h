#pragma once
// The UI event system: raycasts over graphics and pointer dispatch.
//
// Raycast (RaycastAll): every graphic under an active, enabled canvas that
// answers (no GraphicRaycaster on it, or an enabled one) that is a raycast
// target, active and enabled, whose rect contains the point and whose
// Graphic::Raycast passes. Topmost first: higher canvas order, then later in
// the hierarchy (depth-first over the scene roots). Hit tests and filters run
// after the rect tests, in hierarchy order. Passes share a flat list of the
// graphics, their placements and rects, made again whenever a placement,
// rect, parent, child order, scene root or the screen size changed, or a
// graphic, canvas or raycaster was made or destroyed.
//
// Dispatch (Process, at frame step 4 after Input::BeginFrame), per pointer:
// enter/exit as the top hit changes; press: down to the nearest down handler
// (else the click handler becomes the press), potential drag to the nearest
// drag handler; movement: begin-drag once the pointer has moved
// dragThreshold pixels from the press (no click follows; another pressed
// object gets its up at once), then drag; release: up to the press, click when the nearest click
// handler under the pointer is the press, otherwise drop on the hit when a
// drag is on, then end-drag. Scroll goes to the nearest scroll handler.
// Touches are used when any are down, else the mouse (-1 left, -2 right,
// -3 middle). A press on something that is not the selected object's own
// select handler clears the selection.
//
// Every call reaches the nearest handler up the parents; handlers run inside
// Player::Guard, and a handler may destroy anything: objects are held as Refs
// and re-checked between calls.
#include <functional>
#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine::UI {

// Calls on the components of one object implementing an interface (live,
// active and enabled ones), or on the nearest such object up the parents.
struct ExecuteEvents {
    // The object itself or its nearest parent with an active, enabled
    // component implementing I; null when none.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go);
    template <class I>
    static bool CanHandleEvent(GameObject* go);
    // True when at least one component was called.
    template <class I, class F>
    static bool Execute(GameObject* go, F&& call);
    // Execute on GetEventHandler<I>(go); the object handled, or null.
    template <class I, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& call);
};

class EventSystem : public Behaviour {
public:
    // The first enabled event system; null when none is enabled.
    static EventSystem* current();

    void OnEnable() override;
    void OnDisable() override;

    int pixelDragThreshold() const { return dragThreshold_; }
    void set_pixelDragThreshold(int v) { dragThreshold_ = v < 0 ? 0 : v; }

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselect goes to the old object, then select to the new one. Ignored
    // while a selection change is under way.
    void SetSelectedGameObject(GameObject* go);
    void SetSelectedGameObject(GameObject* go, BaseEventData& data);
    bool alreadySelecting() const { return selecting_; }

    // Hits at eventData.position, topmost first (replaces `results`).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Without an event system object (tests, benches).
    static void RaycastAllGraphics(Vector2 screenPoint, std::vector<RaycastResult>& results);

    // The pointer (mouse -1 by default) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Null when the pointer has no record yet.
    const PointerEventData* GetPointerData(int pointerId) const;
    bool IsPointerDragging(int pointerId) const;

    // One dispatch pass over this frame's input.
    void Process();
    // Frame step 4: input, then the current event system's pass.
    static void RunInputStep();
    static void ResetForTests();

private:
    PointerEventData& Pointer(int id, bool& created);
    void ProcessPointer(PointerEventData& data, bool pressed, bool released, Vector2 position, Vector2 scroll);
    void ProcessPress(PointerEventData& data, GameObject* target);
    void ProcessRelease(PointerEventData& data, GameObject* target);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* target);
    void DeselectIfSelectionChanged(GameObject* target, BaseEventData& data);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    int dragThreshold_ = 10;
    bool selecting_ = false;
};

// ------------------------------------------------------------------ templates

namespace detail {
// Live components of `go` (any object state) implementing I, as Refs.
template <class I>
std::vector<std::pair<Ref<Component>, I*>> HandlersOn(GameObject* go) {
    std::vector<std::pair<Ref<Component>, I*>> out;
    if (!go || !go->IsAlive()) return out;
    for (Component* c : go->GetAllComponents()) {
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!c->IsAlive() || (b ? !b->isActiveAndEnabled() : !go->activeInHierarchy())) continue;
        if (I* i = dynamic_cast<I*>(c)) out.emplace_back(Ref<Component>(c), i);
    }
    return out;
}
}  // namespace detail

template <class I>
bool ExecuteEvents::CanHandleEvent(GameObject* go) {
    return !detail::HandlersOn<I>(go).empty();
}

template <class I>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
    if (!go || !go->IsAlive()) return nullptr;
    for (Transform* t = go->transform(); t; t = t->parent())
        if (CanHandleEvent<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <class I, class F>
bool ExecuteEvents::Execute(GameObject* go, F&& call) {
    auto handlers = detail::HandlersOn<I>(go);
    for (auto& [ref, iface] : handlers) {
        // An earlier handler may have destroyed this one.
        if (!ref) continue;
        I* target = iface;
        Player::Guard([&] { call(target); });
    }
    return !handlers.empty();
}

template <class I, class F>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* h = GetEventHandler<I>(go);
    if (h) Execute<I>(h, std::forward<F>(call));
    return h;
}

}  // namespace engine::UI
