/*
 * Keeps the process-wide table of classes and moves field values between JSON and live objects.
 * Registration fills a ClassInfo with setters and getters that wrap JsonValue conversions;
 * SetFields later looks each JSON member up through FindField, which follows base classes by name,
 * and runs its setter. Setters that hold object references reach the innermost ObjectRefScope of
 * the thread, so such fields have to be read while a scope is open unless they are null.
 * RegisterEngineClasses enters the engine's own components and may run repeatedly, since
 * registering a known name returns the existing entry.
 */
#include "platform/engine/class_registry.h"

#include "platform/engine/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/scrollbar.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_core_classes.h"

namespace engine {

namespace detail {
// Declared [[noreturn]] in the header, which is why readers can end with a call to it and no
// return statement. Reading a number as a string reports "expected a string, got number".
void ThrowJsonKind(const char* expected, const base::Json& got) {
    throw base::FormatException(std::string("expected ") + expected + ", got " + got.type_name());
}
}  // namespace detail

// Strict on purpose of type: 0 and 1 are rejected here, not taken as false and true.
bool JsonValue<bool>::Read(const base::Json& j) {
    if (!j.is_boolean()) detail::ThrowJsonKind("true or false", j);
    return j.get<bool>();
}

std::string JsonValue<std::string>::Read(const base::Json& j) {
    if (!j.is_string()) detail::ThrowJsonKind("a string", j);
    return j.get<std::string>();
}

namespace {
// Reads N floats from [a, b, ...] (at least `min` of them) or {"k": ..}.
template <size_t N>
std::array<float, N> Floats(const base::Json& j, const char* const (&keys)[N], size_t min, const float (&defaults)[N],
                            const char* what) {
    std::array<float, N> out{};
    // Defaults go in first, so whatever the JSON leaves out keeps its default.
    for (size_t i = 0; i < N; ++i) out[i] = defaults[i];
    if (j.is_array()) {
        // With min 3 and N 4, as for a Color, arrays of 3 or 4 numbers pass; [1, 0, 0] keeps the
        // default alpha of 1.
        if (j.size() < min || j.size() > N)
            throw base::FormatException(std::string("expected ") + what + " as an array of " + std::to_string(min) +
                                        (min == N ? "" : "-" + std::to_string(N)) + " numbers");
        for (size_t i = 0; i < j.size(); ++i) out[i] = JsonValue<float>::Read(j[i]);
        return out;
    }
    // The object form may name any subset of the keys, as `min` applies to arrays alone: {"y": 2}
    // read as a Vector2 gives (0, 2), and {} gives the defaults.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            size_t k = 0;
            while (k < N && it.key() != keys[k]) ++k;
            // k reaches N when no key matched. Throwing here exposes a misspelt member, which
            // would otherwise silently leave the default in place.
            if (k == N) throw base::FormatException(std::string("unknown member '") + it.key() + "' in " + what);
            out[k] = JsonValue<float>::Read(it.value());
        }
        return out;
    }
    detail::ThrowJsonKind(what, j);
}
}  // namespace

Vector2 JsonValue<Vector2>::Read(const base::Json& j) {
    auto f = Floats<2>(j, {"x", "y"}, 2, {0, 0}, "a Vector2");
    return {f[0], f[1]};
}
base::Json JsonValue<Vector2>::Write(const Vector2& v) { return base::Json::array({v.x, v.y}); }

Vector3 JsonValue<Vector3>::Read(const base::Json& j) {
    // Two numbers are enough, so [3, 4] reads as (3, 4, 0).
    auto f = Floats<3>(j, {"x", "y", "z"}, 2, {0, 0, 0}, "a Vector3");
    return {f[0], f[1], f[2]};
}
base::Json JsonValue<Vector3>::Write(const Vector3& v) { return base::Json::array({v.x, v.y, v.z}); }

Vector4 JsonValue<Vector4>::Read(const base::Json& j) {
    auto f = Floats<4>(j, {"x", "y", "z", "w"}, 4, {0, 0, 0, 0}, "a Vector4");
    return {f[0], f[1], f[2], f[3]};
}
base::Json JsonValue<Vector4>::Write(const Vector4& v) { return base::Json::array({v.x, v.y, v.z, v.w}); }

Quaternion JsonValue<Quaternion>::Read(const base::Json& j) {
    // The default w of 1 makes {} the identity rotation.
    auto f = Floats<4>(j, {"x", "y", "z", "w"}, 4, {0, 0, 0, 1}, "a Quaternion");
    // Hand-written values need not have unit length: [0, 0, 0, 2] becomes (0, 0, 0, 1).
    return Quaternion(f[0], f[1], f[2], f[3]).normalized();
}
base::Json JsonValue<Quaternion>::Write(const Quaternion& v) { return base::Json::array({v.x, v.y, v.z, v.w}); }

Color JsonValue<Color>::Read(const base::Json& j) {
    // Alpha is optional and defaults to opaque.
    auto f = Floats<4>(j, {"r", "g", "b", "a"}, 3, {0, 0, 0, 1}, "a Color");
    return {f[0], f[1], f[2], f[3]};
}
base::Json JsonValue<Color>::Write(const Color& v) { return base::Json::array({v.r, v.g, v.b, v.a}); }

Rect JsonValue<Rect>::Read(const base::Json& j) {
    auto f = Floats<4>(j, {"x", "y", "width", "height"}, 4, {0, 0, 0, 0}, "a Rect");
    return {f[0], f[1], f[2], f[3]};
}
base::Json JsonValue<Rect>::Write(const Rect& v) { return base::Json::array({v.x, v.y, v.width, v.height}); }

// The nearest entry wins, so a class can redefine a field of its base. Bases are kept as names and
// looked up at each call, which lets a base be registered after the classes that derive from it; a
// base name without an entry ends the search with null.
const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    const ClassInfo* info = this;
    // The depth limit ends the walk even if base names form a cycle.
    for (int depth = 0; info && depth < 32; ++depth) {
        auto it = info->fields.find(name);
        if (it != info->fields.end()) return &it->second;
        info = info->baseFullName.empty() ? nullptr : ClassRegistry::Instance().Find(info->baseFullName);
    }
    return nullptr;
}

// Creates the field or updates the one already there. The setter is replaced even by an empty one,
// which makes the field read-only for SetFields.
ClassInfo& ClassInfo::AddField(std::string name, std::function<void(Object&, const base::Json&)> set,
                               std::function<base::Json(const Object&)> get) {
    // The lookup has to come before the move below, which leaves `name` unspecified.
    FieldInfo& f = fields[name];
    f.name = std::move(name);
    f.set = std::move(set);
    // An empty getter keeps an earlier one, so a field can be given a new setter without losing
    // its ability to be read.
    if (get) f.get = std::move(get);
    return *this;
}

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

// typeid(void) stands for "no C++ type known". An entry created that way takes on the first real
// type registered under its name, while passing typeid(void) for a typed entry leaves its type
// alone. Two different real types under one name throw.
ClassInfo& ClassRegistry::Register(std::string fullName, std::type_index type) {
    if (fullName.empty()) throw base::ArgumentException("A class needs a name.");
    auto it = byName_.find(fullName);
    if (it != byName_.end()) {
        ClassInfo& info = *it->second;
        if (info.type == std::type_index(typeid(void))) {
            info.type = type;
        } else if (type != std::type_index(typeid(void)) && info.type != type) {
            throw base::DuplicateKeyException("The class '" + fullName + "' is already registered for another type.");
        }
        // try_emplace keeps the first entry for a type, so if one type is registered under two
        // names, lookup by type goes on returning the first.
        if (type != std::type_index(typeid(void))) byType_.try_emplace(type, &info);
        return info;
    }
    auto info = std::make_unique<ClassInfo>();
    info->fullName = fullName;
    auto dot = fullName.rfind('.');
    // "engine.UI.Text" gives "Text"; a name without a dot is its own short name.
    info->shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    info->type = type;
    // The raw pointer is taken before ownership moves into byName_. The entry lives on the heap
    // and does not move when the maps grow, so pointers in byType_ and references handed out to
    // callers stay valid.
    ClassInfo* raw = info.get();
    byName_.emplace(std::move(fullName), std::move(info));
    if (type != std::type_index(typeid(void))) byType_.try_emplace(type, raw);
    return *raw;
}

const ClassInfo* ClassRegistry::Find(std::string_view fullName) const {
    // The map's std::less<> comparator allows this lookup by string_view without building a
    // std::string.
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second.get();
}

ClassInfo* ClassRegistry::FindMutable(std::string_view fullName) {
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type. An object of an unregistered subclass gives null even when its base is
// registered.
const ClassInfo* ClassRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The result is sorted by full name, the order of the map.
std::vector<const ClassInfo*> ClassRegistry::All() const {
    std::vector<const ClassInfo*> out;
    for (auto& [k, v] : byName_) out.push_back(v.get());
    return out;
}

namespace {
// Field values are small (numbers, vectors, short lists); deeper is a bad file.
constexpr int kMaxFieldValueDepth = 64;

// Shared by the SetFields overloads for both JSON types. Fields are applied one by one, so when
// one throws, those before it keep their new values. Null counts as no fields at all.
template <class J, class Take>
void SetFieldsIn(Object& obj, const ClassInfo& info, const J& fields, const Take& take) {
    if (fields.is_null()) return;
    if (!fields.is_object()) throw base::FormatException("'fields' must be an object, got " + std::string(fields.type_name()));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        if (!f) throw base::FormatException("unknown field '" + it.key() + "'");
        if (!f->set) throw base::FormatException("field '" + it.key() + "' is read-only");
        // Asked after the two checks above, so a taken field is still known to exist and be
        // writable. It also stands outside the try block, so an exception from `take` passes
        // through without the field name added.
        if (take(it.key(), it.value())) continue;
        try {
            // Setters accept base::Json, so an ordered value is converted first. This happens
            // inside the try block, so a failed conversion is reported with the field's name as
            // well.
            if constexpr (std::is_same_v<J, base::Json>)
                f->set(obj, it.value());
            else
                f->set(obj, base::ToJson(it.value(), kMaxFieldValueDepth));
        } catch (const std::exception& e) {
            // Other exception types, such as an overflow or a failed cast, also leave as
            // FormatException, so callers have one type to handle. Setting "fontSize" to a wrong
            // kind gives a message starting with "field 'fontSize': ".
            throw base::FormatException("field '" + it.key() + "': " + e.what());
        }
    }
}
}  // namespace

void ClassRegistry::SetFields(Object& obj, const ClassInfo& info, const base::Json& fields) const {
    // A taker that returns false leaves each field to its setter.
    SetFieldsIn(obj, info, fields, [](const std::string&, const base::Json&) { return false; });
}

void ClassRegistry::SetFields(Object& obj, const ClassInfo& info, const base::OrderedJson& fields) const {
    SetFieldsIn(obj, info, fields, [](const std::string&, const base::OrderedJson&) { return false; });
}

void ClassRegistry::SetFields(Object& obj, const ClassInfo& info, const base::OrderedJson& fields,
                              const FieldTaker& take) const {
    SetFieldsIn(obj, info, fields, take);
}

// ---------------------------------------------------------------- object references

namespace {
// Head of a linked list of open scopes, one list per thread; a scope opened on one thread is not
// seen by others.
thread_local ObjectRefScope* g_refScope = nullptr;
}

// Pushes this scope, and the destructor pops it by restoring the saved head. Closing out of order
// would make the head point at a scope that is already gone.
ObjectRefScope::ObjectRefScope() : previous_(g_refScope) { g_refScope = this; }
ObjectRefScope::~ObjectRefScope() { g_refScope = previous_; }

// An override handles the forms it knows and can call this version for the rest, which passes them
// outwards. The outermost scope has nowhere to pass them and throws.
Object* ObjectRefScope::Resolve(const base::Json& ref) {
    if (previous_) return previous_->Resolve(ref);
    throw base::FormatException("an object reference can only be read from a scene or prefab file");
}

// Takes the same route outwards as Resolve, but ends in the instance ID form instead of an
// exception.
base::Json ObjectRefScope::Describe(Object* o) {
    if (previous_) return previous_->Describe(o);
    return o ? base::Json{{"instanceID", o->GetInstanceID()}} : base::Json();
}

namespace detail {

Object* ResolveObjectRef(const base::Json& ref) {
    // Checked before the scope, so a null reference can be read with no scope open.
    if (ref.is_null()) return nullptr;
    if (!g_refScope) throw base::FormatException("an object reference can only be read from a scene or prefab file");
    return g_refScope->Resolve(ref);
}

base::Json DescribeObjectRef(Object* o) {
    // nullptr converts to JSON null, which ResolveObjectRef turns back into a null pointer.
    if (!o) return nullptr;
    if (g_refScope) return g_refScope->Describe(o);
    return base::Json{{"instanceID", o->GetInstanceID()}};
}

// Compares registered names along each component's base chain, so asking for "engine.UI.Graphic"
// finds a UI::Text. A component whose exact type has no entry is skipped, as there is no chain to
// start from.
Component* FindComponentByClass(GameObject& go, std::string_view className) {
    const ClassRegistry& reg = ClassRegistry::Instance();
    for (Component* c : go.GetAllComponents()) {
        for (const ClassInfo* info = reg.FindFor(*c); info; info = info->baseFullName.empty() ? nullptr : reg.Find(info->baseFullName))
            if (info->fullName == className) return c;
    }
    return nullptr;
}

}  // namespace detail

// Running this again is harmless to existing entries: Register returns the same ClassInfo and
// AddField overwrites each field with an equal one, while fields added under other names stay.
void RegisterEngineClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.RegisterComponent<Transform>("engine.Transform")
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale);
    // Naming the base makes "localPosition" and the other Transform fields available here through
    // FindField.
    r.RegisterComponent<RectTransform>("engine.RectTransform", "engine.Transform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
    // Uses Register, not RegisterComponent, so this call sets no addComponent; the entry serves as
    // a base that supplies its fields.
    r.Register("engine.UI.Graphic", typeid(UI::Graphic))
        .Property("color", &UI::Graphic::color, &UI::Graphic::set_color)
        .Property("raycastTarget", &UI::Graphic::raycastTarget, &UI::Graphic::set_raycastTarget);
    // "font" is the JSON name for the fontName pair. "color" and "raycastTarget" come from the
    // Graphic entry.
    r.RegisterComponent<UI::Text>("engine.UI.Text", "engine.UI.Graphic")
        .Property("text", &UI::Text::text, &UI::Text::set_text)
        .Property("fontSize", &UI::Text::fontSize, &UI::Text::set_fontSize)
        .Property("fontStyle", &UI::Text::fontStyle, &UI::Text::set_fontStyle)
        .Property("alignment", &UI::Text::alignment, &UI::Text::set_alignment)
        .Property("supportRichText", &UI::Text::supportRichText, &UI::Text::set_supportRichText)
        .Property("lineSpacing", &UI::Text::lineSpacing, &UI::Text::set_lineSpacing)
        .Property("horizontalOverflow", &UI::Text::horizontalOverflow, &UI::Text::set_horizontalOverflow)
        .Property("verticalOverflow", &UI::Text::verticalOverflow, &UI::Text::set_verticalOverflow)
        .Property("font", &UI::Text::fontName, &UI::Text::set_fontName);
    r.RegisterComponent<UI::Slider>("engine.UI.Slider")
        .Property("minValue", &UI::Slider::minValue, &UI::Slider::set_minValue)
        .Property("maxValue", &UI::Slider::maxValue, &UI::Slider::set_maxValue)
        .Property("wholeNumbers", &UI::Slider::wholeNumbers, &UI::Slider::set_wholeNumbers)
        .Property("value", &UI::Slider::value, &UI::Slider::set_value)
        .Property("interactable", &UI::Slider::interactable, &UI::Slider::set_interactable);
    r.RegisterComponent<UI::Button>("engine.UI.Button")
        .Property("interactable", &UI::Button::interactable, &UI::Button::set_interactable);
    RegisterLayoutAndScrollClasses(r);
    RegisterUICoreClasses();
    RegisterAnimationClasses();
}

// Split into plain Property calls, which go through setters, and Field calls, which write data
// members directly. Reference fields need the longer AddField form.
void RegisterLayoutAndScrollClasses(ClassRegistry& r) {
    r.RegisterComponent<UI::Scrollbar>("engine.UI.Scrollbar")
        .Property("direction", &UI::Scrollbar::direction, &UI::Scrollbar::set_direction)
        .Property("numberOfSteps", &UI::Scrollbar::numberOfSteps, &UI::Scrollbar::set_numberOfSteps)
        .Property("size", &UI::Scrollbar::size, &UI::Scrollbar::set_size)
        .Property("value", &UI::Scrollbar::value, &UI::Scrollbar::set_value)
        .Property("interactable", &UI::Scrollbar::interactable, &UI::Scrollbar::set_interactable);
    using SR = UI::ScrollRect;
    // The references to other objects are converted through Ref<T>, which has a JsonValue, and the
    // setter gets the raw pointer, null for a JSON null. The getters need const_cast because Cast
    // takes a non-const Object&; they only read.
    r.RegisterComponent<SR>("engine.UI.ScrollRect")
        .AddField("content", [](Object& o, const base::Json& j) { ClassInfo::Cast<SR>(o).set_content(JsonValue<Ref<RectTransform>>::Read(j).get()); },
                  [](const Object& o) { return JsonValue<Ref<RectTransform>>::Write(ClassInfo::Cast<SR>(const_cast<Object&>(o)).content()); })
        .AddField("viewport", [](Object& o, const base::Json& j) { ClassInfo::Cast<SR>(o).set_viewport(JsonValue<Ref<RectTransform>>::Read(j).get()); },
                  [](const Object& o) { return JsonValue<Ref<RectTransform>>::Write(ClassInfo::Cast<SR>(const_cast<Object&>(o)).viewport()); })
        .AddField("horizontalScrollbar",
                  [](Object& o, const base::Json& j) { ClassInfo::Cast<SR>(o).set_horizontalScrollbar(JsonValue<Ref<UI::Scrollbar>>::Read(j).get()); },
                  [](const Object& o) { return JsonValue<Ref<UI::Scrollbar>>::Write(ClassInfo::Cast<SR>(const_cast<Object&>(o)).horizontalScrollbar()); })
        .AddField("verticalScrollbar",
                  [](Object& o, const base::Json& j) { ClassInfo::Cast<SR>(o).set_verticalScrollbar(JsonValue<Ref<UI::Scrollbar>>::Read(j).get()); },
                  [](const Object& o) { return JsonValue<Ref<UI::Scrollbar>>::Write(ClassInfo::Cast<SR>(const_cast<Object&>(o)).verticalScrollbar()); })
        .Property("horizontal", &SR::horizontal, &SR::set_horizontal)
        .Property("vertical", &SR::vertical, &SR::set_vertical)
        .Property("movementType", &SR::movementType, &SR::set_movementType)
        .Property("elasticity", &SR::elasticity, &SR::set_elasticity)
        .Property("inertia", &SR::inertia, &SR::set_inertia)
        .Property("decelerationRate", &SR::decelerationRate, &SR::set_decelerationRate)
        .Property("scrollSensitivity", &SR::scrollSensitivity, &SR::set_scrollSensitivity);
    using LE = UI::LayoutElement;
    // These are data members, so loading a value assigns it without running a setter.
    r.RegisterComponent<LE>("engine.UI.LayoutElement")
        .Field("ignoreLayout", &LE::ignoreLayout)
        .Field("minWidth", &LE::minWidth)
        .Field("minHeight", &LE::minHeight)
        .Field("preferredWidth", &LE::preferredWidth)
        .Field("preferredHeight", &LE::preferredHeight)
        .Field("flexibleWidth", &LE::flexibleWidth)
        .Field("flexibleHeight", &LE::flexibleHeight);
    using G = UI::HorizontalOrVerticalLayoutGroup;
    // A shared base entry without addComponent from this call. The two groups below declare no
    // fields of their own and find "spacing" or "padding" one step up the chain.
    r.Register("engine.UI.HorizontalOrVerticalLayoutGroup", typeid(G))
        .AddField("padding",
                  [](Object& o, const base::Json& j) { ClassInfo::Cast<G>(o).padding = JsonValue<UI::RectOffset>::Read(j); },
                  [](const Object& o) { return JsonValue<UI::RectOffset>::Write(ClassInfo::Cast<G>(const_cast<Object&>(o)).padding); })
        .Field("childAlignment", &G::childAlignment)
        .Field("spacing", &G::spacing)
        .Field("childForceExpandWidth", &G::childForceExpandWidth)
        .Field("childForceExpandHeight", &G::childForceExpandHeight)
        .Field("childControlWidth", &G::childControlWidth)
        .Field("childControlHeight", &G::childControlHeight);
    r.RegisterComponent<UI::VerticalLayoutGroup>("engine.UI.VerticalLayoutGroup", "engine.UI.HorizontalOrVerticalLayoutGroup");
    r.RegisterComponent<UI::HorizontalLayoutGroup>("engine.UI.HorizontalLayoutGroup",
                                                   "engine.UI.HorizontalOrVerticalLayoutGroup");
}

// The array form needs exactly four integers in the order left, right, top, bottom. The object
// form may leave sides out, and those keep the value a new RectOffset starts with; members with
// other names are not looked at.
UI::RectOffset JsonValue<UI::RectOffset>::Read(const base::Json& j) {
    UI::RectOffset p;
    if (j.is_array()) {
        if (j.size() != 4) detail::ThrowJsonKind("[left, right, top, bottom]", j);
        // The integer reader accepts whole floats, so 2.0 is read as 2 while 2.5 throws.
        p.left = JsonValue<int>::Read(j[0]);
        p.right = JsonValue<int>::Read(j[1]);
        p.top = JsonValue<int>::Read(j[2]);
        p.bottom = JsonValue<int>::Read(j[3]);
        return p;
    }
    if (!j.is_object()) detail::ThrowJsonKind("[left, right, top, bottom]", j);
    if (j.contains("left")) p.left = JsonValue<int>::Read(j["left"]);
    if (j.contains("right")) p.right = JsonValue<int>::Read(j["right"]);
    if (j.contains("top")) p.top = JsonValue<int>::Read(j["top"]);
    if (j.contains("bottom")) p.bottom = JsonValue<int>::Read(j["bottom"]);
    return p;
}

// Four bare numbers in braces become a JSON array, in the same order that Read expects.
base::Json JsonValue<UI::RectOffset>::Write(const UI::RectOffset& p) { return {p.left, p.right, p.top, p.bottom}; }

}  // namespace engine
