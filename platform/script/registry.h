#pragma once
// The process-wide description of every bound class. One registration
// (script::Class<T>, see class.h) fills a ClassInfo here; from it come
//   - the Lua binding (Runtime::BindClasses makes the class tables),
//   - by-name reflection: find a class by full name, create it, read or write a
//     property or field, call a method with an argument array (Value),
//   - the scene/prefab loader: component classes are also entered into the
//     engine's class registry (factory and JSON field setters).
// No Lua headers here; subsystems use the reflection side directly.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/script/value.h"

struct lua_State;

namespace script {

// A callable: method, static method, constructor, getter or setter overload.
struct Overload {
    int arity = 0;              // script-visible arguments (output parameters take none)
    bool variadic = false;      // ends in script::Varargs: takes `arity` or more arguments
    std::shared_ptr<void> fn;   // the stored callable
    std::string signature;      // "(int, string)", for error texts
    // Lua path. Arguments start at stack index `first`; arity already checked.
    int (*matchLua)(lua_State* L, int first) = nullptr;  // 0: no match; higher: better
    // `parent` is the handle `self` came from (null for static members): what
    // the member returns by reference or pointer shares its owner.
    int (*callLua)(lua_State* L, const Overload& o, void* self, const ObjectHandle* parent, int first) = nullptr;
    // Bound-call entry for a group of this overload alone (upvalue 1: the
    // group), or nullptr; must do what callLua does, checks included.
    int (*entry)(lua_State* L) = nullptr;
    // Value path: the return value (nil for void) followed by the output parameters.
    int (*matchValues)(std::span<const Value> args) = nullptr;
    std::vector<Value> (*callValues)(const Overload& o, void* self, const ObjectHandle* parent,
                                     std::span<const Value> args) = nullptr;
};

class ClassInfo;

struct MethodGroup {
    std::string name;
    const ClassInfo* owner = nullptr;
    bool isStatic = false;
    std::vector<Overload> overloads;
    // The overload for these arguments; nullptr when none fits. One taking
    // exactly that many arguments wins over one ending in script::Varargs.
    const Overload* Pick(std::span<const Value> args) const;
    // Whether `o` takes `nargs` arguments: exactly, or as a variadic overload.
    static bool Takes(const Overload& o, int nargs, bool variadic) {
        return variadic ? o.variadic && nargs >= o.arity : !o.variadic && o.arity == nargs;
    }
    // The one overload that takes `nargs` arguments (exactly or as trailing
    // ones), chosen without looking at the types; nullptr when none or
    // several do. Answers come from a table by count, made on first use and
    // again whenever overloads were added since.
    const Overload* OnlyFor(int nargs) const {
        if (onlyBuiltFor == overloads.size() + 1 && nargs >= 0 && static_cast<size_t>(nargs) < onlyByCount.size())
            return onlyByCount[static_cast<size_t>(nargs)];
        return OnlyForSlow(nargs);
    }

    // The table of OnlyFor (internal).
    mutable std::vector<const Overload*> onlyByCount;
    mutable size_t onlyBuiltFor = 0;  // overloads.size() + 1 when built

private:
    const Overload* OnlyForSlow(int nargs) const;
};

struct PropertyInfo {
    std::string name;
    const ClassInfo* owner = nullptr;
    bool isStatic = false;
    bool isField = false;
    std::optional<Overload> get;
    std::optional<Overload> set;
};

class ClassInfo {
public:
    ClassInfo(std::string fullName, std::type_index type);

    const std::string& fullName() const { return fullName_; }  // "AppFramework.Util"
    const std::string& name() const { return shortName_; }     // "Util"
    std::type_index type() const { return type_; }
    const ClassInfo* base() const { return base_; }
    bool IsA(const ClassInfo* other) const;  // this class or derives from it
    bool isEngineObject() const { return fromObject_ != nullptr; }
    bool isEnum() const { return isEnum_; }
    bool isStaticClass() const { return !ctor_.overloads.size() && !isEngineObject(); }

    // Reflection. Instance members are looked up through the base chain.
    const MethodGroup* FindMethod(std::string_view name) const;
    const MethodGroup* FindStaticMethod(std::string_view name) const;
    const PropertyInfo* FindProperty(std::string_view name) const;  // properties and fields
    const PropertyInfo* FindStaticProperty(std::string_view name) const;
    const MethodGroup& constructors() const { return ctor_; }
    const std::vector<std::pair<std::string, Value>>& constants() const { return constants_; }
    const std::map<std::string, MethodGroup, std::less<>>& methods() const { return methods_; }
    const std::map<std::string, MethodGroup, std::less<>>& staticMethods() const { return staticMethods_; }
    const std::map<std::string, PropertyInfo, std::less<>>& properties() const { return properties_; }
    const std::map<std::string, PropertyInfo, std::less<>>& staticProperties() const { return staticProperties_; }

    // All throw base::Exception kinds on a missing member, bad arguments or a
    // dead object; the member's own exceptions pass through.
    Value Call(const ObjectHandle& self, std::string_view method, std::span<const Value> args) const;
    std::vector<Value> CallWithOutputs(const ObjectHandle& self, std::string_view method,
                                       std::span<const Value> args) const;
    Value CallStatic(std::string_view method, std::span<const Value> args) const;
    Value Get(const ObjectHandle& self, std::string_view property) const;
    void Set(const ObjectHandle& self, std::string_view property, const Value& v) const;
    Value GetStatic(std::string_view property) const;
    void SetStatic(std::string_view property, const Value& v) const;
    Value New(std::span<const Value> args) const;  // plain classes with a constructor

    // Engine objects: pointer of this class from an engine object (dynamic cast).
    void* FromObject(engine::Object* o) const { return fromObject_ ? fromObject_(o) : nullptr; }
    engine::Object* ToObject(void* p) const { return toObject_ ? toObject_(p) : nullptr; }
    void* Upcast(void* p) const { return upcast_ ? upcast_(p) : p; }

    // --- filled by script::Class<T> / script::Enum<E> ---
    void SetBase(const ClassInfo* base, void* (*upcast)(void*)) { base_ = base; upcast_ = upcast; }
    void SetEngineCasts(void* (*from)(engine::Object*), engine::Object* (*to)(void*)) {
        fromObject_ = from;
        toObject_ = to;
    }
    void SetEnum() { isEnum_ = true; }
    void AddConstant(std::string name, Value v);
    void AddConstructor(Overload o) { ctor_.overloads.push_back(std::move(o)); }
    void AddMethod(const std::string& name, Overload o, bool isStatic);
    PropertyInfo& AddProperty(const std::string& name, bool isStatic, bool isField);

private:
    std::string fullName_, shortName_;
    std::type_index type_;
    const ClassInfo* base_ = nullptr;
    void* (*upcast_)(void*) = nullptr;
    void* (*fromObject_)(engine::Object*) = nullptr;
    engine::Object* (*toObject_)(void*) = nullptr;
    bool isEnum_ = false;
    MethodGroup ctor_;
    std::vector<std::pair<std::string, Value>> constants_;
    std::map<std::string, MethodGroup, std::less<>> methods_, staticMethods_;
    std::map<std::string, PropertyInfo, std::less<>> properties_, staticProperties_;
};

class Registry {
public:
    static Registry& Global();

    // Find-or-create: registering a class again extends its entry.
    ClassInfo& Declare(std::string_view fullName, std::type_index type);
    const ClassInfo* Find(std::string_view fullName) const;
    const ClassInfo* Find(std::type_index type) const;
    const std::vector<ClassInfo*>& classes() const { return order_; }
    // Most derived registered class of an engine object (cached per C++ type).
    const ClassInfo* DynamicClassOf(engine::Object* o) const;
    // True the first time a key is asked: guards Register<Folder>Bindings().
    bool FirstTime(std::string_view key);
    // Bumped on every declaration; runtimes bind classes added after their start.
    uint64_t generation() const { return generation_; }
    void Touch() { ++generation_; }

private:
    std::vector<std::unique_ptr<ClassInfo>> owned_;
    std::vector<ClassInfo*> order_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    mutable std::unordered_map<std::type_index, const ClassInfo*> dynamicCache_;
    std::vector<std::string> once_;
    uint64_t generation_ = 0;
};

// Fast per-type lookup of the registered class (nullptr when not registered).
template <class T>
const ClassInfo*& ClassSlot() {
    static const ClassInfo* c = nullptr;
    return c;
}
template <class T>
const ClassInfo* ClassOf() {
    const ClassInfo*& c = ClassSlot<T>();
    if (!c) c = Registry::Global().Find(typeid(T));
    return c;
}

// Handle for a C++ object (nullptr gives an empty handle). Engine objects take
// their most derived registered class; plain classes must be registered.
//   MakeHandle(shared_ptr)      plain objects: the shared pointer keeps it alive
//   MakeHandle(p, parent)       a plain object reached through `parent` (a field,
//                               a reference or pointer result): it shares what
//                               keeps `parent` alive
//   MakeHandle(p)               a plain pointer from nowhere has no owner the
//                               scripts could hold: InvalidOperationException,
//                               unless it is an argument of a script call
//                               (detail::LendScope): then it is lent to the
//                               call and its handle dies when the call returns
// Engine objects need none of this: their handles test destroyed.
ObjectHandle EngineHandle(engine::Object* o, const ClassInfo* staticClass);
[[noreturn]] void ThrowNotBound(const char* typeName);
[[noreturn]] void ThrowNoOwner(const ClassInfo* cls);
// What a handle reached through `parent` keeps and checks; throws when
// `parent` (maybe null) gives nothing to hold.
void ShareOwner(ObjectHandle& h, const ObjectHandle* parent);

// Objects that live as long as the process (static storage, the class
// registry) as shared pointers owning nothing: scripts may hold them.
std::shared_ptr<void> ProcessLifetimeOwner();
template <class T>
std::shared_ptr<T> ProcessLifetime(T* p) {
    return p ? std::shared_ptr<T>(ProcessLifetimeOwner(), p) : nullptr;
}

namespace detail {
// Open while a script call converts its arguments (ScriptFunction::Call):
// plain pointers among them are lent to the call. The handles made die when
// the scope ends, after the call; a script keeping one sees a destroyed object.
class LendScope {
public:
    LendScope();
    ~LendScope();
    LendScope(const LendScope&) = delete;
    LendScope& operator=(const LendScope&) = delete;
    // The arguments are converted: nothing more is lent (handles stay valid).
    void Seal();
    // The flag of the scope lending now (null when none).
    static std::shared_ptr<const bool> Current();

private:
    std::shared_ptr<bool> alive_;  // made on the first loan
    LendScope* previous_;
    bool sealed_ = false;
};

template <class T>
ObjectHandle TypedHandle(T* p) {
    using U = std::remove_const_t<T>;
    ObjectHandle h;
    if (!p) return h;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        return EngineHandle(static_cast<engine::Object*>(const_cast<U*>(p)), ClassOf<U>());
    } else {
        h.cls = ClassOf<U>();
        if (!h.cls) ThrowNotBound(typeid(T).name());
        h.ptr = const_cast<U*>(p);
        return h;
    }
}
}  // namespace detail

template <class T>
ObjectHandle MakeHandle(T* p, const ObjectHandle* parent) {
    ObjectHandle h = detail::TypedHandle(p);
    if (p && !h.IsEngineObject()) ShareOwner(h, parent);
    return h;
}
template <class T>
ObjectHandle MakeHandle(T* p) {
    return MakeHandle(p, nullptr);
}
template <class T>
ObjectHandle MakeHandle(std::shared_ptr<T> p) {
    ObjectHandle h = detail::TypedHandle(p.get());
    if (p && !h.IsEngineObject()) h.owner = std::shared_ptr<void>(p, const_cast<std::remove_const_t<T>*>(p.get()));
    return h;
}

template <class T>
T* ObjectHandle::As() const {
    const ClassInfo* c = ClassOf<std::remove_const_t<T>>();
    if (!c) {
        if constexpr (std::is_base_of_v<engine::Object, T> && std::is_polymorphic_v<T>) {
            if (control && control->alive && object) return dynamic_cast<T*>(object);
        }
        return nullptr;
    }
    return static_cast<T*>(As(c));
}

}  // namespace script
