/*
 * Drives the UI from injected pointer input, one or more whole frames at a time. A test adds
 * graphics under the canvas, then presses, moves or releases at screen points; each of these
 * injects the input and runs a frame, so its effects can be checked on return. Event boxes made
 * through Add write to the fixture's one log, which therefore shows the order of events across
 * objects. Input and event system keep state outside the fixture, so both are reset before the
 * scene is built and again at the end.
 */
#pragma once
// A player with an overlay canvas the size of the screen and an event
// system, plus a graphic that records the events it gets.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace enginetest {

// Records "<object>.<event>" for every pointer event it gets.
class EventBox : public engine::UI::Graphic,
                 public engine::UI::IPointerDownHandler,
                 public engine::UI::IPointerUpHandler,
                 public engine::UI::IPointerClickHandler,
                 public engine::UI::IPointerEnterHandler,
                 public engine::UI::IPointerExitHandler,
                 public engine::UI::IInitializePotentialDragHandler,
                 public engine::UI::IBeginDragHandler,
                 public engine::UI::IDragHandler,
                 public engine::UI::IEndDragHandler,
                 public engine::UI::IDropHandler,
                 public engine::UI::IScrollHandler {
public:
    // Not owned. While it is null, events are dropped without a note.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) {
        if (log) log->push_back(gameObject()->name() + "." + what);
    }
    void OnPointerDown(engine::UI::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(engine::UI::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(engine::UI::PointerEventData&) override { Note("Click"); }
    void OnPointerEnter(engine::UI::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(engine::UI::PointerEventData&) override { Note("Exit"); }
    void OnInitializePotentialDrag(engine::UI::PointerEventData&) override { Note("PotentialDrag"); }
    void OnBeginDrag(engine::UI::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(engine::UI::PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(engine::UI::PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(engine::UI::PointerEventData&) override { Note("Drop"); }
    void OnScroll(engine::UI::PointerEventData&) override { Note("Scroll"); }
};

class UiFixture {
public:
    // A power of two, so the step is exact in binary and adding up frames brings in no rounding.
    static constexpr double kFrame = 1.0 / 64;
    // The player member is constructed before this body runs, so it exists when the canvas and
    // event system are created. The resets come first, or they would hit the new event system.
    UiFixture() {
        engine::Input::ResetForTests();
        engine::UI::EventSystem::ResetForTests();
        canvas = MakeCanvas("Canvas", 0);
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::UI::EventSystem>();
    }
    ~UiFixture() {
        engine::Input::ResetForTests();
        engine::UI::EventSystem::ResetForTests();
    }

    // The new canvas is returned and not stored, so a test can stack further ones by order while
    // root() stays the first.
    engine::UI::Canvas* MakeCanvas(const std::string& name, int order) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->set_sizeDelta({1080, 1920});
        auto* c = go->AddComponent<engine::UI::Canvas>();
        c->set_sortingOrder(order);
        return c;
    }
    // A rect of `size` whose centre sits at screen point `center`.
    template <class T = engine::UI::Graphic>
    T* Add(engine::GameObject* parent, const std::string& name, engine::Vector2 center, engine::Vector2 size = {100, 100}) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = go->AddComponent<engine::RectTransform>();
        go->transform()->SetParent(parent->transform(), false);
        rt->set_sizeDelta(size);
        // Position (0, 0) is the middle of the 1080 x 1920 screen, so half of each side is taken
        // off: (540, 960) becomes (0, 0) and (100, 100) becomes (-440, -860).
        rt->set_position({center.x - 540, center.y - 960, 0});
        T* c = go->template AddComponent<T>();
        // Decided at compile time, because other component types need not have a log member.
        if constexpr (std::is_base_of_v<EventBox, T>) c->log = &log;
        return c;
    }
    engine::GameObject* root() const { return canvas->gameObject(); }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) player.Frame(kFrame);
    }
    void Press(engine::Vector2 p, int id = -1) { engine::InputInjector::PointerDown(id, p); Frame(); }
    void Move(engine::Vector2 p, int id = -1) { engine::InputInjector::PointerMove(id, p); Frame(); }
    void Release(engine::Vector2 p, int id = -1) { engine::InputInjector::PointerUp(id, p); Frame(); }
    // Takes two frames, so press and release are seen in separate ones.
    void Tap(engine::Vector2 p, int id = -1) { Press(p, id); Release(p, id); }

    engine::Player player;
    engine::UI::Canvas* canvas = nullptr;
    engine::UI::EventSystem* events = nullptr;
    std::vector<std::string> log;
};

}  // namespace enginetest
