/*
 * Maps each C++ type to a ValueOf specialization chosen at compile time, so that callers convert
 * arguments and results through one interface. Types fall into two groups: bound objects, which
 * travel as handles, and plain data, which is copied into the Value. Containers, optionals and
 * enums delegate to the ValueOf of their inner type, so checks and errors apply at each level.
 * Match only scores a value and From does the real conversion, which can still throw after a
 * non-zero score, for example on a number out of range.
 */
#pragma once
// ValueOf<T>: conversions between C++ types and script::Value, used by the
// reflection path of bound members and by ScriptFunction's typed calls.
//   To(x)    -> Value
//   From(v)  -> T (throws base::InvalidCastException when v does not fit)
//   Match(v) -> 0 no, 1..3 how well v fits T (overload choice)
// No Lua headers here.
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/math.h"
#include "platform/script/registry.h"
#include "platform/script/value.h"

namespace script {

namespace detail {
[[noreturn]] void ThrowCast(const Value& v, const char* to);
[[noreturn]] void ThrowNotShared(const ObjectHandle& h);
// Whole-number conversion without undefined behaviour: NaN, infinities and
// out-of-range values throw; a fraction is cut toward zero.
template <class I>
I DoubleToInt(double d) {
    // Tested first because every comparison with NaN is false: the range check below would let it
    // through to a cast that is undefined.
    if (!std::isfinite(d)) throw base::OverflowException("Value was either too large or too small for an integer.");
    // Cutting before the range check lets 255.9 fit a uint8_t as 255, and -0.5 fit an unsigned
    // type as 0.
    double t = std::trunc(d);
    // The upper bound is exclusive because a power of two is exact in a double, while INT64_MAX is
    // not and would round up to 2^63, letting that value pass.
    const double hi = std::ldexp(1.0, std::numeric_limits<I>::digits);  // 2^31 for int32_t, 2^32 for uint32_t
    const double lo = std::is_signed_v<I> ? -hi : 0.0;
    if (t < lo || t >= hi)
        throw base::OverflowException("Value was either too large or too small for an integer.");
    return static_cast<I>(t);
}
// Float from double: out of float range gives the infinity of that sign.
inline float DoubleToFloat(double d) {
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    // Casting a double beyond float's range is undefined in C++, so such values never reach the
    // cast: 1e300 gives infinity.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}
// Integer kinds are compared as integers, without a detour through double, so 64-bit values keep
// all their digits.
template <class I>
I ValueToInt(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Int:
        case Value::Kind::Long: {
            int64_t x = v.ToInt64();
            if constexpr (std::is_signed_v<I>) {
                if (x < std::numeric_limits<I>::min() || x > std::numeric_limits<I>::max())
                    throw base::OverflowException("Value was either too large or too small for an integer.");
            } else {
                // The sign is tested before the cast; otherwise -1 would become the largest
                // uint64_t and pass as valid for that type.
                if (x < 0 || static_cast<uint64_t>(x) > std::numeric_limits<I>::max())
                    throw base::OverflowException("Value was either too large or too small for an integer.");
            }
            return static_cast<I>(x);
        }
        case Value::Kind::ULong: {
            uint64_t x = v.ToUInt64();
            if (x > static_cast<uint64_t>(std::numeric_limits<I>::max()))
                throw base::OverflowException("Value was either too large or too small for an integer.");
            return static_cast<I>(x);
        }
        case Value::Kind::Float:
        case Value::Kind::Double: return DoubleToInt<I>(v.ToDouble());
        default: ThrowCast(v, "integer");
    }
}
}  // namespace detail

// Primary: a bound class taken by value (copied).
template <class T, class = void>
struct ValueOf {
    // True in the specializations that carry objects by handle, false in those that carry plain
    // data.
    static constexpr bool kBound = true;
    static constexpr bool kClass = true;  // a bound class proper (not a pointer, Ref or shared_ptr)
    // The handle owns a fresh copy, so later changes made through it do not reach x.
    static Value To(const T& x) { return Value(MakeHandle(std::make_shared<T>(x))); }
    static T From(const Value& v) {
        // As gives nullptr for another class and for a destroyed object alike. Both fall through
        // to the throw, because a by-value result has no null form.
        if (v.kind() == Value::Kind::Object)
            if (T* p = v.AsObject().template As<T>()) return *p;
        detail::ThrowCast(v, typeid(T).name());
    }
    static int Match(const Value& v) {
        return v.kind() == Value::Kind::Object && v.AsObject().template As<T>() ? 3 : 0;
    }
};

namespace detail {
// A bound class proper: taken and returned by reference or pointer as an object.
template <class D>
constexpr bool IsBoundClass() {
    // Specializations without kClass, such as those for pointers, numbers and strings, give false
    // instead of failing to compile. Only the primary template declares it.
    if constexpr (requires { ValueOf<D>::kClass; }) return ValueOf<D>::kClass;
    else return false;
}
}  // namespace detail

// A plain (non-engine) object's pointer has no owner: To refuses it.
template <class T>
struct ValueOf<T*, std::enable_if_t<std::is_class_v<T>>> {
    static constexpr bool kBound = true;
    static Value To(T* p) { return p ? Value(MakeHandle(p)) : Value(); }
    // Used for an object reached through another one: the parent's handle is passed on to
    // MakeHandle along with the pointer.
    static Value To(T* p, const ObjectHandle* parent) { return p ? Value(MakeHandle(p, parent)) : Value(); }
    static T* From(const Value& v) {
        if (v.IsNil()) return nullptr;
        if (v.kind() == Value::Kind::Object) {
            // The order matters: As also returns nullptr for a dead object, so liveness is asked
            // only after it fails. A live object of another class throws, a dead one becomes
            // nullptr.
            if (T* p = v.AsObject().template As<T>()) return p;
            if (!v.AsObject().IsAlive()) return nullptr;  // destroyed equals null
        }
        detail::ThrowCast(v, typeid(T).name());
    }
    static int Match(const Value& v) {
        // Nil fits any pointer, but scores below an object of the right class.
        if (v.IsNil()) return 2;
        return v.kind() == Value::Kind::Object && v.AsObject().template As<T>() ? 3 : 0;
    }
};

template <class T>
struct ValueOf<std::shared_ptr<T>> {
    static constexpr bool kBound = true;
    static Value To(const std::shared_ptr<T>& p) { return p ? Value(MakeHandle(p)) : Value(); }
    // Only an object the scripts hold an owner of can be shared.
    static std::shared_ptr<T> From(const Value& v) {
        // Nil and destroyed objects become an empty pointer here, before ownership is looked at.
        // Passing this line also means v holds an object, so the AsObject calls below cannot
        // throw.
        T* p = ValueOf<T*>::From(v);
        if (!p) return nullptr;
        if (!v.AsObject().owner) detail::ThrowNotShared(v.AsObject());
        // The aliasing constructor shares the owner's reference count while pointing at p. The two
        // addresses may differ, as with a base class or an object inside its owner, and the whole
        // owner stays alive as long as the result does.
        return std::shared_ptr<T>(v.AsObject().owner, p);
    }
    static int Match(const Value& v) { return ValueOf<T*>::Match(v); }
};

template <class T>
struct ValueOf<engine::Ref<T>> {
    static constexpr bool kBound = true;
    static Value To(const engine::Ref<T>& r) { return ValueOf<T*>::To(r.get()); }
    // Goes through the raw pointer form, so nil and destroyed objects arrive as a Ref built from
    // nullptr.
    static engine::Ref<T> From(const Value& v) { return engine::Ref<T>(ValueOf<T*>::From(v)); }
    static int Match(const Value& v) { return ValueOf<T*>::Match(v); }
};

template <>
struct ValueOf<Value> {
    static constexpr bool kBound = false;
    static Value To(const Value& v) { return v; }
    static Value From(const Value& v) { return v; }
    // The lowest score that still fits, for every kind including nil, so a parameter of a specific
    // type can rank above this one.
    static int Match(const Value&) { return 1; }
};

template <>
struct ValueOf<bool> {
    static constexpr bool kBound = false;
    static Value To(bool b) { return Value(b); }
    // There is no truthiness: nil, 0 and an empty string all throw instead of counting as false.
    static bool From(const Value& v) {
        if (v.kind() == Value::Kind::Bool) return v.AsBool();
        detail::ThrowCast(v, "bool");
    }
    static int Match(const Value& v) { return v.kind() == Value::Kind::Bool ? 3 : 0; }
};

template <class T>
struct ValueOf<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kBound = false;
    static Value To(T x) { return Value(x); }
    static T From(const Value& v) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!v.IsNumber()) detail::ThrowCast(v, "number");
            // Floating targets saturate where integer targets throw: 1e300 becomes infinity for a
            // float parameter and an overflow error for an int one.
            if constexpr (std::is_same_v<T, float>) return detail::DoubleToFloat(v.ToDouble());
            else return static_cast<T>(v.ToDouble());
        } else {
            return detail::ValueToInt<T>(v);
        }
    }
    static int Match(const Value& v) {
        if (!v.IsNumber()) return 0;
        bool integral = v.IsIntegral();
        if constexpr (std::is_floating_point_v<T>) {
            bool single = v.kind() == Value::Kind::Float;
            // A matching width scores 3 and any other number 2. A Double scores 3 for double and 2
            // for float; an Int scores 2 for both, below the 3 it gets from an integer parameter.
            return (std::is_same_v<T, float> == single && !integral) ? 3 : 2;
        } else {
            // A floating value scores only 1 even when it is whole, since the conversion may cut a
            // fraction. So 5.0 ranks a double parameter (3) above an int one (1).
            return integral ? 3 : 1;
        }
    }
};

template <class E>
struct ValueOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static constexpr bool kBound = false;
    static Value To(E e) { return Value(static_cast<U>(e)); }
    // The range is checked against the underlying type, not against the declared enumerators, so a
    // number that names none of them passes.
    static E From(const Value& v) { return static_cast<E>(ValueOf<U>::From(v)); }
    static int Match(const Value& v) { return v.IsNumber() ? 3 : 0; }
};

template <>
struct ValueOf<std::string> {
    static constexpr bool kBound = false;
    static Value To(std::string s) { return Value(std::move(s)); }
    static std::string From(const Value& v) {
        // Nil reads as empty text, but numbers are not turned into text; they throw.
        if (v.IsNil()) return {};
        if (v.kind() == Value::Kind::String) return v.AsString();
        detail::ThrowCast(v, "string");
    }
    static int Match(const Value& v) { return v.kind() == Value::Kind::String ? 3 : v.IsNil() ? 1 : 0; }
};
template <>
struct ValueOf<std::string_view> {
    static constexpr bool kBound = false;
    static Value To(std::string_view s) { return Value(std::string(s)); }
    // The view lives as long as the Value.
    static std::string_view From(const Value& v) {
        if (v.IsNil()) return {};
        if (v.kind() == Value::Kind::String) return v.AsString();
        detail::ThrowCast(v, "string");
    }
    static int Match(const Value& v) { return ValueOf<std::string>::Match(v); }
};
template <>
struct ValueOf<const char*> {
    static constexpr bool kBound = false;
    // A null pointer becomes nil here, whereas constructing a Value directly from one gives an
    // empty string.
    static Value To(const char* s) { return s ? Value(s) : Value(); }
    static const char* From(const Value& v) {
        if (v.IsNil()) return nullptr;
        // The pointer belongs to the string inside v and is valid only while that Value is
        // unchanged. A reader that stops at the first NUL sees only part of a string that contains
        // one.
        if (v.kind() == Value::Kind::String) return v.AsString().c_str();
        detail::ThrowCast(v, "string");
    }
    static int Match(const Value& v) { return ValueOf<std::string>::Match(v); }
};
template <size_t N>
struct ValueOf<char[N]> {
    static constexpr bool kBound = false;
    // Covers string literals and has no From, because an array cannot be returned by value.
    static Value To(const char* s) { return Value(s); }
};

// Bytes travel as strings (they may hold NULs); an array of numbers is accepted too.
template <>
struct ValueOf<std::vector<uint8_t>> {
    static constexpr bool kBound = false;
    // Built from the iterator range rather than from a C string, so zero bytes do not end the
    // data.
    static Value To(const std::vector<uint8_t>& b) { return Value(std::string(b.begin(), b.end())); }
    static std::vector<uint8_t> From(const Value& v) {
        if (v.IsNil()) return {};
        if (v.kind() == Value::Kind::String) return std::vector<uint8_t>(v.AsString().begin(), v.AsString().end());
        if (v.kind() == Value::Kind::Array) {
            std::vector<uint8_t> out;
            // Each element must fit a byte: 256 and -1 throw, while 3.7 is cut to 3.
            for (const Value& e : v.AsArray()) out.push_back(detail::ValueToInt<uint8_t>(e));
            return out;
        }
        detail::ThrowCast(v, "bytes");
    }
    static int Match(const Value& v) {
        return v.kind() == Value::Kind::String || v.kind() == Value::Kind::Array ? 3 : v.IsNil() ? 1 : 0;
    }
};

template <class T>
struct ValueOf<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static constexpr bool kBound = false;
    static Value To(const std::vector<T>& xs) {
        Value::Array a;
        a.reserve(xs.size());
        for (const auto& x : xs) a.push_back(ValueOf<T>::To(x));
        return Value(std::move(a));
    }
    static std::vector<T> From(const Value& v) {
        if (v.IsNil()) return {};
        if (v.kind() != Value::Kind::Array) {
            // An empty container does not show whether a list or a map was meant, so an empty map
            // passes as an empty vector. A map with entries throws.
            if (v.kind() == Value::Kind::Map && v.AsMap().empty()) return {};
            detail::ThrowCast(v, "array");
        }
        std::vector<T> out;
        out.reserve(v.AsArray().size());
        // One element that does not convert makes the whole conversion throw; no partial vector is
        // returned.
        for (const Value& e : v.AsArray()) out.push_back(ValueOf<T>::From(e));
        return out;
    }
    // Looks at the container's kind only, so an array of strings also scores 3 for a vector of
    // numbers and fails later in From.
    static int Match(const Value& v) { return v.kind() == Value::Kind::Array ? 3 : v.IsNil() ? 1 : 0; }
};

// Shared by the ordered and unordered maps below. Only the mapped type is converted; keys are
// strings on both sides.
template <class M>
struct MapValueOf {
    using V = typename M::mapped_type;
    static constexpr bool kBound = false;
    static Value To(const M& m) {
        Value::Map out;
        for (const auto& [k, x] : m) out.emplace(k, ValueOf<V>::To(x));
        return Value(std::move(out));
    }
    static M From(const Value& v) {
        M out;
        if (v.IsNil()) return out;
        // The counterpart of the rule for vectors: an empty array is taken as an empty map, and
        // one with elements throws.
        if (v.kind() == Value::Kind::Array && v.AsArray().empty()) return out;
        if (v.kind() != Value::Kind::Map) detail::ThrowCast(v, "map");
        for (const auto& [k, x] : v.AsMap()) out.emplace(k, ValueOf<V>::From(x));
        return out;
    }
    static int Match(const Value& v) { return v.kind() == Value::Kind::Map ? 3 : v.IsNil() ? 1 : 0; }
};
template <class V>
struct ValueOf<std::map<std::string, V>> : MapValueOf<std::map<std::string, V>> {};
template <class V>
struct ValueOf<std::unordered_map<std::string, V>> : MapValueOf<std::unordered_map<std::string, V>> {};

template <class T>
struct ValueOf<std::optional<T>> {
    static constexpr bool kBound = false;
    static Value To(const std::optional<T>& o) { return o ? ValueOf<T>::To(*o) : Value(); }
    static std::optional<T> From(const Value& v) {
        // Nil is caught before the inner type sees it, so an optional string given nil is nullopt
        // and not an empty text.
        if (v.IsNil()) return std::nullopt;
        return ValueOf<T>::From(v);
    }
    // Scoring nil here keeps it usable even when the inner type, such as a number, would give it
    // 0.
    static int Match(const Value& v) { return v.IsNil() ? 2 : ValueOf<T>::Match(v); }
};

// Value types travel by value as maps of their components.
namespace detail {
float MapFloat(const Value& v, const char* key, float dflt);
bool IsMapWith(const Value& v, const char* key);
}  // namespace detail
// Declares To and From only; their definitions are in value.cpp, so a type added to the list below
// needs both there. From also takes an array of components by position, but Match scores only
// maps.
#define QORV_VALUE_TYPE(T, ...)                                                          \
    template <>                                                                          \
    struct ValueOf<T> {                                                                  \
        static constexpr bool kBound = false;                                            \
        static Value To(const T& x);                                                     \
        static T From(const Value& v);                                                   \
        static int Match(const Value& v) { return v.kind() == Value::Kind::Map ? 3 : 0; } \
    };
// These specializations must be declared before anything uses ValueOf with the types; otherwise
// the primary template would be chosen and treat them as bound classes.
QORV_VALUE_TYPE(engine::Vector2)
QORV_VALUE_TYPE(engine::Vector3)
QORV_VALUE_TYPE(engine::Vector4)
QORV_VALUE_TYPE(engine::Quaternion)
QORV_VALUE_TYPE(engine::Color)
QORV_VALUE_TYPE(engine::Rect)
#undef QORV_VALUE_TYPE

}  // namespace script
