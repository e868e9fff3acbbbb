/*
 * Turns injected pointer, key, scroll and text events into input state that stays steady for a
 * frame. InputInjector checks events and queues them; Input::BeginFrame clears the per-frame flags
 * and applies the queue in order through Apply, and the Input getters read the result. A pointer
 * or key goes down or up at most once per frame, and what does not fit waits in the queue.
 * BeginFrame must therefore run once per frame, before anything reads input.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "platform/base/errors.h"

namespace engine {

namespace {

enum class Kind { Down, Move, Up, Scroll, Text, KeyDown, KeyUp };

// Fields are shared between kinds: `id` is a pointer id or a key code, and `position` carries the
// delta of a Scroll.
struct Pending {
    Kind kind;
    int id = 0;
    Vector2 position;
    float pressure = 1;
    std::string text;
};

struct PointerState {
    Vector2 position;
    // Where the pointer was when the frame began, or where it was pressed; touch deltas are
    // measured from here.
    Vector2 lastPosition;
    float pressure = 1;
    bool held = false;
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame
};

struct KeyState {
    bool held = false;
    bool down = false;  // pressed this frame
};

struct State {
    std::deque<Pending> queue;
    // Ids -1 to -3 are the mouse buttons, 0 and up are fingers.
    std::map<int, PointerState> pointers;  // mouse buttons and fingers
    std::map<int, KeyState> keys;          // by KeyCode value
    Vector2 mouse;
    Vector2 scroll;
    std::string typed;
    bool multiTouch = true;
    // Set by the first mouse event and not cleared by BeginFrame.
    bool mouseUsed = false;
};

State& S() {
    static State s;
    return s;
}

// Checked when queued, so the error reaches the injecting caller and not a later BeginFrame.
void CheckPointer(int id, Vector2 p) {
    if (id < -3) throw base::ArgumentException("Unknown pointer id: " + std::to_string(id));
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw base::ArgumentException("Pointer position is not finite.");
}

bool IsKey(KeyCode key) {
    const int k = static_cast<int>(key);
    return k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z);
}

void CheckKey(KeyCode key) {
    if (!IsKey(key)) throw base::ArgumentException("Unknown key code: " + std::to_string(static_cast<int>(key)));
}

const PointerState* Mouse(int button) {
    if (button < 0 || button > 2) return nullptr;
    // Button 0 maps to id -1 and button 2 to id -3; a button without any event so far gives null,
    // which the getters read as false.
    auto it = S().pointers.find(-1 - button);
    return it == S().pointers.end() ? nullptr : &it->second;
}

void Apply(const Pending& e) {
    State& s = S();
    switch (e.kind) {
        case Kind::Scroll: s.scroll += e.position; return;
        case Kind::Text: s.typed += e.text; return;
        case Kind::KeyDown: {
            KeyState& k = s.keys[e.id];
            // Repeated KeyDown events for a held key do not count as a new press.
            if (!k.held) k.down = true;
            k.held = true;
            return;
        }
        case Kind::KeyUp: s.keys[e.id].held = false; return;
        default: break;
    }
    PointerState& p = s.pointers[e.id];
    p.position = e.position;
    p.pressure = e.pressure;
    if (e.kind == Kind::Down) {
        // A second Down while held acts as a move. On a real press the start point is reset, so
        // travel before it does not show up as a delta.
        if (!p.held) p.down = true, p.lastPosition = e.position;
        p.held = true;
    } else if (e.kind == Kind::Up) {
        // An Up without a press before it reports no release.
        if (p.held) p.up = true;
        p.held = false;
    }
    if (e.id < 0) {
        s.mouseUsed = true;
        s.mouse = e.position;
        // The buttons share one cursor, so an event for one of them moves all that are known.
        for (auto& [id, other] : s.pointers)
            if (id < 0) other.position = e.position;
    }
}

}  // namespace

void Input::BeginFrame() {
    State& s = S();
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        PointerState& p = it->second;
        // A finger lifted last frame is gone; a mouse button stays known.
        if (it->first >= 0 && !p.held && !p.down) {
            // Fingers are removed one frame late so that their Ended phase can be seen; erase
            // returns the next entry, hence no increment.
            it = s.pointers.erase(it);
            continue;
        }
        // Must precede the queue: moves from 10 to 15 and then 30 in one frame give a delta of 20.
        p.lastPosition = p.position;
        p.down = p.up = false;
        ++it;
    }
    for (auto& [code, k] : s.keys) k.down = false;
    s.scroll = {};
    s.typed.clear();
    std::set<int> changed, changedKeys;
    while (!s.queue.empty()) {
        const Pending& e = s.queue.front();
        if (e.kind == Kind::Down || e.kind == Kind::Up) {
            // Down and Up of one pointer queued together take two frames; applied at once, the
            // button would never read as held. The break also holds back everything behind that
            // event, other pointers included, which keeps the queue's order.
            if (!changed.insert(e.id).second) break;
        } else if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
            if (!changedKeys.insert(e.id).second) break;
        }
        Apply(e);
        s.queue.pop_front();
    }
}

void Input::ResetForTests() { S() = State{}; }

Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
bool Input::GetMouseButton(int b) {
    const PointerState* p = Mouse(b);
    return p && p->held;
}
bool Input::GetMouseButtonDown(int b) {
    const PointerState* p = Mouse(b);
    return p && p->down;
}
bool Input::GetMouseButtonUp(int b) {
    const PointerState* p = Mouse(b);
    return p && p->up;
}
bool Input::GetKeyDown(KeyCode key) {
    auto it = S().keys.find(static_cast<int>(key));
    return it != S().keys.end() && it->second.down;
}
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mouseUsed() { return S().mouseUsed; }
// The text changes at the next BeginFrame, so copy it to keep it longer.
const std::string& Input::inputString() { return S().typed; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::set_multiTouchEnabled(bool v) { S().multiTouch = v; }

namespace {
// Built anew from the map on each call, in order of finger id. An index can thus mean another
// finger next frame; `fingerId` is what identifies one.
std::vector<Touch> Touches() {
    std::vector<Touch> out;
    for (const auto& [id, p] : S().pointers) {
        if (id < 0) continue;
        Touch t;
        t.fingerId = id;
        t.position = p.position;
        t.deltaPosition = p.down ? Vector2{} : p.position - p.lastPosition;
        t.pressure = p.pressure;
        t.phase = p.down ? TouchPhase::Began
                  : p.up ? TouchPhase::Ended
                  : (t.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary);
        out.push_back(t);
        // With multi-touch off only the held or just released finger with the lowest id is
        // reported.
        if (!S().multiTouch) break;
    }
    return out;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(Touches().size()); }

Touch Input::GetTouch(int index) {
    auto t = Touches();
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw base::ArgumentOutOfRangeException("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}

void InputInjector::PointerDown(int id, Vector2 p, float pressure) {
    CheckPointer(id, p);
    S().queue.push_back({Kind::Down, id, p, pressure, {}});
}
void InputInjector::PointerMove(int id, Vector2 p, float pressure) {
    CheckPointer(id, p);
    S().queue.push_back({Kind::Move, id, p, pressure, {}});
}
void InputInjector::PointerUp(int id, Vector2 p) {
    CheckPointer(id, p);
    S().queue.push_back({Kind::Up, id, p, 0, {}});
}
void InputInjector::Scroll(Vector2 d) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) throw base::ArgumentException("Scroll delta is not finite.");
    S().queue.push_back({Kind::Scroll, 0, d, 0, {}});
}
void InputInjector::KeyDown(KeyCode key) {
    CheckKey(key);
    S().queue.push_back({Kind::KeyDown, static_cast<int>(key), {}, 0, {}});
}
void InputInjector::KeyUp(KeyCode key) {
    CheckKey(key);
    S().queue.push_back({Kind::KeyUp, static_cast<int>(key), {}, 0, {}});
}
// Several texts queued before a frame are joined in order, as text has no once-per-frame limit.
void InputInjector::TypeText(std::string text) { S().queue.push_back({Kind::Text, 0, {}, 0, std::move(text)}); }
// A count above zero right after BeginFrame means that events were held back for later frames.
size_t InputInjector::pendingCount() { return S().queue.size(); }

}  // namespace engine
