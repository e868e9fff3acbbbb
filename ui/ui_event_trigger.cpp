/*
 * Lets scripts listen to UI events by number. Each event type gets at most one entry made here in
 * the trigger's list, and that entry pairs every script function with the id of its native
 * listener. Calls on the component find or create the entry, then hand over to it. The pair list
 * and the native callback must change together, since the ids are the only way to take a single
 * listener off again.
 */
#include "ui/ui_event_trigger.h"

#include <algorithm>
#include <string>

#include "platform/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/pointer_events.h"

namespace {
using engine::UI::EventTrigger;
using engine::UI::EventTriggerType;

// Runs before any lookup or insertion, so a bad number such as -1 or 17 throws with the trigger's
// list unchanged.
EventTriggerType CheckedType(int evt) {
    if (evt < 0 || evt >= engine::UI::kEventTriggerTypeCount)
        throw base::ArgumentOutOfRangeException("Event type " + std::to_string(evt) + " is not 0 to 16.");
    return static_cast<EventTriggerType>(evt);
}
}  // namespace

// ------------------------------------------------------------------ entry

std::vector<std::pair<script::ScriptFunction, int>>::iterator UIEventTrigger::TriggerEntry::Find(
    const script::ScriptFunction& fn) {
    return std::find_if(dictFunc.begin(), dictFunc.end(), [&](const auto& kv) { return kv.first.SameFunction(fn); });
}

void UIEventTrigger::TriggerEntry::AddListener(script::ScriptFunction fn) {
    if (fn.IsNull()) return;
    if (Find(fn) != dictFunc.end()) {
        engine::Debug::LogError("LuaFunction allready exist!");
        return;
    }
    // The lambda takes its own copy of the function, which is why fn can still be moved into
    // dictFunc afterwards.
    const int id = callback.AddListener([fn](engine::UI::BaseEventData& e) {
        if (fn.IsNull()) return;
        fn.Call(dynamic_cast<engine::UI::PointerEventData*>(&e));
    });
    dictFunc.emplace_back(std::move(fn), id);
}

void UIEventTrigger::TriggerEntry::RemoveListener(const script::ScriptFunction& fn) {
    if (fn.IsNull()) return;
    auto it = Find(fn);
    if (it == dictFunc.end()) {
        engine::Debug::LogError("LuaFunction not exist!");
        return;
    }
    // The id is read from the pair, so the listener has to go before the pair is erased.
    callback.RemoveListener(it->second);
    dictFunc.erase(it);
}

void UIEventTrigger::TriggerEntry::RemoveAllListeners() {
    callback.RemoveAllListeners();
    dictFunc.clear();
}

// ------------------------------------------------------------------ trigger

void UIEventTrigger::Awake() { trigger = gameObject()->GetComponent<EventTrigger>(); }

void UIEventTrigger::OnDestroy() {
    // The trigger may already be gone with the object: then so are its lists.
    if (trigger) RemoveAllListeners();
}

// The cast yields null for entries of another kind, so a template entry with the same event type
// is passed over.
std::shared_ptr<UIEventTrigger::TriggerEntry> UIEventTrigger::FindEntry(EventTriggerType id) {
    for (auto& e : trigger->triggers()) {
        auto mine = std::dynamic_pointer_cast<TriggerEntry>(e);
        if (mine && mine->eventID == id) return mine;
    }
    return nullptr;
}

std::shared_ptr<UIEventTrigger::TriggerEntry> UIEventTrigger::FindOrAddEntry(int evt) {
    const EventTriggerType id = CheckedType(evt);
    if (auto e = FindEntry(id)) return e;
    auto e = std::make_shared<TriggerEntry>();
    e->eventID = id;
    // The new entry may stand beside a foreign one for the same event; the two are not merged.
    trigger->triggers().push_back(e);
    return e;
}

void UIEventTrigger::AddListener(int evt, script::ScriptFunction fn) {
    // Tested before the event number, so a null function with a bad number returns quietly and
    // creates no entry.
    if (fn.IsNull()) return;
    FindOrAddEntry(evt)->AddListener(std::move(fn));
}

void UIEventTrigger::SetListener(int evt, script::ScriptFunction fn) {
    if (fn.IsNull()) return;
    auto e = FindOrAddEntry(evt);
    // Clearing first also lets the function already held be set again without being refused as a
    // duplicate.
    e->RemoveAllListeners();
    e->AddListener(std::move(fn));
}

void UIEventTrigger::RemoveListener(int evt, const script::ScriptFunction& fn) {
    if (fn.IsNull()) return;
    auto e = FindEntry(CheckedType(evt));
    if (!e) {
        engine::Debug::LogError("UIEventTrigger, Entry not exist!");
        return;
    }
    // The entry stays in the list even when its last listener goes, and a later AddListener for
    // that event uses it again.
    e->RemoveListener(fn);
}

void UIEventTrigger::RemoveAllListeners() {
    auto& list = trigger->triggers();
    // Entries are shared pointers, so each is emptied before it leaves the list: anyone still
    // holding one is left with no listeners in it.
    for (auto& e : list)
        if (auto mine = std::dynamic_pointer_cast<TriggerEntry>(e)) mine->RemoveAllListeners();
    std::erase_if(list, [](const auto& e) { return std::dynamic_pointer_cast<TriggerEntry>(e) != nullptr; });
}
