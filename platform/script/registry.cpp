/*
 * Keeps the table of classes bound for scripts and carries out calls, property access and creation
 * on them by name. A call finds its member group, checks and converts the object through its
 * handle, picks an overload by argument types and runs it. Handles carry the lifetime information
 * that decides whether an object may still be used, and As checks it on each conversion. The hooks
 * at the end pass the same classes and fields on to the engine's own class registry.
 */
#include "platform/script/registry.h"

#include <algorithm>
#include <typeinfo>

#include "platform/base/errors.h"
#include "platform/engine/class_registry.h"
#include "platform/script/class_hooks.h"
#include "platform/script/value_json.h"

namespace script {

// The short name is what follows the last dot, or the whole name if there is none. The constructor
// group starts without overloads, which New reports as a class scripts cannot create.
ClassInfo::ClassInfo(std::string fullName, std::type_index type) : fullName_(std::move(fullName)), type_(type) {
    auto dot = fullName_.rfind('.');
    shortName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
    ctor_.name = "New";
    ctor_.owner = this;
    ctor_.isStatic = true;
}

// A class counts as being itself; a null argument gives false.
bool ClassInfo::IsA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == other) return true;
    return false;
}

// A repeated name replaces the value but keeps its place in the order.
void ClassInfo::AddConstant(std::string name, Value v) {
    for (auto& c : constants_)
        if (c.first == name) {
            c.second = std::move(v);
            return;
        }
    constants_.emplace_back(std::move(name), std::move(v));
}

// Repeated names gather as overloads of one group, in the order of registration, which later
// settles ties in Pick. An instance method and a static method may share a name, since each kind
// has its own map.
void ClassInfo::AddMethod(const std::string& name, Overload o, bool isStatic) {
    auto& map = isStatic ? staticMethods_ : methods_;
    MethodGroup& g = map[name];
    g.name = name;
    g.owner = this;
    g.isStatic = isStatic;
    g.overloads.push_back(std::move(o));
}

// Returns the existing entry when the name is already there, so a getter and a setter can be
// filled in by separate calls.
PropertyInfo& ClassInfo::AddProperty(const std::string& name, bool isStatic, bool isField) {
    auto& map = isStatic ? staticProperties_ : properties_;
    PropertyInfo& p = map[name];
    p.name = name;
    p.owner = this;
    p.isStatic = isStatic;
    p.isField = isField;
    return p;
}

// The nearest class that has the name supplies the whole group. Overloads are not merged along the
// chain, so a derived class that declares one overload hides those of its base.
const MethodGroup* ClassInfo::FindMethod(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        auto it = c->methods_.find(name);
        if (it != c->methods_.end()) return &it->second;
    }
    return nullptr;
}
// Static members are looked up in this class alone; unlike FindMethod, the base chain is not
// walked.
const MethodGroup* ClassInfo::FindStaticMethod(std::string_view name) const {
    auto it = staticMethods_.find(name);
    return it == staticMethods_.end() ? nullptr : &it->second;
}
const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        auto it = c->properties_.find(name);
        if (it != c->properties_.end()) return &it->second;
    }
    return nullptr;
}
const PropertyInfo* ClassInfo::FindStaticProperty(std::string_view name) const {
    auto it = staticProperties_.find(name);
    return it == staticProperties_.end() ? nullptr : &it->second;
}

// Answers which overload is the only one to take a given argument count, so that types need not be
// compared. Null means that none or several do. The table is built on demand and covers counts
// from 0 to the largest arity, plus one for a variadic overload: arities 1 and 3, the latter
// variadic, give entries 0 to 4.
const Overload* MethodGroup::OnlyForSlow(int nargs) const {
    // The stamp is the overload count plus one, so adding an overload makes the table stale and it
    // is rebuilt on the next call.
    if (onlyBuiltFor != overloads.size() + 1) {
        int most = 0;
        for (const Overload& o : overloads) most = std::max(most, o.arity + (o.variadic ? 1 : 0));
        onlyByCount.assign(static_cast<size_t>(most) + 1, nullptr);
        for (int n = 0; n <= most; ++n) {
            const Overload* only = nullptr;
            int count = 0;
            for (const Overload& o : overloads)
                if (Takes(o, n, false) || Takes(o, n, true)) {
                    only = &o;
                    ++count;
                }
            if (count == 1) onlyByCount[static_cast<size_t>(n)] = only;
        }
        onlyBuiltFor = overloads.size() + 1;
    }
    if (nargs >= 0 && static_cast<size_t>(nargs) < onlyByCount.size()) return onlyByCount[static_cast<size_t>(nargs)];
    // Beyond the table only variadic overloads take the arguments.
    const Overload* only = nullptr;
    for (const Overload& o : overloads)
        if (Takes(o, nargs, true)) {
            if (only) return nullptr;
            only = &o;
        }
    return only;
}

// Scores each overload against the actual values and returns the best. The first pass treats
// variadic overloads as plain ones, and the second, with their arguments spread, runs only if the
// first found nothing. A score of 0 means no match, and only a higher score replaces the best, so
// with scores 2, 3, 3 the second overload wins.
const Overload* MethodGroup::Pick(std::span<const Value> args) const {
    const int nargs = static_cast<int>(args.size());
    for (bool variadic : {false, true}) {
        const Overload* best = nullptr;
        int bestScore = 0;
        for (const Overload& o : overloads) {
            if (!Takes(o, nargs, variadic)) continue;
            int s = o.matchValues(args);
            if (s > bestScore) {
                best = &o;
                bestScore = s;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

namespace {

// Turns a handle into a pointer to the class that declares the member. Liveness is tested before
// the cast because As also returns null for a dead object, and the caller would then get the wrong
// error. The owner must be the declaring class, not the one searched from, as the bound code
// expects a pointer of that type.
void* SelfFor(const ObjectHandle& self, const ClassInfo* owner, std::string_view member) {
    if (!self.ptr) throw base::NullReferenceException();
    if (!self.IsAlive())
        throw base::NullReferenceException("The object of type '" + owner->name() +
                                           "' has been destroyed but you are still trying to access it.");
    void* p = self.As(owner);
    if (!p)
        throw base::InvalidCastException("The object is not a " + owner->fullName() + " (member " + std::string(member) +
                                         ").");
    return p;
}

// Static methods and constructors pass null for both self and parent. For instance members, parent
// is the handle the member was reached through.
std::vector<Value> CallGroup(const MethodGroup& g, void* self, const ObjectHandle* parent,
                             std::span<const Value> args) {
    const Overload* o = g.Pick(args);
    if (!o)
        throw base::ArgumentException("No overload of " + g.owner->fullName() + "." + g.name + " takes " +
                                      std::to_string(args.size()) + " arguments of these types.");
    return o->callValues(*o, self, parent, args);
}

[[noreturn]] void Missing(const ClassInfo& c, std::string_view kind, std::string_view name) {
    throw base::ArgumentException("The " + std::string(kind) + " '" + std::string(name) + "' does not exist in " +
                                  c.fullName() + ".");
}

}  // namespace

// An instance method wins over a static one of the same name. The static fallback ignores the
// handle, so it works even when that is empty.
std::vector<Value> ClassInfo::CallWithOutputs(const ObjectHandle& self, std::string_view method,
                                              std::span<const Value> args) const {
    const MethodGroup* g = FindMethod(method);
    if (!g) {
        if (const MethodGroup* s = FindStaticMethod(method)) return CallGroup(*s, nullptr, nullptr, args);
        Missing(*this, "method", method);
    }
    return CallGroup(*g, SelfFor(self, g->owner, method), &self, args);
}
Value ClassInfo::Call(const ObjectHandle& self, std::string_view method, std::span<const Value> args) const {
    auto r = CallWithOutputs(self, method, args);
    // A method without results gives an empty Value; further outputs are dropped here and can be
    // had from CallWithOutputs.
    return r.empty() ? Value() : r[0];
}
Value ClassInfo::CallStatic(std::string_view method, std::span<const Value> args) const {
    const MethodGroup* g = FindStaticMethod(method);
    if (!g) Missing(*this, "static method", method);
    auto r = CallGroup(*g, nullptr, nullptr, args);
    return r.empty() ? Value() : r[0];
}
Value ClassInfo::Get(const ObjectHandle& self, std::string_view property) const {
    const PropertyInfo* p = FindProperty(property);
    if (!p) {
        if (FindStaticProperty(property)) return GetStatic(property);
        Missing(*this, "property", property);
    }
    if (!p->get) throw base::InvalidOperationException("The property '" + p->name + "' cannot be read.");
    // A getter has to yield one value, because its first result is taken directly.
    return p->get->callValues(*p->get, SelfFor(self, p->owner, property), &self, {})[0];
}
void ClassInfo::Set(const ObjectHandle& self, std::string_view property, const Value& v) const {
    const PropertyInfo* p = FindProperty(property);
    if (!p) {
        if (FindStaticProperty(property)) return SetStatic(property, v);
        Missing(*this, "property", property);
    }
    if (!p->set) throw base::InvalidOperationException("The property '" + p->name + "' is read-only.");
    p->set->callValues(*p->set, SelfFor(self, p->owner, property), &self, std::span<const Value>(&v, 1));
}
Value ClassInfo::GetStatic(std::string_view property) const {
    const PropertyInfo* p = FindStaticProperty(property);
    if (!p) {
        // Constants are tried only after static properties, so a property of the same name takes
        // precedence.
        for (const auto& c : constants_)
            if (c.first == property) return c.second;
        Missing(*this, "static property", property);
    }
    if (!p->get) throw base::InvalidOperationException("The property '" + p->name + "' cannot be read.");
    return p->get->callValues(*p->get, nullptr, nullptr, {})[0];
}
void ClassInfo::SetStatic(std::string_view property, const Value& v) const {
    const PropertyInfo* p = FindStaticProperty(property);
    // Constants are not looked at here, so assigning to one ends in the "does not exist"
    // exception.
    if (!p) Missing(*this, "static property", property);
    if (!p->set) throw base::InvalidOperationException("The property '" + p->name + "' is read-only.");
    p->set->callValues(*p->set, nullptr, nullptr, std::span<const Value>(&v, 1));
}
Value ClassInfo::New(std::span<const Value> args) const {
    if (ctor_.overloads.empty()) throw base::InvalidOperationException(fullName_ + " cannot be created by scripts.");
    auto r = CallGroup(ctor_, nullptr, nullptr, args);
    return r.empty() ? Value() : r[0];
}

// Gives the object's address as the target class, or null if it is dead or of another class.
// Engine objects are converted from the stored engine pointer. Others climb from cls one base at a
// time, and Upcast adjusts the pointer at each step because a base part may lie at a different
// address.
void* ObjectHandle::As(const ClassInfo* target) const {
    if (!ptr || !target) return nullptr;
    // The object may live inside an engine object or be lent for a limited time; once either has
    // ended, the pointer must not be touched.
    if ((within && !within->alive) || (lent && !*lent)) return nullptr;
    if (control) {
        if (!control->alive) return nullptr;
        if (cls == target) return ptr;
        return target->FromObject(object);
    }
    void* p = ptr;
    for (const ClassInfo* c = cls; c; c = c->base()) {
        if (c == target) return p;
        p = c->Upcast(p);
    }
    return nullptr;
}

Registry& Registry::Global() {
    static Registry r;
    return r;
}

// Declaring the same name and type again returns the existing class, so bindings can be extended
// later. If one type is declared under two names, both names stay valid and the lookup by type
// gives the newer.
ClassInfo& Registry::Declare(std::string_view fullName, std::type_index type) {
    auto it = byName_.find(fullName);
    if (it != byName_.end()) {
        if (it->second->type() != type)
            throw base::DuplicateKeyException("The class name " + std::string(fullName) +
                                              " is already bound to another type.");
        return *it->second;
    }
    auto info = std::make_unique<ClassInfo>(std::string(fullName), type);
    ClassInfo* p = info.get();
    owned_.push_back(std::move(info));
    order_.push_back(p);
    byName_.emplace(p->fullName(), p);
    byType_[type] = p;
    // A new class may fit a cached type better than the cached answer, and cached misses may now
    // have one.
    dynamicCache_.clear();
    ++generation_;
    return *p;
}

const ClassInfo* Registry::Find(std::string_view fullName) const {
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second;
}
const ClassInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Finds the class for the object's run-time type, which must be read from a non-null pointer. An
// unregistered type gets the deepest registered engine class that accepts it: a type derived from
// Transform matches Object at depth 0, Component at 1 and Transform at 2, so Transform is chosen.
// At equal depth the class declared first wins.
const ClassInfo* Registry::DynamicClassOf(engine::Object* o) const {
    std::type_index t(typeid(*o));
    auto it = dynamicCache_.find(t);
    if (it != dynamicCache_.end()) return it->second;
    const ClassInfo* best = Find(t);
    if (!best) {
        // Deepest registered engine class the object is one of.
        int bestDepth = -1;
        for (const ClassInfo* c : order_) {
            if (!c->isEngineObject() || !c->FromObject(o)) continue;
            int depth = 0;
            for (const ClassInfo* b = c->base(); b; b = b->base()) ++depth;
            if (depth > bestDepth) {
                best = c;
                bestDepth = depth;
            }
        }
    }
    // Misses are cached as null too, until Declare clears the cache.
    dynamicCache_[t] = best;
    return best;
}

bool Registry::FirstTime(std::string_view key) {
    if (std::find(once_.begin(), once_.end(), key) != once_.end()) return false;
    once_.emplace_back(key);
    return true;
}

// Builds the handle for an engine object; a null pointer gives an empty handle. The run-time class
// is preferred to the static one, so a script sees the members of what the object really is.
ObjectHandle EngineHandle(engine::Object* o, const ClassInfo* staticClass) {
    ObjectHandle h;
    if (!o) return h;
    const ClassInfo* c = Registry::Global().DynamicClassOf(o);
    if (!c) c = staticClass;
    if (!c) {
        hooks::EnsureEngineBindings();
        // This second lookup can succeed although the first miss was cached, because declaring the
        // engine classes clears the cache.
        c = Registry::Global().DynamicClassOf(o);
    }
    if (!c) ThrowNotBound(typeid(*o).name());
    h.cls = c;
    // The pointer has to match cls, while object keeps the engine pointer from which As makes
    // later conversions.
    h.ptr = c->FromObject(o);
    h.control = o->control();
    h.object = o;
    return h;
}

void ThrowNotBound(const char* typeName) {
    throw base::InvalidOperationException(std::string("The C++ type ") + typeName + " is not bound for scripts.");
}

void ThrowNoOwner(const ClassInfo* cls) {
    throw base::InvalidOperationException("A plain " + (cls ? cls->fullName() : std::string("object")) +
                                          " pointer has no owner the scripts could hold: hand it out as a "
                                          "std::shared_ptr, by value, or from a member of its owner.");
}

// Ties a plain pointer to whatever keeps its object valid. A member reached through a parent takes
// over the parent's owner, enclosing engine object and lending flag; without a parent, the current
// lending scope applies. If none of these exists, it throws rather than give scripts a pointer
// with no known lifetime.
void ShareOwner(ObjectHandle& h, const ObjectHandle* parent) {
    if (parent) {
        // The aliasing constructor shares the parent's reference count but points at the member,
        // so holding the member keeps the whole parent alive.
        if (parent->owner) h.owner = std::shared_ptr<void>(parent->owner, h.ptr);
        // An engine parent is itself the enclosing object; any other parent passes on the one it
        // lies in, so deeper members still depend on the outermost engine object.
        h.within = parent->IsEngineObject() ? parent->control : parent->within;
        h.lent = parent->lent;
    } else {
        h.lent = detail::LendScope::Current();
    }
    if (!h.owner && !h.within && !h.lent) ThrowNoOwner(h.cls);
}

namespace detail {
namespace {
// One chain per thread, so a scope opened on one thread never lends objects to another.
thread_local LendScope* g_lending = nullptr;
}
LendScope::LendScope() : previous_(g_lending) { g_lending = this; }
LendScope::~LendScope() {
    Seal();
    // Handles share this flag, so clearing it ends every loan of the scope at once, and they can
    // still read it after the scope is gone.
    if (alive_) *alive_ = false;
}
// Stops further lending and makes the enclosing scope current again, while loans already made last
// until the destructor. The destructor calls it too, so a second call has to do nothing.
void LendScope::Seal() {
    if (sealed_) return;
    sealed_ = true;
    g_lending = previous_;
}
std::shared_ptr<const bool> LendScope::Current() {
    LendScope* s = g_lending;
    if (!s) return nullptr;
    // The flag is created on first use, so a scope that lends nothing allocates nothing.
    if (!s->alive_) s->alive_ = std::make_shared<bool>(true);
    return s->alive_;
}
}  // namespace detail

// The dummy char makes the owner non-null, which satisfies the check in ShareOwner for objects no
// one has to free.
std::shared_ptr<void> ProcessLifetimeOwner() {
    // Never freed: objects of static storage may be used until the very end.
    static const auto* owner = new std::shared_ptr<void>(std::make_shared<char>());
    return *owner;
}

namespace hooks {

void EnsureEngineBindings() {
    static bool done = false;
    if (done) return;
    // Set before the call so that a nested request during registration returns at once.
    done = true;
    RegisterEngineBindings();
}

// Enters a script class in the engine's registry under its script name. An add function or base
// name that is already set is kept, and the base name is filled in only if the base class is known
// to the engine by then.
void LinkEngineClass(ClassInfo& info, std::function<engine::Component*(engine::GameObject&)> add) {
    auto& reg = engine::ClassRegistry::Instance();
    // The engine's own classes keep their engine names.
    if (const engine::ClassInfo* existing = reg.Find(info.type()); existing && existing->fullName != info.fullName())
        return;
    engine::ClassInfo& e = reg.Register(info.fullName(), info.type());
    if (add && !e.addComponent) e.addComponent = std::move(add);
    if (info.base() && e.baseFullName.empty()) {
        if (const engine::ClassInfo* b = reg.Find(info.base()->type())) e.baseFullName = b->fullName;
    }
    // The empty owner makes this a pointer that frees nothing: the class stays owned by the script
    // registry.
    e.scriptData = std::shared_ptr<void>(std::shared_ptr<void>(), &info);
}

// Lets the engine read and write a script-bound field as JSON. The class is found by its script
// name, so one the engine keeps under another name is left alone. Both lambdas go through Get and
// Set with a fresh handle, so the usual liveness and type checks apply.
void LinkField(ClassInfo& info, const std::string& name) {
    auto& reg = engine::ClassRegistry::Instance();
    engine::ClassInfo* e = reg.FindMutable(info.fullName());
    if (!e) return;
    const ClassInfo* cls = &info;
    e->AddField(
        name,
        [cls, name](engine::Object& o, const base::Json& j) { cls->Set(EngineHandle(&o, cls), name, JsonToValue(j)); },
        [cls, name](const engine::Object& o) {
            return ValueToJson(cls->Get(EngineHandle(const_cast<engine::Object*>(&o), cls), name));
        });
}

}  // namespace hooks
}  // namespace script
