#pragma once
// A manager that asks the current Android activity to start a speech
// listener. Its class can be made by name; nothing adds it or calls it.
#include "core/manager.h"
#include "platform/android/java_bridge.h"

class XunFeiTestManeger : public Manager {
public:
    // The engine's Android player class, whose static "currentActivity" is the activity.
    static constexpr const char* kPlayerClass = "com.qorv.engine.QorvPlayer";

    // Off Android: base::InvalidOperationException (no Java VM).
    void Init();
    // base::NullReferenceException before Init.
    void StartListener();
    // Where a recognition result would arrive: does nothing.
    void Result(const std::string& recognizerResult);

private:
    android::JavaObjectPtr jo;
};
