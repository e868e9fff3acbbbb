#pragma once
// UIEventTrigger: an invisible graphic that catches pointer hits for its
// object and binds script functions to event types of the EventTrigger on
// the same object.
//
// - `trigger` is taken in Awake; operations on an object without one throw
//   base::NullReferenceException.
// - Only entries this class made (TriggerEntry) are found, changed or
//   removed; entries of another kind in the trigger's list (set in a
//   template, say) are left as they are.
// - A function already held by an entry is not added again (logged); a null
//   or released function is ignored. A held function released later makes
//   its listener do nothing.
// - Listeners get the event's record as a PointerEventData; records of
//   another kind (select, move, submit...) reach the script as nil.
// - On destroy every listener this class made is removed.
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/graphic.h"
#include "platform/script/script_function.h"

class UIEventTrigger : public engine::UI::Graphic {
public:
    class TriggerEntry : public engine::UI::EventTrigger::Entry {
    public:
        // Logs "LuaFunction allready exist!" and adds nothing for a held function.
        void AddListener(script::ScriptFunction fn);
        // Logs "LuaFunction not exist!" for a function not held.
        void RemoveListener(const script::ScriptFunction& fn);
        void RemoveAllListeners();

        // Function -> id of the listener made for it in `callback`. Matched
        // by function identity, not by handle.
        std::vector<std::pair<script::ScriptFunction, int>> dictFunc;

    private:
        std::vector<std::pair<script::ScriptFunction, int>>::iterator Find(const script::ScriptFunction& fn);
    };

    engine::Ref<engine::UI::EventTrigger> trigger;

    void Awake() override;
    void OnDestroy() override;

    // `evt` is an engine::UI::EventTriggerType number (0 to 16); another
    // number throws base::ArgumentOutOfRangeException.
    void AddListener(int evt, script::ScriptFunction fn);
    void SetListener(int evt, script::ScriptFunction fn);
    // Logs "UIEventTrigger, Entry not exist!" when no entry of ours has `evt`.
    void RemoveListener(int evt, const script::ScriptFunction& fn);
    void RemoveAllListeners();

    // Nothing to draw: rebuild requests are ignored.
    void SetMaterialDirty() override {}
    void SetVerticesDirty() override {}

private:
    std::shared_ptr<TriggerEntry> FindEntry(engine::UI::EventTriggerType id);
    std::shared_ptr<TriggerEntry> FindOrAddEntry(int evt);
};
