/*
 * Turns each frame's touch or mouse input into hover, press, click, drag, scroll and selection
 * events on game objects. RunInputStep hands the frame to the first enabled event system, which
 * keeps a record per pointer and for each one raycasts, updates hover, then handles press, release
 * or drag, and scroll. Raycasts walk a flat list of graphics shared by the event systems and
 * rebuilt when the hierarchy no longer matches its stamps. Handlers are other components' code and
 * may destroy objects or the event system itself, so targets are held in Ref and the system checks
 * that it still exists between steps.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::UI {

namespace {

constexpr float kDoubleClickSeconds = 0.3f;

// x' = m x + t: the world-to-local placement of one object.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 t;
    Vector3 Point(Vector3 p) const { return Dir(p) + t; }
    // Leaves out t: a direction is turned and scaled but not moved. Rays need both forms, Point
    // for the origin and Dir for the direction.
    Vector3 Dir(Vector3 d) const {
        return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
    }
};

// The child's world-to-local from its parent's: undo the child's local
// placement after the parent's. False when a zero scale folds it away.
bool IntoLocal(const Transform& t, const Affine& parent, Affine& out) {
    // Local placement is p = R S x + position, so its inverse is x = S^-1 R^-1 (p - position). For
    // position (10, 0, 0), scale 2, no rotation and an identity parent, the matrix holds 0.5 and
    // t.x is -5, so world x 14 becomes local 2.
    const Vector3 s = t.localScale();
    if (s.x == 0 || s.y == 0 || s.z == 0) return false;
    const Quaternion inv = Quaternion::Inverse(t.localRotation());
    const Vector3 cols[3] = {inv * Vector3{1, 0, 0}, inv * Vector3{0, 1, 0}, inv * Vector3{0, 0, 1}};
    const float rs[3] = {1 / s.x, 1 / s.y, 1 / s.z};
    auto at = [](const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    float l[3][3];  // S^-1 R^-1: column c of R^-1 is cols[c]
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) l[r][c] = at(cols[c], r) * rs[r];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = l[r][0] * parent.m[0][c] + l[r][1] * parent.m[1][c] + l[r][2] * parent.m[2][c];
    const Vector3 d = parent.t - t.localPosition();
    out.t = {l[0][0] * d.x + l[0][1] * d.y + l[0][2] * d.z, l[1][0] * d.x + l[1][1] * d.y + l[1][2] * d.z,
             l[2][0] * d.x + l[2][1] * d.y + l[2][2] * d.z};
    // A tiny but nonzero scale passes the first test, yet its reciprocal can overflow to infinity,
    // so the result is checked as well.
    for (const auto& row : out.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    // An infinity or NaN in any of the three makes the sum non-finite, so one test covers them
    // all.
    return std::isfinite(out.t.x + out.t.y + out.t.z);
}

// What the hierarchy looked like when the raycast list was made. A scene
// boundary has no transform and carries the scene and its root count.
struct Stamp {
    const void* node = nullptr;
    uint64_t version = 0;
    size_t children = 0;
    bool operator==(const Stamp&) const = default;
};

// One graphic under a canvas, in hierarchy order.
struct GraphicEntry {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    Affine worldToLocal;
    Rect bounds;
    int canvas = 0;  // index into RaycastList::canvases
    // Place in the walk over all graphics. Between canvases of equal order the larger depth comes
    // first in the results.
    int depth = 0;
};

// Both types hold a RaycastMember, so freeing either changes membersVersion(). StillValid compares
// that number before it follows these raw pointers.
struct CanvasEntry {
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;  // the first on the canvas object; null when none
};

// The flat list raycasts walk: graphics in hierarchy order with their
// placements and rects worked out. It stays while the stamps of every object
// (placement version, child count), the scenes' roots, the screen size and the
// set of graphics, canvases and raycasters stay the same; enabled and active
// flags, raycastTarget, canvas order, cameras and filters are read at each
// pass. Inactive objects stay in the list, so the walk that checks the stamps
// reads only transforms.
struct RaycastList {
    const Player* player = nullptr;
    uint64_t members = 0;
    int width = -1, height = -1;
    bool built = false;
    std::vector<Stamp> stamps;
    std::vector<GraphicEntry> graphics;
    std::vector<CanvasEntry> canvases;
    // Per pass, per canvas: the view ray and whether it answers.
    struct View {
        Ray ray;
        Camera* camera = nullptr;
        int order = 0;
        bool live = false;
    };
    std::vector<View> views;
    std::vector<Ref<Camera>> hitCameras;  // beside the results of a pass
};

template <class F>
void ForEachScene(SceneManager& sm, F&& f) {
    // The order matters twice: Rebuild and StillValid must visit scenes alike for the stamps to
    // line up, and later scenes get larger depths, so the persistent scene wins ties in sorting
    // order.
    for (int i = 0; i < sm.sceneCount(); ++i)
        if (Scene* s = sm.GetSceneAt(i)) f(*s);
    if (Scene* s = sm.dontDestroyOnLoadScene()) f(*s);
}

// Compares the live hierarchy with the stamps in one pass, allocating nothing.
class StampCheck {
public:
    explicit StampCheck(const std::vector<Stamp>& stamps) : stamps_(stamps) {}
    bool Scene(const engine::Scene& s) {
        return Next({&s, static_cast<uint64_t>(s.rootObjects().size()), 0});
    }
    bool Node(const Transform& t) {
        // Parent first, then children in order, exactly as Build pushes its stamps. Changing one
        // walk without the other makes the list look stale at each raycast.
        if (!Next({&t, t.version(), t.children().size()})) return false;
        for (const Transform* c : t.children())
            if (!Node(*c)) return false;
        return true;
    }
    // Catches a hierarchy that ran out early: everything visited matched, but stamps are left
    // over.
    bool Done() const { return at_ == stamps_.size(); }

private:
    // A hierarchy longer than the stamps is a mismatch, not a read past the end.
    bool Next(const Stamp& s) { return at_ < stamps_.size() && stamps_[at_++] == s; }
    const std::vector<Stamp>& stamps_;
    size_t at_ = 0;
};

bool StillValid(const RaycastList& list, Player& p) {
    if (!list.built || list.player != &p || list.members != detail::RaycastMember::membersVersion() ||
        list.width != p.screen().width || list.height != p.screen().height)
        return false;
    // A canvas or raycaster destroyed but not yet freed hands its graphics on.
    for (const CanvasEntry& c : list.canvases)
        if (!c.canvas->IsAlive() || (c.raycaster && !c.raycaster->IsAlive())) return false;
    StampCheck check(list.stamps);
    bool same = true;
    ForEachScene(p.scenes(), [&](const Scene& s) {
        // ForEachScene cannot be stopped halfway, so once a difference is found the remaining
        // scenes return at once.
        if (!same || !check.Scene(s)) {
            same = false;
            return;
        }
        // Dead roots are skipped here as in Rebuild, although the scene's stamp still counts them.
        for (const GameObject* root : s.rootObjects())
            if (same && root->IsAlive() && !check.Node(*root->transform())) same = false;
    });
    return same && check.Done();
}

// Depth-first over one object's subtree: hierarchy order. `depth` counts every
// graphic, in canvases or not.
void Build(RaycastList& list, GameObject& go, int canvas, const Affine& parent, bool placed, int& depth) {
    Transform* t = go.transform();
    list.stamps.push_back({t, t->version(), t->children().size()});
    Affine own;
    // Under a zero scale nothing can be hit, but the walk goes on below it: the children's stamps
    // are still needed by StillValid and their graphics still take depth numbers.
    placed = placed && IntoLocal(*t, parent, own);
    // The canvas is looked for before any graphic is added, so a graphic listed ahead of the
    // canvas on the same object still belongs to it.
    std::vector<Component*> components = go.GetAllComponents();
    for (Component* c : components) {
        if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->IsAlive()) {
            CanvasEntry e{cv, nullptr};
            for (Component* r : components)
                if (auto* gr = dynamic_cast<GraphicRaycaster*>(r); gr && gr->IsAlive()) {
                    e.raycaster = gr;
                    break;
                }
            canvas = static_cast<int>(list.canvases.size());
            list.canvases.push_back(e);
            break;
        }
    }
    for (Component* c : components) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (!g) continue;
        // The number is taken before the entry can be skipped, so a graphic outside a canvas or
        // without a rect still uses one up.
        const int d = depth++;
        RectTransform* rt = g->rectTransform();
        if (canvas < 0 || !placed || !rt) continue;
        list.graphics.push_back({g, rt, own, rt->rect(), canvas, d});
    }
    // The canvas index goes down by value: a nested canvas governs its own subtree and leaves its
    // siblings with the outer one.
    for (Transform* child : t->children()) Build(list, *child->gameObject(), canvas, own, placed, depth);
}

void Rebuild(RaycastList& list, Player& p) {
    list.stamps.clear();
    list.graphics.clear();
    list.canvases.clear();
    // One counter runs through all the scenes, so graphics from different scenes can be compared
    // by depth.
    int depth = 0;
    ForEachScene(p.scenes(), [&](Scene& s) {
        list.stamps.push_back({&s, static_cast<uint64_t>(s.rootObjects().size()), 0});
        for (GameObject* root : s.rootObjects())
            if (root->IsAlive()) Build(list, *root, -1, Affine{}, true, depth);
    });
    list.player = &p;
    list.members = detail::RaycastMember::membersVersion();
    list.width = p.screen().width;
    list.height = p.screen().height;
    list.built = true;
}

// Where the ray meets the local z = 0 plane.
bool HitPlane(Vector3 o, Vector3 d, Vector2& local) {
    if (std::fabs(d.z) < 1e-9f) return false;  // edge-on
    // Solves o.z + t * d.z = 0. From origin (3, 4, -10) along (0, 0, 2), t is 5 and the hit is (3,
    // 4). The sign of t is not tested.
    const float t = -o.z / d.z;
    local = {o.x + d.x * t, o.y + d.y * t};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool Answers(const CanvasEntry& c) {
    if (!c.canvas->isActiveAndEnabled()) return false;
    return !c.raycaster || c.raycaster->isActiveAndEnabled();
}

struct State {
    std::vector<Ref<EventSystem>> enabled;  // in the order they were enabled
    RaycastList raycast;
};
State& S() {
    static State s;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- raycast

void EventSystem::RaycastAllGraphics(Vector2 sp, std::vector<RaycastResult>& results) {
    results.clear();
    Player* p = Player::TryCurrent();
    if (!p) return;
    RaycastList& list = S().raycast;
    if (!StillValid(list, *p)) Rebuild(list, *p);

    list.views.resize(list.canvases.size());
    for (size_t i = 0; i < list.canvases.size(); ++i) {
        const CanvasEntry& c = list.canvases[i];
        RaycastList::View& v = list.views[i];
        v.live = Answers(c);
        // The other fields may still hold an earlier pass's values; they go unread, since graphics
        // of a canvas that is not live are skipped below.
        if (!v.live) continue;
        v.ray = c.canvas->ScreenRay(sp);
        v.camera = c.canvas->eventCamera();
        v.order = c.canvas->effectiveSortingOrder();
    }
    // The geometry first; nothing here runs code of other components.
    list.hitCameras.clear();
    for (const GraphicEntry& e : list.graphics) {
        const RaycastList::View& v = list.views[static_cast<size_t>(e.canvas)];
        if (!v.live) continue;
        Vector2 local;
        if (!HitPlane(e.worldToLocal.Point(v.ray.origin), e.worldToLocal.Dir(v.ray.direction), local) ||
            !e.bounds.Contains(local))
            continue;
        Graphic* g = e.graphic;
        if (!g->IsAlive() || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.sortingOrder = v.order;
        r.depth = e.depth;
        r.screenPosition = sp;
        // Takes the local hit back through the rect's transform, which gives the world point on
        // the graphic's plane.
        r.worldPosition = e.rect->TransformPoint({local.x, local.y, 0});
        results.push_back(std::move(r));
        // Pushed together with the result, so that index i means the same hit in both vectors
        // until the compaction below.
        list.hitCameras.push_back(v.camera);
    }
    // Then the hit tests and filters, in hierarchy order. They are other
    // components' code: what one of them destroyed reads null here.
    // A filter that raycasts again uses the list's own vector meanwhile.
    std::vector<Ref<Camera>> cameras;
    cameras.swap(list.hitCameras);
    size_t kept = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        Graphic* g = results[i].graphic.get();
        Camera* cam = cameras[i].get();
        // A null camera is normal for an overlay canvas. A Ref that was set but now reads null
        // means the camera was destroyed during this pass, and its hit is dropped.
        if (!g || (cameras[i].raw() && !cam) || !g->Raycast(sp, cam)) continue;
        // Survivors are packed to the front in place; the test avoids moving a result onto itself.
        if (kept != i) results[kept] = std::move(results[i]);
        ++kept;
    }
    results.resize(kept);
    // Hands the storage back so the next pass can reuse its capacity.
    cameras.swap(S().raycast.hitCameras);
    // Canvas order decides first, depth second: a hit of order 1 and depth 2 comes before one of
    // order 0 and depth 9.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    // Numbered after the sort, so index 0 is the hit that takes the pointer.
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    RaycastAllGraphics(e.position, results);
}

// ---------------------------------------------------------------- life and selection

EventSystem* EventSystem::current() {
    // Destroyed systems are dropped first, so the front entry is a live one. The system enabled
    // earliest stays current until it is disabled or destroyed.
    auto& v = S().enabled;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<EventSystem>& r) { return !r; }), v.end());
    return v.empty() ? nullptr : v.front().get();
}

// Joins at the back: enabling a second system does not displace the current one, and one that is
// disabled and enabled again loses its place.
void EventSystem::OnEnable() { S().enabled.push_back(this); }
void EventSystem::OnDisable() {
    auto& v = S().enabled;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; }),
            v.end());
}
// Also drops the cached raycast list, so the next raycast rebuilds it.
void EventSystem::ResetForTests() { S() = State{}; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData data;
    SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    // The nested request is dropped, not queued.
    if (selecting_) return;  // a select handler that selects again would recurse
    Ref<GameObject> next = go;
    if (next == selected_) return;
    selecting_ = true;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{selecting_};
    Ref<GameObject> old = selected_;
    ExecuteEvents::Execute<IDeselectHandler>(old.get(), [&](IDeselectHandler* h) { h->OnDeselect(data); });
    // Changed between the two events: OnDeselect handlers still see the old selection, OnSelect
    // handlers already see the new one.
    selected_ = next;
    ExecuteEvents::Execute<ISelectHandler>(next.get(), [&](ISelectHandler* h) { h->OnSelect(data); });
}

void EventSystem::DeselectIfSelectionChanged(GameObject* target, BaseEventData& data) {
    // Compares the select handler found for the target, not the target itself. On a mismatch the
    // selection is only cleared; nothing new is selected here.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(target) != selected_.get()) SetSelectedGameObject(nullptr, data);
}

bool EventSystem::IsPointerOverGameObject(int id) const {
    const PointerEventData* d = GetPointerData(id);
    return d && d->pointerEnter;
}

const PointerEventData* EventSystem::GetPointerData(int id) const {
    auto it = pointers_.find(id);
    // Null for a pointer that has not been seen and for a finger already lifted, since its record
    // is erased.
    return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerDragging(int id) const {
    const PointerEventData* d = GetPointerData(id);
    return d && d->dragging;
}

PointerEventData& EventSystem::Pointer(int id, bool& created) {
    // An existing record is left as it is, which is how press, drag and hover state carry over
    // from frame to frame.
    auto [it, added] = pointers_.try_emplace(id);
    created = added;
    if (added) it->second.pointerId = id;
    return it->second;
}

// ---------------------------------------------------------------- dispatch

void EventSystem::RunInputStep() {
    // Input advances even when no event system is enabled.
    Input::BeginFrame();
    if (EventSystem* es = current()) es->Process();
}

void EventSystem::Process() {
    // Reads null once a handler has destroyed this system, so it is tested before members are
    // touched again.
    Ref<EventSystem> self = this;
    const Vector2 scroll = Input::mouseScrollDelta();
    // While any touch exists the mouse branch is skipped, so a frame is read as one or the other.
    if (Input::touchCount() > 0) {
        for (int i = 0; i < Input::touchCount() && self; ++i) {
            Touch t = Input::GetTouch(i);
            bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            bool created = false;
            PointerEventData& d = Pointer(t.fingerId, created);
            // Only the first touch carries the scroll; otherwise each finger would deliver it
            // again.
            ProcessPointer(d, t.phase == TouchPhase::Began, released, t.position, i == 0 ? scroll : Vector2{});
            // A lifted finger leaves nothing hovered and its record goes.
            if (released && self) {
                HandleEnterExit(pointers_[t.fingerId], nullptr);
                pointers_.erase(t.fingerId);
            }
        }
    } else if (Input::mouseUsed() || scroll.sqrMagnitude() > 0) {
        Vector3 m = Input::mousePosition();
        for (int b = 0; b < 3 && self; ++b) {
            bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
            // Other buttons only matter while they are in use.
            if (b > 0 && !down && !up && !Input::GetMouseButton(b) && !GetPointerData(-1 - b)) continue;
            bool created = false;
            // Mouse buttons 0, 1 and 2 use ids -1, -2 and -3, which keeps them apart from finger
            // ids, taken as zero or more.
            PointerEventData& d = Pointer(-1 - b, created);
            d.button = static_cast<InputButton>(b);
            ProcessPointer(d, down, up, {m.x, m.y}, b == 0 ? scroll : Vector2{});
        }
    }
    // Runs after the pointers, so an object selected by this frame's press is already updated. It
    // also runs in frames without pointer input.
    if (self && selected_) {
        BaseEventData data;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected_.get(),
                                                       [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(data); });
    }
}

void EventSystem::ProcessPointer(PointerEventData& d, bool pressed, bool released, Vector2 pos, Vector2 scroll) {
    Ref<EventSystem> self = this;
    d.Reset();
    // Must come before position is overwritten: going from (100, 50) to (110, 50) gives (10, 0).
    d.delta = pos - d.position;
    d.position = pos;
    d.scrollDelta = scroll;
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    // With no hits an empty result replaces last frame's, so the target is null and hover ends.
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    Ref<GameObject> target = d.pointerCurrentRaycast.gameObject;

    // Hover follows the mouse, and a finger while it is down.
    if (d.pointerId < 0 ? d.pointerId == -1 : !released) HandleEnterExit(d, target.get());
    if (!self) return;
    if (pressed) ProcessPress(d, target.get());
    if (!self) return;
    // The step that releases sends no further drag. A press and release in one frame run both
    // parts, in that order.
    if (released) {
        ProcessRelease(d, target.get());
    } else {
        ProcessDrag(d);
    }
    if (!self || scroll.sqrMagnitude() == 0) return;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(target.get(), [&](IScrollHandler* h) { h->OnScroll(d); });
}

void EventSystem::ProcessPress(PointerEventData& d, GameObject* targetGo) {
    Ref<GameObject> target = targetGo;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // Runs before the down handlers, so an object that selects itself in OnPointerDown keeps the
    // selection.
    DeselectIfSelectionChanged(target.get(), d);

    Ref<GameObject> pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(target.get(), [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
    // An object that handles clicks but not pointer-down still becomes the pressed one; without
    // this it could not be clicked on release.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());

    const float now = static_cast<float>(Time::unscaledTime());
    // Time is measured from press to press. Presses on one object at 1.0, 1.2 and 1.6 seconds
    // count 1, 2 and then 1 again, as the last gap of 0.4 is too long.
    if (pressed && pressed == d.lastPress && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.lastPress = pressed;
    d.pointerPress = pressed;
    d.rawPointerPress = target;

    // Looked up apart from the pressed object, so the two may differ, as with a button inside a
    // draggable list. ProcessDrag settles which of them keeps the pointer.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target.get());
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        d.pointerDrag.get(), [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
}

void EventSystem::ProcessRelease(PointerEventData& d, GameObject* targetGo) {
    Ref<GameObject> target = targetGo;
    Ref<GameObject> press = d.pointerPress;
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler* h) { h->OnPointerUp(d); });

    // A click needs the press and the release to lead to the same object. Pressing A and letting
    // go over B gives A its up event and neither a click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());
    if (press && press.get() == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press.get(), [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
    } else if (d.pointerDrag && d.dragging) {
        // Drop goes to what lies under the pointer, end-drag below to the dragged object, and drop
        // comes first.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(target.get(), [&](IDropHandler* h) { h->OnDrop(d); });
    }
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    // The press fields are already cleared, but dragging and pointerDrag stay set until OnEndDrag
    // has run, so its handler can still read them.
    if (d.pointerDrag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    if (!d.pointerDrag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float threshold = static_cast<float>(dragThreshold_);
        // Squared lengths avoid a root. With a threshold of 10, an offset of (6, 8) gives 100 >=
        // 100 and starts the drag.
        if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold) {
            // OnBeginDrag sees dragging still false; the first OnDrag follows in the same step.
            ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
            d.dragging = true;
            // A drag is not a click, even when one object handles both.
            d.eligibleForClick = false;
        }
    }
    if (!d.dragging) return;
    // A drag takes the press over: the pressed object gets its up, no click.
    if (d.pointerPress != d.pointerDrag) {
        Ref<GameObject> press = d.pointerPress;
        ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler* h) { h->OnDrag(d); });
}

void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* enterGo) {
    Ref<GameObject> enter = enterGo;
    auto exitAll = [&] {
        // Works on a copy with the list already emptied, so a handler that changes d.hovered
        // cannot disturb the loop.
        auto hovered = d.hovered;
        d.hovered.clear();
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
    };
    // Also covers a hovered object that was destroyed: its surviving parents get their exits, and
    // the new chain is entered from scratch.
    if (!enter || !d.pointerEnter) {
        exitAll();
        d.pointerEnter = nullptr;
        if (!enter) return;
    }
    if (d.pointerEnter == enter) return;

    // The nearest object both chains share keeps its hover.
    GameObject* common = nullptr;
    // Moving between siblings A and B under one panel sends exit to A and enter to B; the panel is
    // their common object and hears nothing.
    if (GameObject* old = d.pointerEnter.get()) {
        for (Transform* t = old->transform(); t && !common; t = t->parent())
            if (enter && enter->transform()->IsChildOf(t)) common = t->gameObject();
        for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent()) {
            Ref<GameObject> g = t->gameObject();
            // Taken off the list before its exit handler runs, along with entries whose objects
            // are gone.
            std::erase_if(d.hovered, [&](const Ref<GameObject>& h) { return !h || h == g; });
            ExecuteEvents::Execute<IPointerExitHandler>(g.get(), [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
            if (!g) break;  // the handler took the chain with it
        }
    }
    if (!enter) return;
    // Set before the enter handlers run, so they already see the new object.
    d.pointerEnter = enter;
    // The chain is collected in full first, because an enter handler may reparent or destroy
    // objects on it. The order is innermost to outermost.
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = enter->transform(); t && t->gameObject() != common; t = t->parent()) chain.emplace_back(t->gameObject());
    for (auto& g : chain) {
        if (!g) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(g.get(), [&](IPointerEnterHandler* x) { x->OnPointerEnter(d); });
        d.hovered.push_back(g);
    }
}

}  // namespace engine::UI
