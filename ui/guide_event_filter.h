#pragma once
// The tutorial mask and the hole filter.
//
// GuideEventFilter is an invisible graphic (no mesh; dirty requests do
// nothing) laid over the UI. Its hit test: with raycastLocationValid it takes
// every pointer; without, only the pointer over evtTarget's rect. On a click
// it casts into the whole UI again and hands the click on: first to a hit
// under an object of the pass set (the nearest click handler up from the
// hit); else, when a hit leads to evtTarget, it calls evtHandler once (the
// reference is cleared before the call) and clicks the target itself.
// The target is the one found before the handler ran: a handler that sets
// the next step's target does not redirect this click, and a target the
// handler destroyed gets nothing.
//
// RaycasterFilerGuide lets the pointer through a hole over objTarget: its
// object takes the pointer everywhere but inside the target's rect.
//
// Rects are tested as the event camera sees them (overlay rules without
// one). Objects are held as Refs: destroyed ones read as null and count as
// unset. Main thread, inside the event system's dispatch.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/script/script_function.h"

// Whether screen point `sp` lies inside the rect of `target` as seen through
// `eventCamera` (null: overlay). False for a null target or one without a rect.
bool GuideTargetContains(engine::GameObject* target, engine::Vector2 sp, engine::Camera* eventCamera);

class GuideEventFilter : public engine::UI::Graphic,
                         public engine::UI::ICanvasRaycastFilter,
                         public engine::UI::IPointerClickHandler {
public:
    void SetRaycastLocationValid(bool v) { raycastLocationValid = v; }
    void SetEventTarget(engine::GameObject* target) { evtTarget = target; }
    // Replaces an earlier handler without releasing it.
    void SetEventTargetHandler(script::ScriptFunction fn) { evtHandler = std::move(fn); }
    // Nothing for null or an object already there.
    void AddIgnoreGameObject(engine::GameObject* go);
    // Nothing for null or an absent object.
    void RemoveIgnoreGameObject(engine::GameObject* go);
    bool IsIgnored(engine::GameObject* go) const;

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;
    void OnPointerClick(engine::UI::PointerEventData& e) override;

    void SetMaterialDirty() override {}
    void SetVerticesDirty() override {}
    void OnDestroy() override { dictIgnoreGameObject.clear(); }

    bool raycastLocationValid = false;
    engine::Ref<engine::GameObject> evtTarget;
    script::ScriptFunction evtHandler;
    std::vector<engine::Ref<engine::GameObject>> dictIgnoreGameObject;

private:
    // Steps of a click, in order; each returns true when the click is done.
    bool PassToIgnored(engine::UI::PointerEventData& e, const std::vector<engine::UI::RaycastResult>& hits);
    bool PassToTarget(engine::UI::PointerEventData& e, const std::vector<engine::UI::RaycastResult>& hits);
    void CallHandlerOnce();
};

class RaycasterFilerGuide : public engine::GameBehaviour, public engine::UI::ICanvasRaycastFilter {
public:
    void SetTargetObj(engine::GameObject* obj) { objTarget = obj; }
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

    engine::Ref<engine::GameObject> objTarget;
};
