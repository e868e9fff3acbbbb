/*
 * Serves scripted Java classes and keeps a log of the requests made on them. One process-wide
 * State holds both the class table and the log. NewObject looks a class up and hands its
 * definition to the new object, whose Call then goes straight to that definition without using the
 * table again. A request is logged before its lookup, so one that fails with a JavaException still
 * shows in the log.
 */
#include "platform/android/java_bridge.h"

#include "platform/base/errors.h"
#include "platform/engine/application.h"

namespace android {

namespace {

struct State {
    std::map<std::string, std::shared_ptr<JavaClassDef>> classes;
    std::vector<JavaCall> calls;
};

// Built on first use, so a caller that runs during static initialisation still gets a constructed
// State.
State& S() {
    static State s;
    return s;
}

void RequireAndroid(const std::string& what) {
    if (engine::Application::platform() != engine::RuntimePlatform::Android)
        throw base::InvalidOperationException("There is no Java VM on this platform: cannot reach " + what);
}

std::shared_ptr<const JavaClassDef> Find(const std::string& name) {
    auto it = S().classes.find(name);
    if (it == S().classes.end()) throw JavaException("java.lang.ClassNotFoundException: " + name);
    return it->second;
}

}  // namespace

JavaValue JavaObject::Call(const std::string& method, JavaArgs args) {
    S().calls.push_back({JavaCall::Kind::Call, def_->name, method, args});
    auto it = def_->methods.find(method);
    if (it == def_->methods.end())
        throw JavaException("java.lang.NoSuchMethodError: " + def_->name + "." + method);
    return it->second(*this, args);
}

JavaClassDef& JavaBridge::RegisterClass(const std::string& name) {
    auto def = std::make_shared<JavaClassDef>();
    def->name = name;
    // Replacing a name swaps the pointer, not the contents: objects made earlier keep the old
    // methods, and a reference returned earlier no longer leads to the registered class.
    S().classes[name] = def;
    return *def;
}

bool JavaBridge::HasClass(const std::string& name) { return S().classes.count(name) != 0; }

JavaObjectPtr JavaBridge::NewObject(const std::string& className, JavaArgs args) {
    // Checked before the log entry is made, so a refusal off Android leaves no record.
    RequireAndroid(className);
    S().calls.push_back({JavaCall::Kind::Construct, className, "<init>", args});
    auto def = Find(className);
    auto obj = std::make_shared<JavaObject>(def);
    if (def->constructor) def->constructor(*obj, args);
    return obj;
}

JavaObjectPtr JavaBridge::ExistingObject(const std::string& className) {
    return std::make_shared<JavaObject>(Find(className));
}

JavaValue JavaBridge::GetStatic(const std::string& className, const std::string& field) {
    RequireAndroid(className + "." + field);
    S().calls.push_back({JavaCall::Kind::GetStatic, className, field, {}});
    auto def = Find(className);
    auto it = def->staticFields.find(field);
    if (it == def->staticFields.end()) throw JavaException("java.lang.NoSuchFieldError: " + className + "." + field);
    return it->second;
}

const std::vector<JavaCall>& JavaBridge::calls() { return S().calls; }
void JavaBridge::ClearCalls() { S().calls.clear(); }
void JavaBridge::ResetForTests() { S() = State{}; }

}  // namespace android
