/*
 * Turns C++ arguments and results into Lua stack values and back, choosing the conversion at
 * compile time by specialising one template on the C++ type. Bound classes go through ClassInfo
 * and object handles in detail. Numbers, strings, containers and functions are copied or wrapped
 * directly, and containers call the conversion of their element type, so nested types work without
 * code of their own. Match only inspects the type or value and scores it, while Get does the real
 * checking and throws. A value that matched can therefore still be rejected by Get.
 */
#pragma once
// Lua<T>: conversions between C++ types and the Lua stack, used by the
// bindings of class.h.
//   Match(L, i) -> 0 no, 1..3 how well the value at i fits T (overload choice)
//   Get(L, i)   -> T (throws on a bad argument; the trampoline makes it a Lua error)
//   Push(L, x)  -> pushes one value
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/script/detail.h"
#include "platform/script/value_convert.h"

namespace script {

// Primary: a bound class by value (copied in, copied out into a script-owned object).
template <class T, class = void>
struct Lua {
    // True in the specialisations that go through a ClassInfo: classes by value, pointers,
    // shared_ptr and Ref. Types converted by content set it to false.
    static constexpr bool kBound = true;
    static constexpr bool kClass = true;  // a bound class proper (not a pointer, Ref or shared_ptr)
    static int Match(lua_State* L, int i) { return detail::MatchObject(L, i, ClassOf<T>()); }
    static T Get(lua_State* L, int i) {
        // The result is dereferenced at once, so this relies on allowNil being false: a nil or
        // destroyed object must end in an exception here, not in a null pointer.
        return *static_cast<T*>(detail::ResolveArg(L, i, ClassOf<T>(), false));
    }
    // The script gets its own copy in a new shared_ptr, so what it later changes on that object
    // does not reach x. The overload below moves from a temporary instead of copying it.
    static void Push(lua_State* L, const T& x) { detail::PushHandle(L, MakeHandle(std::make_shared<T>(x))); }
    static void Push(lua_State* L, T&& x) { detail::PushHandle(L, MakeHandle(std::make_shared<T>(std::move(x)))); }
};

namespace detail {
// A bound class proper: taken and returned by reference or pointer as an object.
template <class D>
constexpr bool IsLuaClass() {
    // The requires test is needed because the specialisations do not declare kClass; naming it
    // directly would fail to compile for them instead of giving false.
    if constexpr (requires { Lua<D>::kClass; }) return Lua<D>::kClass;
    else return false;
}
}  // namespace detail

// Pointers of plain (non-engine) objects: Push refuses one without an owner;
// PushSub shares the owner of the object it was reached through.
template <class T>
struct Lua<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_const_t<T>;
    static constexpr bool kBound = true;
    // Nil scores 2, below an exact match but above the 1 that strings and tables give it, so a
    // call passing nil prefers a pointer overload to a string one.
    static int Match(lua_State* L, int i) { return lua_isnil(L, i) ? 2 : detail::MatchObject(L, i, ClassOf<U>()); }
    static T* Get(lua_State* L, int i) {
        const ClassInfo* c = ClassOf<U>();
        // Without a ClassInfo there is nothing to check the object's type against, so an unbound T
        // is reported by its type name before the argument is resolved.
        if (!c) ThrowNotBound(typeid(T).name());
        return static_cast<T*>(detail::ResolveArg(L, i, c, true));
    }
    static void Push(lua_State* L, T* p) { PushSub(L, p, nullptr); }
    static void PushSub(lua_State* L, T* p, const ObjectHandle* parent) {
        if (!p) lua_pushnil(L);
        else detail::PushHandle(L, MakeHandle(p, parent));
    }
};

// Arguments are resolved as plain pointers first, then joined to the owner stored in the object's
// handle, so C++ can keep the object alive after the call.
template <class T>
struct Lua<std::shared_ptr<T>> {
    static constexpr bool kBound = true;
    static int Match(lua_State* L, int i) { return Lua<T*>::Match(L, i); }
    // Only an object the scripts hold an owner of can be shared.
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = Lua<T*>::Get(L, i);
        if (!p) return nullptr;
        // A non-null p means the value at i is a bound object, so the box can be used without
        // another null test.
        const ObjectHandle& h = detail::ToBox(L, i)->h;
        if (!h.owner) detail::ThrowNotShared(h);
        // This shares the reference count of h.owner but points at p. The two addresses may
        // differ, and the owner's own deleter still runs when the last reference goes.
        return std::shared_ptr<T>(h.owner, p);
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) lua_pushnil(L);
        else detail::PushHandle(L, MakeHandle(p));
    }
};

// Both directions go through the raw pointer conversion, so nil or a destroyed object arrives as a
// Ref built from nullptr, and a Ref whose get() gives null reaches the script as nil.
template <class T>
struct Lua<engine::Ref<T>> {
    static constexpr bool kBound = true;
    static int Match(lua_State* L, int i) { return Lua<T*>::Match(L, i); }
    static engine::Ref<T> Get(lua_State* L, int i) { return engine::Ref<T>(Lua<T*>::Get(L, i)); }
    static void Push(lua_State* L, const engine::Ref<T>& r) { Lua<T*>::Push(L, r.get()); }
};

template <>
struct Lua<Value> {
    static constexpr bool kBound = false;
    // Accepts whatever is passed, but with the lowest score that still counts, so an overload with
    // a fitting specific type wins over a generic one.
    static int Match(lua_State*, int) { return 1; }
    static Value Get(lua_State* L, int i) { return detail::ToValue(L, i); }
    static void Push(lua_State* L, const Value& v) { detail::PushValue(L, v); }
};

template <>
struct Lua<bool> {
    static constexpr bool kBound = false;
    // Nil scores 0 here although Get reads it as false: nil does not select a bool overload, but a
    // missing or nil argument is still accepted once the overload is chosen.
    static int Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN ? 3 : 0; }
    static bool Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        // lua_toboolean alone would turn the number 0 or an empty string into true, so other types
        // are refused before it is called.
        if (t != LUA_TBOOLEAN && t != LUA_TNIL && t != LUA_TNONE) detail::ArgError(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
    static void Push(lua_State* L, bool b) { lua_pushboolean(L, b); }
};

template <class T>
struct Lua<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TNUMBER) {
            if constexpr (std::is_floating_point_v<T>) return 3;
            double d = lua_tonumber(L, i);
            // For integer types a whole number fits fully and a fraction poorly: 2.0 scores 3, 2.5
            // scores 1. Given 2.5, an overload taking a double, which scores 3, is preferred to
            // one taking an int.
            return d == std::trunc(d) ? 3 : 1;
        }
        if (t == detail::kTypeCData && std::is_integral_v<T> && sizeof(T) == 8) return 3;
        return 0;
    }
    static T Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TNUMBER) {
            double d = lua_tonumber(L, i);
            if constexpr (std::is_floating_point_v<T>) {
                if constexpr (std::is_same_v<T, float>) return detail::DoubleToFloat(d);
                else return static_cast<T>(d);
            } else {
                return detail::DoubleToInt<T>(d);
            }
        }
        if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
            int64_t s;
            uint64_t u;
            int kind;
            // The type tag covers every kind of FFI data, so GetInt64 decides whether this is
            // really a 64-bit integer. If not, control falls through to the argument error below.
            if (t == detail::kTypeCData && detail::GetInt64(L, i, s, u, kind)) {
                if constexpr (std::is_signed_v<T>) {
                    // An unsigned value above 9223372036854775807 has no int64_t equivalent;
                    // without the test 9223372036854775808 would wrap to a negative number.
                    if (kind == 2 && u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                        throw base::OverflowException("Value was either too large or too small for an Int64.");
                    return kind == 1 ? s : static_cast<int64_t>(u);
                } else {
                    // The opposite case: a signed -1 would become 18446744073709551615 if cast, so
                    // negative values throw. A signed 5 passes and is returned as 5.
                    if (kind == 1 && s < 0)
                        throw base::OverflowException("Value was either too large or too small for a UInt64.");
                    return kind == 2 ? u : static_cast<uint64_t>(s);
                }
            }
        }
        detail::ArgError(L, i, "number");
    }
    static void Push(lua_State* L, T x) {
        // A Lua number is a double and cannot hold every 64-bit integer: 9007199254740993 would
        // round to 9007199254740992. Integers of 32 bits or fewer fit exactly and are pushed as
        // plain numbers.
        if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
            if constexpr (std::is_signed_v<T>) detail::PushInt64(L, x);
            else detail::PushUInt64(L, x);
        } else {
            lua_pushnumber(L, static_cast<lua_Number>(x));
        }
    }
};

// Enums travel as their underlying integer. Get does not check that the number belongs to a named
// enumerator, so code taking an enum from a script must cope with other values.
template <class E>
struct Lua<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return Lua<U>::Match(L, i); }
    static E Get(lua_State* L, int i) { return static_cast<E>(Lua<U>::Get(L, i)); }
    static void Push(lua_State* L, E e) { Lua<U>::Push(L, static_cast<U>(e)); }
};

template <>
struct Lua<std::string_view> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        // Numbers and nil are accepted but score 1, so passing 5 to a function overloaded on
        // string and double picks the double, which scores 3.
        return t == LUA_TSTRING ? 3 : (t == LUA_TNUMBER || t == LUA_TNIL) ? 1 : 0;
    }
    // The view stays valid while the argument is on the stack (the call).
    static std::string_view Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TSTRING && t != LUA_TNUMBER) detail::ArgError(L, i, "string");
        size_t n = 0;
        // For a number, lua_tolstring replaces the stack slot itself with the string. The view
        // then points at that new string, which is why it depends on the slot staying on the
        // stack.
        const char* s = lua_tolstring(L, i, &n);
        return std::string_view(s, n);
    }
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
};
template <>
struct Lua<std::string> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return Lua<std::string_view>::Match(L, i); }
    // Copies the characters, so unlike the view the result can outlive the call. Nil and a missing
    // argument become an empty string, the same as passing "".
    static std::string Get(lua_State* L, int i) { return std::string(Lua<std::string_view>::Get(L, i)); }
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
};
template <>
struct Lua<const char*> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return Lua<std::string_view>::Match(L, i); }
    static const char* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        // Called for its type check alone; the view is dropped. Nil was handled above so that it
        // stays distinct from an empty string, which the view conversion does not do.
        Lua<std::string_view>::Get(L, i);
        return lua_tostring(L, i);
    }
    static void Push(lua_State* L, const char* s) {
        if (s) lua_pushstring(L, s);
        else lua_pushnil(L);
    }
};

// Bytes as Lua strings (NULs kept); a table of numbers is accepted too.
template <>
struct Lua<std::vector<uint8_t>> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        return (t == LUA_TSTRING || t == LUA_TTABLE) ? 3 : t == LUA_TNIL ? 1 : 0;
    }
    static std::vector<uint8_t> Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t == LUA_TSTRING) {
            size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n);
        }
        if (t != LUA_TTABLE) detail::ArgError(L, i, "bytes");
        // The length comes from lua_objlen, and every slot up to it must hold a number: a nil or a
        // string among them makes the element conversion throw.
        std::vector<uint8_t> out(lua_objlen(L, i));
        for (size_t k = 0; k < out.size(); ++k) {
            lua_rawgeti(L, i, static_cast<int>(k + 1));
            out[k] = Lua<uint8_t>::Get(L, -1);
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<uint8_t>& b) {
        lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
    }
};

template <class T>
struct Lua<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return lua_istable(L, i) ? 3 : lua_isnil(L, i) ? 1 : 0; }
    static std::vector<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_istable(L, i)) detail::ArgError(L, i, "table");
        // Makes a relative index absolute so that it keeps naming the table whatever is pushed
        // later: with 5 values on the stack, -1 becomes 5.
        if (i < 0) i = lua_gettop(L) + i + 1;
        std::vector<T> out;
        size_t n = lua_objlen(L, i);
        out.reserve(n);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, static_cast<int>(k));
            // A nil inside the counted length goes through the element type's own rule: a vector
            // of strings gets an empty string, a vector of numbers throws.
            out.push_back(Lua<T>::Get(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<T>& xs) {
        lua_createtable(L, static_cast<int>(xs.size()), 0);
        for (size_t k = 0; k < xs.size(); ++k) {
            Lua<T>::Push(L, xs[k]);
            // Lua arrays start at 1, so element 0 goes to slot 1. An element pushed as nil, such
            // as an empty optional, leaves its slot unset, and the length the script sees may then
            // differ from xs.size().
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
};

// Shared by the ordered and unordered string-keyed maps below; M needs mapped_type, emplace, size
// and iteration over key and value pairs.
template <class M>
struct LuaMap {
    using V = typename M::mapped_type;
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return lua_istable(L, i) ? 3 : lua_isnil(L, i) ? 1 : 0; }
    static M Get(lua_State* L, int i) {
        M out;
        if (lua_isnoneornil(L, i)) return out;
        if (!lua_istable(L, i)) detail::ArgError(L, i, "table");
        // Must happen before the nil start key is pushed: a relative -1 would then name that key
        // instead of the table, and lua_next would be given the wrong value.
        if (i < 0) i = lua_gettop(L) + i + 1;
        lua_pushnil(L);
        while (lua_next(L, i)) {
            // Entries with other key types are skipped. The test also protects the loop:
            // lua_tolstring would change a numeric key into a string in place, and lua_next could
            // not continue from it.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t n = 0;
                const char* k = lua_tolstring(L, -2, &n);
                out.emplace(std::string(k, n), Lua<V>::Get(L, lua_gettop(L)));
            }
            // Removes the value but leaves the key, which lua_next needs to find the following
            // entry. When the table is exhausted, lua_next pops the key itself and the stack is
            // back to its starting height.
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const M& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, x] : m) {
            lua_pushlstring(L, k.data(), k.size());
            Lua<V>::Push(L, x);
            // The table sits at -3, below the key and the value, and both are popped here. A value
            // pushed as nil leaves no entry for its key.
            lua_rawset(L, -3);
        }
    }
};
template <class V>
struct Lua<std::map<std::string, V>> : LuaMap<std::map<std::string, V>> {};
template <class V>
struct Lua<std::unordered_map<std::string, V>> : LuaMap<std::unordered_map<std::string, V>> {};

template <class T>
struct Lua<std::optional<T>> {
    static constexpr bool kBound = false;
    // Nil is answered here without asking T, so an optional number accepts nil with score 2 even
    // though a plain number gives it 0.
    static int Match(lua_State* L, int i) { return lua_isnil(L, i) ? 2 : Lua<T>::Match(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Lua<T>::Get(L, i);
    }
    static void Push(lua_State* L, const std::optional<T>& o) {
        if (o) Lua<T>::Push(L, *o);
        else lua_pushnil(L);
    }
};

// Nil is a good match as well as a function, so callbacks can be left out; ToFunction turns it
// into a null function and PushFunction turns that back into nil.
template <>
struct Lua<ScriptFunction> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TFUNCTION ? 3 : t == LUA_TNIL ? 2 : 0;
    }
    static ScriptFunction Get(lua_State* L, int i) { return detail::ToFunction(L, i); }
    static void Push(lua_State* L, const ScriptFunction& f) { detail::PushFunction(L, f); }
};

// Scored like a ScriptFunction, so the signature plays no part in overload choice: two overloads
// differing only in their std::function parameters get equal scores.
template <class R, class... A>
struct Lua<std::function<R(A...)>> {
    static constexpr bool kBound = false;
    static int Match(lua_State* L, int i) { return Lua<ScriptFunction>::Match(L, i); }
    static std::function<R(A...)> Get(lua_State* L, int i) { return MakeDelegate<R, A...>(detail::ToFunction(L, i)); }
    static void Push(lua_State* L, const std::function<R(A...)>& f) {
        // An empty std::function becomes nil here, so ScriptFormOf is asked only about one that
        // can be called.
        if (f) Lua<ScriptFunction>::Push(L, *ScriptFormOf(f));
        else lua_pushnil(L);
    }
};

// Value types: tables carrying the base scripts' metatables (Vector3.New(...)).
#define QORV_LUA_VALUE_TYPE(T, VT, N, ...)                                             \
    template <>                                                                        \
    struct Lua<T> {                                                                    \
        static constexpr bool kBound = false;                                          \
        static constexpr const char* kKeys[N] = {__VA_ARGS__};                         \
        static int Match(lua_State* L, int i) { return lua_istable(L, i) ? 3 : 0; }    \
        static T Get(lua_State* L, int i) {                                            \
            float c[N];                                                                \
            if (!detail::GetValueType(L, i, kKeys, c, N)) detail::ArgError(L, i, #T);  \
            return FromComponents(c);                                                  \
        }                                                                              \
        static void Push(lua_State* L, const T& v);                                    \
        static T FromComponents(const float* c);                                       \
    };
// Each line ties a C++ type to its field names, whose order is also the order of the floats given
// to FromComponents: for Vector3, c[0] is x, c[1] is y and c[2] is z. The count must equal the
// number of names, since it sizes both arrays. Match gives 3 to every table, so it cannot tell
// these types apart; GetValueType decides in Get, and its failure is reported under the C++ type
// name.
QORV_LUA_VALUE_TYPE(engine::Vector2, detail::kVector2, 2, "x", "y")
QORV_LUA_VALUE_TYPE(engine::Vector3, detail::kVector3, 3, "x", "y", "z")
QORV_LUA_VALUE_TYPE(engine::Vector4, detail::kVector4, 4, "x", "y", "z", "w")
QORV_LUA_VALUE_TYPE(engine::Quaternion, detail::kQuaternion, 4, "x", "y", "z", "w")
QORV_LUA_VALUE_TYPE(engine::Color, detail::kColor, 4, "r", "g", "b", "a")
QORV_LUA_VALUE_TYPE(engine::Rect, detail::kRect, 4, "x", "y", "width", "height")
#undef QORV_LUA_VALUE_TYPE

}  // namespace script
