/*
 * Reads the variant inside a Value back as C++ types, prints and compares values, and converts
 * them to and from JSON and the engine's small math types. The accessors check the stored kind and
 * throw on a mismatch; only numbers convert between kinds, with range checks on integer results.
 * Math types come in through Components and go out through ToMap, both driven by the same key
 * lists, so the two directions agree on names. The JSON walkers recurse with a depth count and
 * refuse containers nested past kMaxValueDepth.
 */
#include "platform/script/value.h"

#include <cmath>

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/script/registry.h"
#include "platform/script/script_function.h"
#include "platform/script/value_convert.h"
#include "platform/script/value_json.h"

namespace script {

namespace {
const char* KindName(Value::Kind k) {
    // Indexed by the numeric value of Kind, which is itself the variant's index. The enum, the
    // variant's alternatives and this table must therefore keep the same order; a new kind goes
    // into all three at the same position.
    static const char* names[] = {"nil",    "bool",   "int",    "long",     "ulong", "float",
                                  "double", "string", "object", "function", "array", "map"};
    return names[static_cast<int>(k)];
}
[[noreturn]] void Wrong(const Value& v, const char* want) {
    throw base::InvalidCastException(std::string("Cannot use a ") + KindName(v.kind()) + " value as " + want + ".");
}
}  // namespace

Value::Value(const ScriptFunction& f) {
    // An empty function reference leaves the variant in its first state, so the Value is nil
    // rather than a function that holds nothing.
    if (f.handle()) v_ = f.handle();
}

bool Value::AsBool() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    Wrong(*this, "bool");
}
double Value::ToDoubleOther() const {
    switch (kind()) {
        case Kind::Int: return std::get<int32_t>(v_);
        // A double holds whole numbers exactly only up to 2^53, so larger 64-bit values may be
        // rounded here. Callers that need every digit use ToInt64 or ToUInt64.
        case Kind::Long: return static_cast<double>(std::get<int64_t>(v_));
        case Kind::ULong: return static_cast<double>(std::get<uint64_t>(v_));
        case Kind::Float: return std::get<float>(v_);
        case Kind::Double: return std::get<double>(v_);
        default: Wrong(*this, "a number");
    }
}
int64_t Value::ToInt64() const {
    switch (kind()) {
        case Kind::Int: return std::get<int32_t>(v_);
        case Kind::Long: return std::get<int64_t>(v_);
        case Kind::ULong: {
            uint64_t u = std::get<uint64_t>(v_);
            // Without this check the upper half of the unsigned range would turn negative in the
            // cast.
            if (u > static_cast<uint64_t>(INT64_MAX)) throw base::OverflowException();
            return static_cast<int64_t>(u);
        }
        case Kind::Float:
        // The fraction is cut, not rounded: 2.9 gives 2 and -2.9 gives -2. NaN, infinities and
        // values outside the range throw.
        case Kind::Double: return detail::DoubleToInt<int64_t>(ToDouble());
        default: Wrong(*this, "an integer");
    }
}
uint64_t Value::ToUInt64() const {
    // Unsigned and floating values are handled before the signed route below, because ToInt64
    // would refuse anything from 2^63 up although it fits here.
    if (kind() == Kind::ULong) return std::get<uint64_t>(v_);
    if (kind() == Kind::Float || kind() == Kind::Double) return detail::DoubleToInt<uint64_t>(ToDouble());
    int64_t s = ToInt64();
    if (s < 0) throw base::OverflowException();
    return static_cast<uint64_t>(s);
}
// The reference points into this Value, so it must not outlive it or be used after it is assigned
// to.
const std::string& Value::AsString() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    Wrong(*this, "a string");
}
const ObjectHandle& Value::AsObject() const {
    if (auto p = std::get_if<ObjectHandle>(&v_)) return *p;
    Wrong(*this, "an object");
}
ScriptFunction Value::AsFunction() const {
    if (auto p = std::get_if<FunRef>(&v_)) return ScriptFunction(*p);
    Wrong(*this, "a function");
}
const Value::Array& Value::AsArray() const {
    // The array sits behind a shared pointer, so copies of a Value refer to one array instead of
    // duplicating its elements. Maps work the same way.
    if (auto p = std::get_if<std::shared_ptr<Array>>(&v_)) return **p;
    Wrong(*this, "an array");
}
const Value::Map& Value::AsMap() const {
    if (auto p = std::get_if<std::shared_ptr<Map>>(&v_)) return **p;
    Wrong(*this, "a map");
}

std::string Value::ToString() const {
    switch (kind()) {
        case Kind::Nil: return "null";
        case Kind::Bool: return AsBool() ? "True" : "False";
        case Kind::Int: return std::to_string(std::get<int32_t>(v_));
        case Kind::Long: return std::to_string(std::get<int64_t>(v_));
        case Kind::ULong: return std::to_string(std::get<uint64_t>(v_));
        case Kind::Float: return base::ToString(std::get<float>(v_));
        case Kind::Double: return base::ToString(std::get<double>(v_));
        case Kind::String: return AsString();
        case Kind::Object: {
            const ObjectHandle& h = AsObject();
            // A destroyed engine object prints like nil; the liveness check must come before the
            // pointer is followed. Plain objects are never followed, only their class name is
            // printed.
            if (h.IsEngineObject()) return h.IsAlive() ? h.object->ToString() : "null";
            return h.cls ? h.cls->fullName() : "object";
        }
        case Kind::Function: return "function";
        case Kind::Array: return "array";
        case Kind::Map: return "map";
    }
    return {};
}

bool Value::operator==(const Value& o) const {
    // Kinds are compared before contents, so an Int 1 and a Double 1.0 are not equal, nor are a
    // Float and a Double of the same number.
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::Object: {
            const ObjectHandle &a = AsObject(), &b = o.AsObject();
            // Engine objects are identified by their control block. When just one side is an
            // engine object, the other's control is null and the result is false.
            if (a.IsEngineObject() || b.IsEngineObject()) return a.control == b.control;
            return a.ptr == b.ptr;
        }
        case Kind::Function: return AsFunction().SameFunction(o.AsFunction());
        // Compares element by element through this same operator, so two separate arrays with
        // equal contents are equal. Maps need equal keys as well.
        case Kind::Array: return AsArray() == o.AsArray();
        case Kind::Map: return AsMap() == o.AsMap();
        // For doubles this is the ordinary comparison, so a NaN is unequal even to itself. Two
        // nils are equal.
        default: return v_ == o.v_;
    }
}

namespace detail {

void ThrowCast(const Value& v, const char* to) { Wrong(v, to); }
void ThrowNotShared(const ObjectHandle& h) {
    throw base::InvalidOperationException("The " + (h.cls ? h.cls->fullName() : std::string("object")) +
                                          " object is not owned by the scripts and cannot be shared.");
}

// Lenient by design of its checks: a value that is not a map, a missing key and an entry that is
// not a number all yield the default instead of throwing.
float MapFloat(const Value& v, const char* key, float dflt) {
    if (v.kind() != Value::Kind::Map) return dflt;
    auto it = v.AsMap().find(key);
    if (it == v.AsMap().end() || !it->second.IsNumber()) return dflt;
    return DoubleToFloat(it->second.ToDouble());
}
bool IsMapWith(const Value& v, const char* key) {
    // Only the key's presence counts; an entry holding nil or text is still found.
    return v.kind() == Value::Kind::Map && v.AsMap().count(key) != 0;
}

namespace {
// Components from a map by key, or from an array by position.
template <size_t N>
void Components(const Value& v, const char* const (&keys)[N], const float (&dflt)[N], float (&out)[N]) {
    if (v.kind() == Value::Kind::Array) {
        const auto& a = v.AsArray();
        for (size_t i = 0; i < N; ++i)
            out[i] = i < a.size() && a[i].IsNumber() ? DoubleToFloat(a[i].ToDouble()) : dflt[i];
        return;
    }
    // Nil ends up here too, so a value type has no nil form; an empty map gives all the defaults.
    if (v.kind() != Value::Kind::Map) ThrowCast(v, "a value type");
    for (size_t i = 0; i < N; ++i) out[i] = MapFloat(v, keys[i], dflt[i]);
}
template <size_t N>
Value ToMap(const char* const (&keys)[N], const float (&c)[N]) {
    Value::Map m;
    // Components are stored with kind Float. N is deduced from both arrays, so a key list of the
    // wrong length does not compile.
    for (size_t i = 0; i < N; ++i) m.emplace(keys[i], Value(c[i]));
    return Value(std::move(m));
}
constexpr const char* kXY[] = {"x", "y"};
constexpr const char* kXYZ[] = {"x", "y", "z"};
constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
constexpr const char* kRGBA[] = {"r", "g", "b", "a"};
constexpr const char* kRect[] = {"x", "y", "width", "height"};
}  // namespace
}  // namespace detail

using namespace detail;

Value ValueOf<engine::Vector2>::To(const engine::Vector2& x) { return ToMap(kXY, {x.x, x.y}); }
engine::Vector2 ValueOf<engine::Vector2>::From(const Value& v) {
    float c[2];
    Components(v, kXY, {0, 0}, c);
    return {c[0], c[1]};
}
Value ValueOf<engine::Vector3>::To(const engine::Vector3& x) { return ToMap(kXYZ, {x.x, x.y, x.z}); }
engine::Vector3 ValueOf<engine::Vector3>::From(const Value& v) {
    float c[3];
    Components(v, kXYZ, {0, 0, 0}, c);
    return {c[0], c[1], c[2]};
}
Value ValueOf<engine::Vector4>::To(const engine::Vector4& x) { return ToMap(kXYZW, {x.x, x.y, x.z, x.w}); }
engine::Vector4 ValueOf<engine::Vector4>::From(const Value& v) {
    float c[4];
    Components(v, kXYZW, {0, 0, 0, 0}, c);
    return {c[0], c[1], c[2], c[3]};
}
Value ValueOf<engine::Quaternion>::To(const engine::Quaternion& x) { return ToMap(kXYZW, {x.x, x.y, x.z, x.w}); }
engine::Quaternion ValueOf<engine::Quaternion>::From(const Value& v) {
    float c[4];
    // The default w of 1 makes an empty map the identity rotation; four zeros would be no rotation
    // at all.
    Components(v, kXYZW, {0, 0, 0, 1}, c);
    return {c[0], c[1], c[2], c[3]};
}
Value ValueOf<engine::Color>::To(const engine::Color& x) { return ToMap(kRGBA, {x.r, x.g, x.b, x.a}); }
engine::Color ValueOf<engine::Color>::From(const Value& v) {
    float c[4];
    // Alpha defaults to 1, so a colour given without it is opaque: {r = 1} becomes (1, 0, 0, 1).
    Components(v, kRGBA, {0, 0, 0, 1}, c);
    return {c[0], c[1], c[2], c[3]};
}
Value ValueOf<engine::Rect>::To(const engine::Rect& x) { return ToMap(kRect, {x.x, x.y, x.width, x.height}); }
engine::Rect ValueOf<engine::Rect>::From(const Value& v) {
    float c[4];
    Components(v, kRect, {0, 0, 0, 0}, c);
    return {c[0], c[1], c[2], c[3]};
}

namespace {
[[noreturn]] void TooDeep(const char* what) {
    throw base::FormatException(std::string(what) + " nests deeper than " + std::to_string(kMaxValueDepth) +
                                " levels of arrays and objects.");
}

Value JsonToValueDepth(const base::Json& j, int depth) {
    switch (j.type()) {
        case base::Json::value_t::null: return Value();
        case base::Json::value_t::boolean: return Value(j.get<bool>());
        case base::Json::value_t::number_integer: return Value(j.get<int64_t>());
        case base::Json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // Unsigned numbers that fit become Long, so 5 has the same kind whether the JSON
            // stored it signed or unsigned, and compares equal. Only values above INT64_MAX stay
            // ULong.
            if (u <= static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<int64_t>(u));
            return Value(u);
        }
        case base::Json::value_t::number_float: return Value(j.get<double>());
        case base::Json::value_t::string: return Value(j.get<std::string>());
        case base::Json::value_t::array: {
            // The outermost container has depth 0, so one at depth 32 still converts and one at 33
            // throws. Scalars are not checked, since they cannot recurse.
            if (depth > kMaxValueDepth) TooDeep("The JSON value");
            Value::Array a;
            for (const auto& e : j) a.push_back(JsonToValueDepth(e, depth + 1));
            return Value(std::move(a));
        }
        case base::Json::value_t::object: {
            if (depth > kMaxValueDepth) TooDeep("The JSON value");
            Value::Map m;
            for (auto it = j.begin(); it != j.end(); ++it) m.emplace(it.key(), JsonToValueDepth(it.value(), depth + 1));
            return Value(std::move(m));
        }
        default: return Value();
    }
}

base::Json ValueToJsonDepth(const Value& v, int depth) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.AsBool();
        case Value::Kind::Int:
        case Value::Kind::Long: return v.ToInt64();
        case Value::Kind::ULong: return v.ToUInt64();
        case Value::Kind::Float:
        case Value::Kind::Double: return v.ToDouble();
        case Value::Kind::String: return v.AsString();
        case Value::Kind::Array: {
            if (depth > kMaxValueDepth) TooDeep("The value");
            // Created explicitly as an array, so that an empty one is written as [] and not as
            // null; the object below needs the same.
            base::Json a = base::Json::array();
            for (const auto& e : v.AsArray()) a.push_back(ValueToJsonDepth(e, depth + 1));
            return a;
        }
        case Value::Kind::Map: {
            if (depth > kMaxValueDepth) TooDeep("The value");
            base::Json o = base::Json::object();
            for (const auto& [k, e] : v.AsMap()) o[k] = ValueToJsonDepth(e, depth + 1);
            return o;
        }
        // Nil, objects and functions have no JSON form and all become null, so converting back
        // yields nil for them.
        default: return nullptr;
    }
}
}  // namespace

Value JsonToValue(const base::Json& j) { return JsonToValueDepth(j, 0); }
base::Json ValueToJson(const Value& v) { return ValueToJsonDepth(v, 0); }

}  // namespace script
