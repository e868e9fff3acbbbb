#pragma once
// The bridge to Android classes, as a stand-in: classes are registered by
// name (a constructor, methods with or without a result, static fields) and
// every construction, call and static read is recorded, so tests and the host
// script the Java side and read back what the system asked of it.
//
// Lifetimes: the class table and the record are process-wide, main thread
// only, and emptied by JavaBridge::ResetForTests(). A JavaObject keeps its
// class definition alive (shared), so an object outlives a reset safely; its
// calls after a reset still run its old class's methods.
//
// Failures: making an object or reading a static field on a platform other
// than Android throws base::InvalidOperationException (there is no Java VM);
// an unknown class, method or field, or a result of the wrong type, throws
// android::JavaException. A constructor or method defined by a test may throw
// too; the error reaches the caller unchanged.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace android {

class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>;

// What crosses the bridge: nothing (void, null), bool, int, double, text or an object.
using JavaValue = std::variant<std::monostate, bool, int, double, std::string, JavaObjectPtr>;
using JavaArgs = std::vector<JavaValue>;

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One recorded request. `member` is "<init>" for a construction, the field's
// name for a static read, otherwise the method's name.
struct JavaCall {
    enum class Kind { Construct, Call, GetStatic };
    Kind kind = Kind::Call;
    std::string className;
    std::string member;
    JavaArgs args;
};

struct JavaClassDef {
    using Method = std::function<JavaValue(JavaObject& self, const JavaArgs& args)>;
    std::string name;
    // Runs on construction; may throw to refuse it. Empty: any arguments are taken.
    std::function<void(JavaObject& self, const JavaArgs& args)> constructor;
    std::map<std::string, Method> methods;
    std::map<std::string, JavaValue> staticFields;
};

class JavaObject {
public:
    JavaObject(std::shared_ptr<const JavaClassDef> def) : def_(std::move(def)) {}
    const std::string& className() const { return def_->name; }

    // Calls `method` and returns its result (monostate for a void method).
    JavaValue Call(const std::string& method, JavaArgs args = {});
    // Calls `method` and converts its result to T (JavaException on a mismatch).
    template <class T>
    T Call(const std::string& method, JavaArgs args = {});

private:
    std::shared_ptr<const JavaClassDef> def_;
};

struct JavaBridge {
    // Registers (or replaces) a class; returns the definition to fill in.
    static JavaClassDef& RegisterClass(const std::string& name);
    static bool HasClass(const std::string& name);

    // new `className`(args...); see the failure list above.
    static JavaObjectPtr NewObject(const std::string& className, JavaArgs args = {});
    // An object the Java side already holds (an activity, say), for a static
    // field: nothing is constructed or recorded, on any platform.
    static JavaObjectPtr ExistingObject(const std::string& className);
    // The static field `field` of `className`.
    static JavaValue GetStatic(const std::string& className, const std::string& field);

    static const std::vector<JavaCall>& calls();
    static void ClearCalls();
    static void ResetForTests();
};

template <class T>
T JavaObject::Call(const std::string& method, JavaArgs args) {
    JavaValue v = Call(method, std::move(args));
    if (auto* p = std::get_if<T>(&v)) return *p;
    throw JavaException("java.lang.ClassCastException: " + className() + "." + method + " returned another type");
}

}  // namespace android
