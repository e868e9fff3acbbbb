/*
 * Fetches the current Android activity in Init and later asks it to start listening; Init has to
 * succeed first.
 */
#include "bridges/xun_fei_test_maneger.h"

#include "platform/base/errors.h"

void XunFeiTestManeger::Init() {
    android::JavaValue v = android::JavaBridge::GetStatic(kPlayerClass, "currentActivity");
    // Null when the variant holds another type; jo then keeps its former value.
    auto* activity = std::get_if<android::JavaObjectPtr>(&v);
    if (!activity) throw android::JavaException(std::string(kPlayerClass) + ".currentActivity is not an object");
    jo = *activity;
}

void XunFeiTestManeger::StartListener() {
    if (!jo) throw base::NullReferenceException("Object reference not set to an instance of an object.");
    jo->Call("startSpeechListener");
}

void XunFeiTestManeger::Result(const std::string&) {}
