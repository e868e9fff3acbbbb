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

struct State {
    std::vector<Ref<EventSystem>> enabled;  // in the order they were enabled
};
State& S() {
    static State s;
    return s;
}

constexpr float kDoubleClickSeconds = 0.3f;

// The canvas a subtree belongs to, worked out once per canvas in a pass.
struct CanvasView {
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    int order = 0;
    bool live = false;
};

// The view ray carried down the tree in each object's local space: one
// inverse local placement per object instead of a walk to the root per graphic.
struct LocalRay {
    Vector3 origin, direction;
    bool valid = false;
};

LocalRay IntoLocal(const Transform& t, const LocalRay& parent) {
    if (!parent.valid) return parent;
    Quaternion inv = Quaternion::Inverse(t.localRotation());
    Vector3 s = t.localScale();
    if (s.x == 0 || s.y == 0 || s.z == 0) return {};  // folded away: nothing inside takes the pointer
    Vector3 o = inv * (parent.origin - t.localPosition());
    Vector3 d = inv * parent.direction;
    return {{o.x / s.x, o.y / s.y, o.z / s.z}, {d.x / s.x, d.y / s.y, d.z / s.z}, true};
}

// Where the ray meets the local z = 0 plane.
bool HitPlane(const LocalRay& r, Vector2& local) {
    if (!r.valid || std::fabs(r.direction.z) < 1e-9f) return false;  // edge-on
    float t = -r.origin.z / r.direction.z;
    local = {r.origin.x + r.direction.x * t, r.origin.y + r.direction.y * t};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

// Depth-first over one object's subtree: the pass order of the raycast.
void Collect(GameObject* go, Vector2 sp, const CanvasView& parentView, const LocalRay& parentRay, int& depth,
             std::vector<RaycastResult>& out) {
    if (!go->activeInHierarchy()) return;
    Transform* t = go->transform();
    CanvasView own;
    const CanvasView* view = &parentView;
    LocalRay ray = IntoLocal(*t, parentRay);
    if (Canvas* c = go->GetComponent<Canvas>()) {
        own = {c, c->eventCamera(), c->effectiveSortingOrder(), c->isActiveAndEnabled()};
        view = &own;
        Ray world = c->ScreenRay(sp);
        Vector3 o = t->InverseTransformPoint(world.origin);
        Vector3 d = t->InverseTransformPoint(world.origin + world.direction) - o;
        ray = {o, d, std::isfinite(o.x + o.y + o.z + d.x + d.y + d.z)};
    }
    if (view->canvas && view->live) {
        for (Component* c : go->GetAllComponents()) {
            auto* g = dynamic_cast<Graphic*>(c);
            if (!g) continue;
            int d = depth++;
            if (!g->IsAlive() || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
            RectTransform* rt = g->rectTransform();
            Vector2 local;
            if (!rt || !HitPlane(ray, local) || !rt->rect().Contains(local)) continue;
            if (!g->Raycast(sp, view->camera)) continue;
            RaycastResult r;
            r.gameObject = go;
            r.graphic = g;
            r.sortingOrder = view->order;
            r.depth = d;
            r.screenPosition = sp;
            r.worldPosition = rt->TransformPoint({local.x, local.y, 0});
            out.push_back(r);
        }
    } else {
        for (Component* c : go->GetAllComponents()) depth += dynamic_cast<Graphic*>(c) ? 1 : 0;
    }
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), sp, *view, ray, depth, out);
}

}  // namespace

// ---------------------------------------------------------------- raycast

void EventSystem::RaycastAllGraphics(Vector2 sp, std::vector<RaycastResult>& results) {
    results.clear();
    Player* p = Player::TryCurrent();
    if (!p) return;
    int depth = 0;
    SceneManager& sm = p->scenes();
    auto walk = [&](Scene* s) {
        if (!s) return;
        for (GameObject* root : s->GetRootGameObjects()) Collect(root, sp, CanvasView{}, LocalRay{}, depth, results);
    };
    for (int i = 0; i < sm.sceneCount(); ++i) walk(sm.GetSceneAt(i));
    walk(sm.dontDestroyOnLoadScene());
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    RaycastAllGraphics(e.position, results);
}

// ---------------------------------------------------------------- life and selection

EventSystem* EventSystem::current() {
    auto& v = S().enabled;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<EventSystem>& r) { return !r; }), v.end());
    return v.empty() ? nullptr : v.front().get();
}

void EventSystem::OnEnable() { S().enabled.push_back(this); }
void EventSystem::OnDisable() {
    auto& v = S().enabled;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; }),
            v.end());
}
void EventSystem::ResetForTests() { S() = State{}; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData data;
    SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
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
    selected_ = next;
    ExecuteEvents::Execute<ISelectHandler>(next.get(), [&](ISelectHandler* h) { h->OnSelect(data); });
}

void EventSystem::DeselectIfSelectionChanged(GameObject* target, BaseEventData& data) {
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(target) != selected_.get()) SetSelectedGameObject(nullptr, data);
}

bool EventSystem::IsPointerOverGameObject(int id) const {
    const PointerEventData* d = GetPointerData(id);
    return d && d->pointerEnter;
}

const PointerEventData* EventSystem::GetPointerData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerDragging(int id) const {
    const PointerEventData* d = GetPointerData(id);
    return d && d->dragging;
}

PointerEventData& EventSystem::Pointer(int id, bool& created) {
    auto [it, added] = pointers_.try_emplace(id);
    created = added;
    if (added) it->second.pointerId = id;
    return it->second;
}

// ---------------------------------------------------------------- dispatch

void EventSystem::RunInputStep() {
    Input::BeginFrame();
    if (EventSystem* es = current()) es->Process();
}

void EventSystem::Process() {
    Ref<EventSystem> self = this;
    const Vector2 scroll = Input::mouseScrollDelta();
    if (Input::touchCount() > 0) {
        for (int i = 0; i < Input::touchCount() && self; ++i) {
            Touch t = Input::GetTouch(i);
            bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            bool created = false;
            PointerEventData& d = Pointer(t.fingerId, created);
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
            PointerEventData& d = Pointer(-1 - b, created);
            d.button = static_cast<InputButton>(b);
            ProcessPointer(d, down, up, {m.x, m.y}, b == 0 ? scroll : Vector2{});
        }
    }
    if (self && selected_) {
        BaseEventData data;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected_.get(),
                                                       [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(data); });
    }
}

void EventSystem::ProcessPointer(PointerEventData& d, bool pressed, bool released, Vector2 pos, Vector2 scroll) {
    Ref<EventSystem> self = this;
    d.Reset();
    d.delta = pos - d.position;
    d.position = pos;
    d.scrollDelta = scroll;
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    Ref<GameObject> target = d.pointerCurrentRaycast.gameObject;

    // Hover follows the mouse, and a finger while it is down.
    if (d.pointerId < 0 ? d.pointerId == -1 : !released) HandleEnterExit(d, target.get());
    if (!self) return;
    if (pressed) ProcessPress(d, target.get());
    if (!self) return;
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
    DeselectIfSelectionChanged(target.get(), d);

    Ref<GameObject> pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(target.get(), [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());

    const float now = static_cast<float>(Time::unscaledTime());
    if (pressed && pressed == d.lastPress && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.lastPress = pressed;
    d.pointerPress = pressed;
    d.rawPointerPress = target;

    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target.get());
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        d.pointerDrag.get(), [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
}

void EventSystem::ProcessRelease(PointerEventData& d, GameObject* targetGo) {
    Ref<GameObject> target = targetGo;
    Ref<GameObject> press = d.pointerPress;
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler* h) { h->OnPointerUp(d); });

    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());
    if (press && press.get() == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press.get(), [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
    } else if (d.pointerDrag && d.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(target.get(), [&](IDropHandler* h) { h->OnDrop(d); });
    }
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (d.pointerDrag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    if (!d.pointerDrag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float threshold = static_cast<float>(dragThreshold_);
        if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold) {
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
        auto hovered = d.hovered;
        d.hovered.clear();
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
    };
    if (!enter || !d.pointerEnter) {
        exitAll();
        d.pointerEnter = nullptr;
        if (!enter) return;
    }
    if (d.pointerEnter == enter) return;

    // The nearest object both chains share keeps its hover.
    GameObject* common = nullptr;
    if (GameObject* old = d.pointerEnter.get()) {
        for (Transform* t = old->transform(); t && !common; t = t->parent())
            if (enter && enter->transform()->IsChildOf(t)) common = t->gameObject();
        for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent()) {
            Ref<GameObject> g = t->gameObject();
            std::erase_if(d.hovered, [&](const Ref<GameObject>& h) { return !h || h == g; });
            ExecuteEvents::Execute<IPointerExitHandler>(g.get(), [&](IPointerExitHandler* x) { x->OnPointerExit(d); });
            if (!g) break;  // the handler took the chain with it
        }
    }
    if (!enter) return;
    d.pointerEnter = enter;
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = enter->transform(); t && t->gameObject() != common; t = t->parent()) chain.emplace_back(t->gameObject());
    for (auto& g : chain) {
        if (!g) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(g.get(), [&](IPointerEnterHandler* x) { x->OnPointerEnter(d); });
        d.hovered.push_back(g);
    }
}

}  // namespace engine::UI
