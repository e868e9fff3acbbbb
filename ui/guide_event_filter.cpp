/*
 * Decides which pointers a tutorial overlay takes and passes on the clicks it gets. Both hit tests
 * rest on GuideTargetContains, the mask using its answer directly and the hole filter its
 * opposite. A click on the mask casts through the UI again and tries the hits first against the
 * pass set, then against the target; evtHandler is used up by the first click that gets as far as
 * calling it.
 */
#include "ui/guide_event_filter.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"

using namespace engine;
using namespace engine::UI;

bool GuideTargetContains(GameObject* target, Vector2 sp, Camera* eventCamera) {
    if (!target || !target->IsAlive()) return false;
    auto* rt = target->GetComponent<RectTransform>();
    if (!rt) return false;
    Ray ray;
    if (eventCamera) {
        ray = eventCamera->ScreenPointToRay(sp);
    } else {
        // Overlay case: the point is measured from the screen's centre and the ray runs straight
        // forward. On a 1920 x 1080 screen, (1000, 500) starts at (40, -40, 0); without a player
        // the size is 0 and the point is used unshifted.
        Player* p = Player::TryCurrent();
        float w = p ? static_cast<float>(p->screen().width) : 0, h = p ? static_cast<float>(p->screen().height) : 0;
        ray = {{sp.x - w / 2, sp.y - h / 2, 0}, Vector3::forward()};
    }
    Vector2 local;
    return Canvas::RayToLocal(*rt, ray, local) && rt->rect().Contains(local);
}

// ---------------------------------------------------------------- GuideEventFilter

void GuideEventFilter::AddIgnoreGameObject(GameObject* go) {
    if (!go || IsIgnored(go)) return;
    dictIgnoreGameObject.emplace_back(go);
}

void GuideEventFilter::RemoveIgnoreGameObject(GameObject* go) {
    if (!go) return;
    std::erase_if(dictIgnoreGameObject, [go](const Ref<GameObject>& r) { return r.get() == go; });
}

bool GuideEventFilter::IsIgnored(GameObject* go) const {
    // Destroyed entries stay in the list and read as null, so a null argument would match one
    // without this check.
    if (!go) return false;
    return std::any_of(dictIgnoreGameObject.begin(), dictIgnoreGameObject.end(),
                       [go](const Ref<GameObject>& r) { return r.get() == go; });
}

bool GuideEventFilter::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) {
    if (!raycastLocationValid && evtTarget && GuideTargetContains(evtTarget.get(), sp, eventCamera)) return true;
    return raycastLocationValid;
}

void GuideEventFilter::OnPointerClick(PointerEventData& e) {
    std::vector<RaycastResult> hits;
    if (EventSystem* es = EventSystem::current()) {
        es->RaycastAll(e, hits);
    } else {
        EventSystem::RaycastAllGraphics(e.position, hits);
    }
    // A click taken by the pass set ends here and leaves evtHandler for a later one.
    if (PassToIgnored(e, hits)) return;
    if (!evtTarget) return;
    // With the filter as its own target the handler is the whole reaction: clicking the target
    // would come back into this method.
    if (evtTarget.get() == gameObject()) {
        CallHandlerOnce();
        return;
    }
    if (PassToTarget(e, hits)) return;
    Debug::LogWarning("====>> GuideEventFilter Target not Found!");
}

bool GuideEventFilter::PassToIgnored(PointerEventData& e, const std::vector<RaycastResult>& hits) {
    Ref<GameObject> self = gameObject();
    for (const RaycastResult& hit : hits) {
        GameObject* go = hit.gameObject.get();
        // The filter's own object would hand the click back to this filter.
        if (!go || go == self.get()) continue;
        bool passes = false;
        // A hit passes when it or any ancestor is in the set, so adding a panel lets its buttons
        // through.
        for (Transform* t = go->transform(); t && !passes; t = t->parent()) passes = IsIgnored(t->gameObject());
        if (!passes) continue;
        if (ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(go, [&](IPointerClickHandler* h) { h->OnPointerClick(e); }))
            return true;
        if (!self) return true;  // a handler on the way destroyed the filter
    }
    return false;
}

bool GuideEventFilter::PassToTarget(PointerEventData& e, const std::vector<RaycastResult>& hits) {
    // Kept before the handler runs: the handler may set the next step's
    // target or destroy this one.
    const Ref<GameObject> target = evtTarget;
    GameObject* self = gameObject();
    for (const RaycastResult& hit : hits) {
        GameObject* go = hit.gameObject.get();
        if (!go || go == self) continue;
        bool leads = false;
        for (Transform* t = go->transform(); t && !leads; t = t->parent()) leads = t->gameObject() == target.get();
        // Hits that do not lead to the target are skipped, so a target covered by something else
        // is still found.
        if (!leads) continue;
        Debug::Log("====>> Target Handled：" + target->ToString());
        CallHandlerOnce();
        // Read again because the handler may have destroyed the target. The click counts as done
        // either way, so no warning follows.
        if (GameObject* t = target.get())
            ExecuteEvents::Execute<IPointerClickHandler>(t, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
        return true;
    }
    return false;
}

void GuideEventFilter::CallHandlerOnce() {
    // Cleared first: the handler runs once, even if it clicks again.
    script::ScriptFunction fn = std::move(evtHandler);
    // Emptied before the call, so a new handler set from inside it is kept. The filter is not
    // touched afterwards, as the handler may destroy it.
    evtHandler = {};
    if (fn) fn.Call();
}

// ---------------------------------------------------------------- RaycasterFilerGuide

bool RaycasterFilerGuide::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) {
    // A destroyed target also reads as unset: the hole closes and the pointer is taken everywhere.
    if (!objTarget) return true;
    return !GuideTargetContains(objTarget.get(), sp, eventCamera);
}
