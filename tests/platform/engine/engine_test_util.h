/*
 * Gives tests two ways to see what the engine did: a behaviour that writes each callback it
 * receives to a shared list, and a listener that keeps the log messages. A test attaches the
 * recorder to objects, runs frames and compares the list, which shows the order of calls across
 * objects. The capture works from its construction on, so it must exist before the code whose
 * messages matter.
 */
#pragma once
// Shared helpers of the engine tests: a call recorder and a log capture.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace enginetest {

// As a static local of an inline function, the list is one object for the whole program, whichever
// test file asks for it. Nothing here empties it, so a test must clear it before counting on its
// content.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records every callback as "<name>.<Callback>" (object name + tag of the recorder).
class Recorder : public engine::GameBehaviour {
public:
    // Worked out anew at each callback, so a label set later changes later entries and leaves
    // earlier ones under the object's name.
    std::string id() const { return label.empty() ? name() : label; }
    void Awake() override { Calls().push_back(id() + ".Awake"); }
    void OnEnable() override { Calls().push_back(id() + ".OnEnable"); }
    void Start() override { Calls().push_back(id() + ".Start"); }
    void FixedUpdate() override { Calls().push_back(id() + ".FixedUpdate"); }
    void Update() override { Calls().push_back(id() + ".Update"); }
    void LateUpdate() override { Calls().push_back(id() + ".LateUpdate"); }
    void OnGUI() override { Calls().push_back(id() + ".OnGUI"); }
    void OnDisable() override { Calls().push_back(id() + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(id() + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { Calls().push_back(id() + (p ? ".Pause(on)" : ".Pause(off)")); }
    void OnApplicationFocus(bool f) override { Calls().push_back(id() + (f ? ".Focus(gained)" : ".Focus(lost)")); }
    void OnApplicationQuit() override { Calls().push_back(id() + ".Quit"); }
    std::string label;
};

struct LogCapture {
    struct Entry {
        std::string message;
        engine::LogType type;
    };
    std::vector<Entry> entries;
    // The handler holds the address of this object, so a capture must stay where it was
    // constructed; a copy would receive no messages.
    LogCapture() {
        engine::Debug::messageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType t) { entries.push_back({m, t}); });
    }
    // Matches any part of a message and ignores its type.
    bool Contains(const std::string& part) const {
        for (auto& e : entries)
            if (e.message.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace enginetest
