#pragma once
// A button that asks the Android-side joiner class to join the player's QQ
// group, and warns when the QQ app cannot. The joiner is made when the
// component starts; off Android, or when the Java side refuses to make it,
// making it throws (the engine logs the error) and the component has none:
// JoinQQGroup then answers false.
#include <string>
#include <vector>

#include "platform/android/java_bridge.h"
#include "platform/base/errors.h"
#include "platform/engine/component.h"

class JoQQGroup : public engine::GameBehaviour {
public:
    static constexpr const char* kJoinerClass = "common.plus.joinqqgrouplibrary.JoinQQGroups";

    // Settings (the defaults below; the host may change them).
    static const std::string& AndroidKey();
    static const std::string& iOSUid();
    static const std::string& iOSKey();
    static void SetAndroidKey(std::string key);
    static void SetiOSUid(std::string uid);
    static void SetiOSKey(std::string key);
    static void ResetForTests();

    void Start() override;
    void OnClick();
    bool JoinQQGroup();

    // Calls `method` of the joiner with `args` and returns its result as T.
    // base::NullReferenceException without a joiner.
    template <class T>
    T CallAndroidMethod(const std::string& method, android::JavaArgs args = {});

    bool hasJoiner() const { return static_cast<bool>(_jo); }

private:
    android::JavaObjectPtr _jo;
};

template <class T>
T JoQQGroup::CallAndroidMethod(const std::string& method, android::JavaArgs args) {
    if (!_jo) throw base::NullReferenceException("Object reference not set to an instance of an object.");
    return _jo->Call<T>(method, std::move(args));
}
