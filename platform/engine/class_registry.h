#pragma once
// Classes by full name ("AppFramework.GameMain", "engine.UI.Text"): how to add
// one as a component and how to set/get its fields from JSON. One entry per
// class, process-wide; registering again returns the same entry, so the
// script runtime can add fields and properties to entries declared here and
// the other way round. Scenes and prefabs create components through it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/json.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class GameObject;
namespace UI {
struct RectOffset;
}

// Conversions between field values and JSON. Vectors, quaternions, colours and
// rects read arrays ([x, y, z]) or objects ({"x":..}); they write arrays.
// A value of the wrong kind throws base::FormatException with a short reason.
template <class V, class = void>
struct JsonValue;

template <>
struct JsonValue<bool> {
    static bool Read(const base::Json& j);
    static base::Json Write(bool v) { return v; }
};
template <>
struct JsonValue<std::string> {
    static std::string Read(const base::Json& j);
    static base::Json Write(const std::string& v) { return v; }
};
template <class V>
struct JsonValue<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static V Read(const base::Json& j);
    static base::Json Write(V v) { return v; }
};
template <class V>
struct JsonValue<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static V Read(const base::Json& j);
    static base::Json Write(V v) { return static_cast<double>(v); }
};
template <class V>
struct JsonValue<V, std::enable_if_t<std::is_enum_v<V>>> {
    // Range-checked against the underlying type (an enum of int takes no 2^32 + 1).
    static V Read(const base::Json& j) { return static_cast<V>(JsonValue<std::underlying_type_t<V>>::Read(j)); }
    static base::Json Write(V v) { return static_cast<int64_t>(v); }
};
#define QORV_ENGINE_JSON_VALUE(T)             \
    template <>                               \
    struct JsonValue<T> {                     \
        static T Read(const base::Json& j);   \
        static base::Json Write(const T& v);  \
    };
QORV_ENGINE_JSON_VALUE(Vector2)
QORV_ENGINE_JSON_VALUE(Vector3)
QORV_ENGINE_JSON_VALUE(Vector4)
QORV_ENGINE_JSON_VALUE(Quaternion)
QORV_ENGINE_JSON_VALUE(Color)
QORV_ENGINE_JSON_VALUE(Rect)
QORV_ENGINE_JSON_VALUE(UI::RectOffset)
#undef QORV_ENGINE_JSON_VALUE
template <class V>
struct JsonValue<std::vector<V>> {
    static std::vector<V> Read(const base::Json& j);
    static base::Json Write(const std::vector<V>& v) {
        base::Json a = base::Json::array();
        for (const auto& e : v) a.push_back(JsonValue<V>::Write(e));
        return a;
    }
};

namespace detail {
[[noreturn]] void ThrowJsonKind(const char* expected, const base::Json& got);
}

// Fields holding engine objects (Ref<T>) read and write them through the
// innermost ObjectRefScope of this thread. The scene builder opens one that
// resolves references inside the file being built:
//     {"ref": "Child/Path", "component": "engine.UI.ScrollRect"}
// (the scene builder in scene.cpp says where paths start); Instantiate opens one
// that names the original's objects so the copy's fields point into the copy.
// Outside any scope a reference writes as {"instanceID": n} and reading one is
// a base::FormatException. A scope lives on the stack of the code that opened
// it and must be closed (destroyed) in reverse order.
class ObjectRefScope {
public:
    ObjectRefScope();
    virtual ~ObjectRefScope();
    ObjectRefScope(const ObjectRefScope&) = delete;
    ObjectRefScope& operator=(const ObjectRefScope&) = delete;

    // Null JSON gives null; unknown forms go to the enclosing scope.
    virtual Object* Resolve(const base::Json& ref);
    virtual base::Json Describe(Object* o);

protected:
    ObjectRefScope* previous() const { return previous_; }

private:
    ObjectRefScope* previous_;
};

namespace detail {
Object* ResolveObjectRef(const base::Json& ref);
base::Json DescribeObjectRef(Object* o);
// The first live component of `go` whose registered class (or a base of it)
// is `className`; null if none.
Component* FindComponentByClass(GameObject& go, std::string_view className);
}  // namespace detail

// A reference to an engine object. A scene object given where a component
// type is expected stands for its first component of that type.
template <class T>
struct JsonValue<Ref<T>> {
    static Ref<T> Read(const base::Json& j);
    static base::Json Write(const Ref<T>& v) { return detail::DescribeObjectRef(v.get()); }
};

template <class V>
V JsonValue<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>>::Read(const base::Json& j) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<V>::max())) throw base::OverflowException();
            return static_cast<V>(u);
        }
        auto s = j.get<int64_t>();
        if constexpr (std::is_unsigned_v<V>) {
            if (s < 0) throw base::OverflowException();
            if (static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<V>::max()))
                throw base::OverflowException();
        } else {
            if (s < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                s > static_cast<int64_t>(std::numeric_limits<V>::max()))
                throw base::OverflowException();
        }
        return static_cast<V>(s);
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::floor(d) != d) detail::ThrowJsonKind("an integer", j);
        // Exact bounds: min is 0 or -2^digits, both exact as doubles; the upper
        // bound is the power of two above max, since (double)max rounds up to
        // it for 64-bit types and casting that is undefined.
        const double upper = std::ldexp(1.0, std::numeric_limits<V>::digits);
        if (!(d >= static_cast<double>(std::numeric_limits<V>::min()) && d < upper)) throw base::OverflowException();
        return static_cast<V>(d);
    }
    detail::ThrowJsonKind("an integer", j);
}

template <class V>
V JsonValue<V, std::enable_if_t<std::is_floating_point_v<V>>>::Read(const base::Json& j) {
    if (!j.is_number()) detail::ThrowJsonKind("a number", j);
    return static_cast<V>(j.get<double>());
}

template <class V>
std::vector<V> JsonValue<std::vector<V>>::Read(const base::Json& j) {
    if (!j.is_array()) detail::ThrowJsonKind("an array", j);
    std::vector<V> out;
    out.reserve(j.size());
    for (const auto& e : j) out.push_back(JsonValue<V>::Read(e));
    return out;
}

struct FieldInfo {
    std::string name;
    std::function<void(Object&, const base::Json&)> set;  // may throw; the loader adds where
    std::function<base::Json(const Object&)> get;         // may be empty
};

struct ClassInfo {
    std::string fullName;   // "engine.UI.Text"
    std::string shortName;  // "Text"
    std::type_index type = typeid(void);
    std::string baseFullName;  // fields are inherited from this entry
    // Adds an instance to an object (null: not a component class).
    std::function<Component*(GameObject&)> addComponent;
    std::map<std::string, FieldInfo, std::less<>> fields;
    // Free slot for the script runtime's own data about this class.
    std::shared_ptr<void> scriptData;

    // Searches this entry, then its bases.
    const FieldInfo* FindField(std::string_view name) const;

    ClassInfo& AddField(std::string name, std::function<void(Object&, const base::Json&)> set,
                        std::function<base::Json(const Object&)> get = {});

    // A data member.
    template <class T, class V>
    ClassInfo& Field(std::string name, V T::*member) {
        return AddField(
            std::move(name), [member](Object& o, const base::Json& j) { Cast<T>(o).*member = JsonValue<V>::Read(j); },
            [member](const Object& o) { return JsonValue<V>::Write(Cast<T>(const_cast<Object&>(o)).*member); });
    }
    // A getter/setter pair; V is the value type (setter may take V or const V&).
    template <class T, class G, class S>
    ClassInfo& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
        using V = std::decay_t<G>;
        return AddField(
            std::move(name), [setter](Object& o, const base::Json& j) { (Cast<T>(o).*setter)(JsonValue<V>::Read(j)); },
            [getter](const Object& o) { return JsonValue<V>::Write((Cast<T>(const_cast<Object&>(o)).*getter)()); });
    }

    template <class T>
    static T& Cast(Object& o) {
        T* p = dynamic_cast<T*>(&o);
        if (!p) throw base::InvalidCastException();
        return *p;
    }
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // Get or create. The same name for another C++ type is a
    // base::DuplicateKeyException.
    ClassInfo& Register(std::string fullName, std::type_index type);

    // A component class: addComponent adds a T (respecting its callbacks).
    template <class T>
    ClassInfo& RegisterComponent(std::string fullName, std::string baseFullName = {});

    const ClassInfo* Find(std::string_view fullName) const;
    ClassInfo* FindMutable(std::string_view fullName);
    const ClassInfo* Find(std::type_index type) const;
    // Most derived registered class of an object (walks typeid only: exact type).
    const ClassInfo* FindFor(const Object& o) const { return Find(std::type_index(typeid(o))); }
    std::vector<const ClassInfo*> All() const;

    // Sets fields from a JSON object; unknown names and bad values throw
    // base::FormatException("field 'x': <reason>"). Fields are set in the
    // object's member order: the text's order for OrderedJson (as the scene
    // loader uses), by name for Json.
    void SetFields(Object& obj, const ClassInfo& info, const base::Json& fields) const;
    void SetFields(Object& obj, const ClassInfo& info, const base::OrderedJson& fields) const;
    // As above; a field for which `take(name, value)` returns true is checked
    // (it must exist and be writable) but left to the caller.
    using FieldTaker = std::function<bool(const std::string& name, const base::OrderedJson& value)>;
    void SetFields(Object& obj, const ClassInfo& info, const base::OrderedJson& fields, const FieldTaker& take) const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
};

// Registers the engine's own components (engine.Transform, engine.RectTransform,
// engine.UI.Text, engine.UI.Slider, ...). Called by every Player; idempotent.
void RegisterEngineClasses();
// The scroll view, scrollbar and layout components (part of the above).
void RegisterLayoutAndScrollClasses(ClassRegistry& r);

}  // namespace engine

#include "platform/engine/game_object.h"

namespace engine {

template <class T>
Ref<T> JsonValue<Ref<T>>::Read(const base::Json& j) {
    if (j.is_null()) return {};
    Object* o = detail::ResolveObjectRef(j);
    if (!o) return {};
    if (T* p = dynamic_cast<T*>(o)) return p;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(o))
            if (T* c = go->GetComponent<T>()) return c;
    }
    throw base::FormatException(std::string("the referenced object '") + o->name() + "' is not a " +
                                typeid(T).name());
}

template <class T>
ClassInfo& ClassRegistry::RegisterComponent(std::string fullName, std::string baseFullName) {
    static_assert(std::is_base_of_v<Component, T>);
    ClassInfo& info = Register(std::move(fullName), typeid(T));
    if (!baseFullName.empty()) info.baseFullName = std::move(baseFullName);
    info.addComponent = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    return info;
}

}  // namespace engine
