#pragma once
// Values crossing between C++ and scripts without a Lua stack: argument arrays
// of script calls, results of script calls, and the by-name reflection of
// bound classes. No Lua headers here, so any folder may use it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/object.h"

namespace script {

class ClassInfo;
class ScriptFunction;
namespace detail {
struct FunctionRef;
}

// Deepest nesting of arrays and maps converted between scripts, JSON and
// values; deeper data is refused rather than recursed into.
inline constexpr int kMaxValueDepth = 32;

// A C++ object as the binding holds it: typed pointer plus what keeps it
// alive (plain objects) or tells that it died (engine objects).
struct ObjectHandle {
    const ClassInfo* cls = nullptr;  // the class `ptr` is typed as
    void* ptr = nullptr;
    // Plain objects: what keeps them alive (their own shared pointer, or the
    // owner of the object they were reached through).
    std::shared_ptr<void> owner;
    std::shared_ptr<engine::detail::ObjectControl> control;  // engine objects only
    engine::Object* object = nullptr;                         // engine objects only
    // Plain objects inside an engine object: they die with it.
    std::shared_ptr<engine::detail::ObjectControl> within;
    // Plain objects lent to a script call as arguments: dead once it returns.
    std::shared_ptr<const bool> lent;

    bool IsEngineObject() const { return control != nullptr; }
    // Plain objects are alive while held (and their engine object lives, or
    // the call they were lent to runs); engine objects until destroyed.
    bool IsAlive() const {
        return ptr && (!control || control->alive) && (!within || within->alive) && (!lent || *lent);
    }
    // The pointer typed as `target` (base chain, or a dynamic cast for engine
    // objects); nullptr when the object is not one, or is destroyed.
    void* As(const ClassInfo* target) const;
    template <class T>
    T* As() const;  // defined in registry.h
    // Same object.
    bool operator==(const ObjectHandle& o) const {
        return (control || o.control) ? control == o.control : ptr == o.ptr;
    }
};

class Value {
public:
    enum class Kind { Nil, Bool, Int, Long, ULong, Float, Double, String, Object, Function, Array, Map };
    using Array = std::vector<Value>;
    using Map = std::map<std::string, Value>;

    // User-provided: `Value{}` would otherwise zero the whole variant first.
    Value() noexcept {}
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) {
        if constexpr (std::is_signed_v<I> && sizeof(I) <= 4) v_ = static_cast<int32_t>(i);
        else if constexpr (!std::is_signed_v<I> && sizeof(I) < 4) v_ = static_cast<int32_t>(i);
        else if constexpr (std::is_signed_v<I> || sizeof(I) <= 4) v_ = static_cast<int64_t>(i);
        else v_ = static_cast<uint64_t>(i);
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    Value(E e) : Value(static_cast<std::underlying_type_t<E>>(e)) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(ObjectHandle o) : v_(std::move(o)) {}
    Value(const ScriptFunction& f);
    Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    Value(Map m) : v_(std::make_shared<Map>(std::move(m))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNil() const { return kind() == Kind::Nil; }
    bool IsNumber() const { return kind() >= Kind::Int && kind() <= Kind::Double; }
    bool IsIntegral() const { return kind() >= Kind::Int && kind() <= Kind::ULong; }

    bool AsBool() const;               // Bool only
    double ToDouble() const {          // any number
        // Script numbers come as doubles: that case needs no call.
        if (const double* d = std::get_if<double>(&v_)) return *d;
        return ToDoubleOther();
    }
    int64_t ToInt64() const;           // integral kinds (and whole doubles) in range, else InvalidCastException
    uint64_t ToUInt64() const;
    const std::string& AsString() const;  // String only
    const ObjectHandle& AsObject() const;
    ScriptFunction AsFunction() const;
    const Array& AsArray() const;
    const Map& AsMap() const;

    // Text form as the system prints values: "True"/"False", shortest round-trip
    // numbers, the text itself, "null" for nil, the object's own text.
    std::string ToString() const;

    // Same kind and content (objects by identity, functions by reference).
    bool operator==(const Value& o) const;

private:
    friend class ScriptFunction;
    double ToDoubleOther() const;
    using FunRef = std::shared_ptr<detail::FunctionRef>;
    std::variant<std::monostate, bool, int32_t, int64_t, uint64_t, float, double, std::string, ObjectHandle,
                 FunRef, std::shared_ptr<Array>, std::shared_ptr<Map>>
        v_;
};

// The trailing script arguments of a bound member, as many as the caller
// gives (explicit nils kept): `Util.CallMethod("Game", "F", 1, 2)` fills
// `values` with 1 and 2. A parameter of this type comes last.
struct Varargs {
    std::vector<Value> values;
};

}  // namespace script
