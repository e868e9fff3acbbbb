/*
 * Keeps the join settings in one process-wide struct and passes the Android key to a Java object
 * when the button is clicked. Start has to run before OnClick, as it makes that object. The iOS
 * values are stored and handed out but play no part in the join.
 */
#include "bridges/jo_qq_group.h"

#include "platform/engine/log.h"

namespace {

constexpr const char* kDefaultAndroidKey = "Tz8vQy2mHcWn5bXeKdPfG-uJ4sVaRt6L";
constexpr const char* kDefaultiOSUid = "604218937";
constexpr const char* kDefaultiOSKey = "3f9a1c7e5b2d8046a1e9c3b7d5f20864e1a7c9b3d5f7082a4c6e8b0d2f4a6c8e";

struct Settings {
    std::string androidKey = kDefaultAndroidKey;
    std::string iOSUid = kDefaultiOSUid;
    std::string iOSKey = kDefaultiOSKey;
};

Settings& S() {
    static Settings s;
    return s;
}

}  // namespace

// Returns a reference into the shared settings, so a later Set call changes what the holder sees.
const std::string& JoQQGroup::AndroidKey() { return S().androidKey; }
const std::string& JoQQGroup::iOSUid() { return S().iOSUid; }
const std::string& JoQQGroup::iOSKey() { return S().iOSKey; }
void JoQQGroup::SetAndroidKey(std::string key) { S().androidKey = std::move(key); }
void JoQQGroup::SetiOSUid(std::string uid) { S().iOSUid = std::move(uid); }
void JoQQGroup::SetiOSKey(std::string key) { S().iOSKey = std::move(key); }
void JoQQGroup::ResetForTests() { S() = Settings{}; }

void JoQQGroup::Start() { _jo = android::JavaBridge::NewObject(kJoinerClass); }

void JoQQGroup::OnClick() {
    engine::Debug::LogWarning("OnClick()");
    // One warning covers both a missing joiner and a false answer from the Java side.
    if (!JoinQQGroup()) engine::Debug::LogWarning("未安装手Q或者版本不支持！");
}

bool JoQQGroup::JoinQQGroup() {
    // No joiner (another platform, a refused construction): QQ cannot be asked.
    if (!_jo) return false;
    // The key is read at the click, so a changed setting applies without making a new joiner.
    return CallAndroidMethod<bool>("joinQQGroup", {AndroidKey()});
}
