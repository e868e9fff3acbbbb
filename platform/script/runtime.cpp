#include "platform/script/runtime.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/base/errors.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/script/base_scripts.h"
#include "platform/script/class_hooks.h"
#include "platform/script/convert.h"
#include "platform/script/file_reader.h"
#include "platform/script/script_exception.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace script {

namespace native {
int OpenLpeg(lua_State* L) { return luaopen_lpeg(L); }
int OpenBit(lua_State* L) { return luaopen_bit(L); }
int OpenSocketCore(lua_State* L) { return luaopen_socket_core(L); }
int OpenCJson(lua_State* L) { return luaopen_cjson(L); }
int OpenCJsonSafe(lua_State* L) { return luaopen_cjson_safe(L); }
}  // namespace native

namespace detail {

namespace {

char kCoreKey;

// Plumbing made once per state: 64-bit integer data, and the factories of
// the instance and class metatables.
const char kBootstrap[] = R"lua(
local ffi = require("ffi")
local i64, u64 = ffi.typeof("int64_t"), ffi.typeof("uint64_t")
local istype, error, tostring, rawset, setmetatable = ffi.istype, error, tostring, rawset, setmetatable
local function new64(kind) if kind == 1 then return i64() end return u64() end
local function kind64(v) if istype(i64, v) then return 1 elseif istype(u64, v) then return 2 end return 0 end
local function missing(classname, k)
  error("field or property '" .. tostring(k) .. "' does not exist in " .. classname, 3)
end
-- The instance index looks the class's method table (its bases' methods
-- flattened in) up first, so a method call costs one table lookup in the
-- compiled trace; properties and the unknown-member error come only after.
local function make_index(methods, getters, setters, classname)
  local function index(obj, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g ~= nil then return g(obj) end
    missing(classname, k)
  end
  local function newindex(obj, k, v)
    local s = setters[k]
    if s ~= nil then return s(obj, v) end
    if getters[k] ~= nil then error("property '" .. tostring(k) .. "' of " .. classname .. " is read-only", 2) end
    missing(classname, k)
  end
  return index, newindex
end
local function make_static(cls, getters, setters, ctor, classname)
  local mt = {}
  mt.__index = function(t, k)
    local g = getters[k]
    if g ~= nil then return g() end
    return nil
  end
  mt.__newindex = function(t, k, v)
    local s = setters[k]
    if s ~= nil then return s(v) end
    if getters[k] ~= nil then error("property '" .. tostring(k) .. "' of " .. classname .. " is read-only", 2) end
    rawset(t, k, v)
  end
  if ctor then mt.__call = function(t, ...) return ctor(...) end end
  setmetatable(cls, mt)
end
local function bind_self(f, s) return function(...) return f(s, ...) end end
return new64, kind64, make_index, make_static, bind_self
)lua";

struct BindError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* TypeNameAt(lua_State* L, int idx) {
    if (Box* b = ToBox(L, idx)) return b->h.cls ? b->h.cls->fullName().c_str() : "object";
    return lua_typename(L, lua_type(L, idx));
}

int Traceback(lua_State* L) {
    StateCore* core = CoreOf(L);
    if (!lua_isstring(L, 1)) {
        // Error objects that are not text: their tostring.
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        lua_replace(L, 1);
    }
    luaL_traceback(L, L, nullptr, 1);
    if (core) core->lastTraceback = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_settop(L, 1);
    return 1;
}

// ----- metamethods shared by all bound classes -----
int BoxGc(lua_State* L) {
    if (Box* b = ToBox(L, 1)) {
        b->~Box();
        b->magic = 0;
    }
    return 0;
}
int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool eq = a && b &&
              (a->h.IsEngineObject() || b->h.IsEngineObject() ? a->h.control == b->h.control : a->h.ptr == b->h.ptr);
    lua_pushboolean(L, eq);
    return 1;
}
int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b) {
        lua_pushstring(L, "userdata");
        return 1;
    }
    if (b->h.IsEngineObject()) {
        if (!b->h.IsAlive()) {
            lua_pushstring(L, "null");
            return 1;
        }
        std::string s;
        try {
            s = b->h.object->ToString();
        } catch (const std::exception& e) {
            s = e.what();
        }
        lua_pushlstring(L, s.data(), s.size());
        return 1;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, ": %p", b->h.ptr);
    std::string s = (b->h.cls ? b->h.cls->fullName() : "object") + buf;
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}
// ----- trampolines: C++ exceptions become Lua errors -----
// The work runs in a frame of its own so that every C++ object is gone
// before lua_error unwinds.
const Overload* PickLua(lua_State* L, const MethodGroup& g, int first, int nargs) {
    const Overload* only = nullptr;
    int count = 0;
    for (const Overload& o : g.overloads)
        if (MethodGroup::Takes(o, nargs, false) || MethodGroup::Takes(o, nargs, true)) {
            if (!only) only = &o;
            ++count;
        }
    if (count <= 1) return only;
    // By how well the types fit; one taking exactly nargs arguments wins over
    // one that takes them as trailing arguments.
    for (bool variadic : {false, true}) {
        const Overload* best = nullptr;
        int bestScore = 0;
        for (const Overload& o : g.overloads) {
            if (!MethodGroup::Takes(o, nargs, variadic)) continue;
            int s = o.matchLua(L, first);
            if (s > bestScore) {
                best = &o;
                bestScore = s;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

std::string Describe(const std::exception& e) { return e.what(); }

// A Lua error must not unwind through C++ frames: the Run functions catch,
// leave the message on the stack (PushFailure) and return -1, and the error
// is raised from here, where no C++ object is alive.
int PushFailureHere(lua_State* L, const std::exception& e) {
    const std::string msg = Describe(e);
    lua_pushlstring(L, msg.data(), msg.size());
    return -1;
}
template <int (*Run)(lua_State*)>
int RaiseOnFailure(lua_State* L) {
    const int r = Run(L);
    return r < 0 ? lua_error(L) : r;
}

// Puts the stack back to `top` when the scope ends, by return or by throw.
class KeepTop {
public:
    KeepTop(lua_State* L, int top) : L_(L), top_(top) {}
    ~KeepTop() { lua_settop(L_, top_); }
    KeepTop(const KeepTop&) = delete;
    KeepTop& operator=(const KeepTop&) = delete;

private:
    lua_State* L_;
    int top_;
};

// The hot path of every bound call: the overload comes from the group's
// table by argument count (types are matched only where several overloads
// take that many), and a live self of exactly the member's class needs no
// further checks.
__attribute__((noinline)) int RunMethod(lua_State* L) {
    auto* g = static_cast<const MethodGroup*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        const int first = g->isStatic ? 1 : 2;
        const int nargs = lua_gettop(L) - first + 1;
        if (nargs < 0) throw BindError(g->owner->fullName() + ":" + g->name + " needs an object: call it with ':'");
        const Overload* o = g->OnlyFor(nargs);
        if (!o) o = PickLua(L, *g, first, nargs);
        if (!o)
            throw BindError("no overload of " + g->owner->fullName() + "." + g->name + " takes " +
                            std::to_string(nargs) + " arguments of these types");
        const ObjectHandle* parent = nullptr;
        void* self = nullptr;
        if (!g->isStatic) {
            Box* b = BoxAt(L, 1);
            if (b && b->h.cls == g->owner && b->h.IsAlive()) {
                self = b->h.ptr;
                parent = &b->h;
            } else {
                self = ResolveSelf(L, 1, g->owner, &parent);
            }
        }
        return o->callLua(L, *o, self, parent, first);
    } catch (const std::exception& e) {
        return PushFailureHere(L, e);
    }
}

// upvalue 1: PropertyInfo*. The accessors are reached only through the
// class's own index functions, which pass exactly the object (instance
// members) and the value (setters); extra arguments would be ignored.
template <bool kSet>
__attribute__((noinline)) int RunProperty(lua_State* L) {
    auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    try {
        const Overload& o = kSet ? *p->set : *p->get;
        if (p->isStatic) return o.callLua(L, o, nullptr, nullptr, 1);
        const ObjectHandle* parent = nullptr;
        void* self = nullptr;
        Box* b = BoxAt(L, 1);
        if (b && b->h.cls == p->owner && b->h.IsAlive()) {
            self = b->h.ptr;
            parent = &b->h;
        } else {
            self = ResolveSelf(L, 1, p->owner, &parent);
        }
        return o.callLua(L, o, self, parent, 2);
    } catch (const std::exception& e) {
        return PushFailureHere(L, e);
    }
}

// A group of one overload gets that overload's own trampoline (its checks
// made inline, no dispatch); it falls back to RunGroup if overloads are
// added to the group later.
void PushMethod(lua_State* L, const MethodGroup* g) {
    lua_pushlightuserdata(L, const_cast<MethodGroup*>(g));
    lua_CFunction f = RaiseOnFailure<RunMethod>;
    if (g->overloads.size() == 1 && g->overloads.front().entry) f = g->overloads.front().entry;
    lua_pushcclosure(L, f, 1);
}
void PushAccessor(lua_State* L, const PropertyInfo* p, bool set) {
    lua_pushlightuserdata(L, const_cast<PropertyInfo*>(p));
    lua_pushcclosure(L, set ? RaiseOnFailure<RunProperty<true>> : RaiseOnFailure<RunProperty<false>>, 1);
}

// Table at the dotted path, created when missing; pushes it.
void PushNamespace(lua_State* L, std::string_view path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

// Lua side of PushPathProtected; argument 1 is the dotted path. Lookups run
// the tables' metamethods, which may raise errors: nothing here needs a
// destructor, and the caller runs it in protected mode.
int LookupPath(lua_State* L) {
    size_t n = 0;
    const char* s = lua_tolstring(L, 1, &n);
    const std::string_view path(s ? s : "", s ? n : 0);  // the string stays on the stack
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!lua_istable(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_gettable(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return 1;
        start = dot + 1;
    }
}

void CopyInto(lua_State* L, int from, int to) {
    lua_pushnil(L);
    while (lua_next(L, from)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
}

// The require searcher: module names through the current FileReader.
int Searcher(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    for (char& c : name)
        if (c == '.') c = '/';
    std::optional<std::vector<uint8_t>> bytes;
    std::string err;
    try {
        bytes = FileReader::Get().ReadFile(name);
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!err.empty()) return luaL_error(L, "%s", err.c_str());
    if (!bytes) {
        lua_pushfstring(L, "\n\tno file '%s' in the script folders", name.c_str());
        return 1;
    }
    std::string chunk = "@" + name + ".lua";
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str()) != 0)
        return lua_error(L);
    return 1;
}

// dofile(name) through the reader.
int DoFileLua(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    std::optional<std::vector<uint8_t>> bytes;
    std::string err;
    try {
        bytes = FileReader::Get().ReadFile(name);
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!err.empty()) return luaL_error(L, "%s", err.c_str());
    if (!bytes) return luaL_error(L, "cannot open %s", name.c_str());
    std::string chunk = "@" + name;
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str()) != 0)
        return lua_error(L);
    int base = lua_gettop(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base + 1;
}

// print(...) writes one line to the engine log (arguments tab-joined).
int Print(lua_State* L) {
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    std::string line;
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (i > 1) line += '\t';
        if (s) line.append(s, len);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    try {
        engine::Debug::Log(line);
    } catch (const std::exception& e) {
        line = e.what();
    }
    return 0;
}

// Binds every registered class, in protected mode (binding runs Lua code).
// By index: binding may register proxy classes.
__attribute__((noinline)) int RunBindAll(lua_State* L) {
    try {
        const auto& classes = Registry::Global().classes();
        for (size_t i = 0; i < classes.size(); ++i) EnsureBound(L, classes[i]);
        return 0;
    } catch (const std::exception& e) {
        return PushFailureHere(L, e);
    }
}
int FullCollect(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

std::vector<Value> PopResults(lua_State* L, int from) {
    KeepTop keep(L, from - 1);
    std::vector<Value> out;
    const int top = lua_gettop(L);
    for (int i = from; i <= top; ++i) out.push_back(ToValue(L, i));
    return out;
}

}  // namespace

StateCore* CoreOf(lua_State* L) {
    lua_pushlightuserdata(L, &kCoreKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return core;
}

void ArgError(lua_State* L, int idx, const char* expected) {
    throw BindError("bad argument #" + std::to_string(idx) + " (" + expected + " expected, got " + TypeNameAt(L, idx) +
                    ")");
}

Box* ToBox(lua_State* L, int idx) { return BoxAt(L, idx); }
int RunGroup(lua_State* L) { return RunMethod(L); }
int PushFailure(lua_State* L, const std::exception& e) { return PushFailureHere(L, e); }

namespace {
[[noreturn]] void Destroyed(const Box* b) {
    throw base::NullReferenceException("The " + (b->h.cls ? b->h.cls->name() : std::string("object")) +
                                       " object has been destroyed.");
}
}  // namespace

void* ResolveSelf(lua_State* L, int idx, const ClassInfo* cls, const ObjectHandle** handle) {
    Box* b = ToBox(L, idx);
    if (!b) throw BindError("bad self for " + cls->fullName() + " (got " + TypeNameAt(L, idx) + "; call with ':')");
    if (!b->h.IsAlive()) Destroyed(b);
    if (handle) *handle = &b->h;
    if (b->h.cls == cls) return b->h.ptr;
    void* p = b->h.As(cls);
    if (!p) throw BindError("bad self (" + cls->fullName() + " expected, got " + TypeNameAt(L, idx) + ")");
    return p;
}

void* ResolveArg(lua_State* L, int idx, const ClassInfo* cls, bool allowNil) {
    if (!cls) throw BindError("argument #" + std::to_string(idx) + " is of a class that is not bound");
    if (lua_isnoneornil(L, idx)) {
        if (allowNil) return nullptr;
        throw BindError("bad argument #" + std::to_string(idx) + " (" + cls->fullName() + " expected, got nil)");
    }
    Box* b = ToBox(L, idx);
    if (!b) ArgError(L, idx, cls->fullName().c_str());
    if (!b->h.IsAlive()) {
        if (allowNil) return nullptr;  // destroyed equals null
        Destroyed(b);
    }
    void* p = b->h.As(cls);
    if (!p) ArgError(L, idx, cls->fullName().c_str());
    return p;
}

int MatchObject(lua_State* L, int idx, const ClassInfo* cls) {
    Box* b = ToBox(L, idx);
    if (!b || !cls) return 0;
    if (b->h.cls == cls) return 3;
    return b->h.As(cls) ? 2 : 0;
}

namespace {
bool SameOwner(const std::shared_ptr<void>& a, const std::shared_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
// The same plain object pushed again, perhaps through another owner (first as
// a parent's field, then as its own shared pointer): the box keeps them all.
void AdoptOwner(Box& b, const ObjectHandle& h) {
    if (!h.owner) return;  // inside an engine object, or lent: the box's own hold stands
    if (!b.h.owner) {
        b.h.owner = h.owner;
        b.h.within = nullptr;
        b.h.lent = nullptr;
        return;
    }
    if (SameOwner(b.h.owner, h.owner)) return;
    if (b.owners) {
        for (const auto& o : *b.owners)
            if (SameOwner(o, h.owner)) return;
        b.owners->push_back(h.owner);
        return;
    }
    b.owners = std::make_shared<std::vector<std::shared_ptr<void>>>();
    b.owners->push_back(b.h.owner);
    b.owners->push_back(h.owner);
    b.h.owner = std::shared_ptr<void>(b.owners, b.h.ptr);
}
}  // namespace

void PushHandle(lua_State* L, const ObjectHandle& h) {
    if (!h.ptr || !h.IsAlive()) {
        lua_pushnil(L);
        return;
    }
    StateCore* core = CoreOf(L);
    int cache = h.IsEngineObject() ? core->objectCache : core->plainCache;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cache);
    if (h.IsEngineObject()) lua_pushinteger(L, h.object->GetInstanceID());
    else lua_pushlightuserdata(L, h.ptr);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);  // cache, key, cached?
    if (Box* b = ToBox(L, -1)) {
        if (h.IsEngineObject() || (b->h.cls == h.cls && b->h.IsAlive())) {
            if (!h.IsEngineObject()) AdoptOwner(*b, h);
            lua_replace(L, -3);
            lua_pop(L, 1);
            return;
        }
    }
    lua_pop(L, 1);
    EnsureBound(L, h.cls);
    void* mem = lua_newuserdata(L, sizeof(Box));
    new (mem) Box{kBoxMagic, h, nullptr};
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->metatables.at(h.cls));
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_insert(L, -4);  // ud, cache, key, ud
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void PushInt64(lua_State* L, int64_t v) {
    constexpr int64_t kExact = int64_t(1) << 53;
    if (v >= -kExact && v <= kExact) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return;
    }
    StateCore* core = CoreOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->int64New);
    lua_pushinteger(L, 1);
    lua_call(L, 1, 1);
    std::memcpy(const_cast<void*>(lua_topointer(L, -1)), &v, sizeof v);
}
void PushUInt64(lua_State* L, uint64_t v) {
    if (v <= (uint64_t(1) << 53)) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return;
    }
    StateCore* core = CoreOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->int64New);
    lua_pushinteger(L, 2);
    lua_call(L, 1, 1);
    std::memcpy(const_cast<void*>(lua_topointer(L, -1)), &v, sizeof v);
}
bool GetInt64(lua_State* L, int idx, int64_t& s, uint64_t& u, int& kind) {
    if (lua_type(L, idx) != kTypeCData) return false;
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    StateCore* core = CoreOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->int64Kind);
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    kind = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (kind == 0) return false;
    const void* p = lua_topointer(L, idx);
    if (kind == 1) std::memcpy(&s, p, sizeof s);
    else std::memcpy(&u, p, sizeof u);
    return true;
}

void PushFunction(lua_State* L, const ScriptFunction& f) {
    StateCore* core = CoreOf(L);
    const auto& h = f.handle();
    if (!h || h->released || h->state.lock().get() != core) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, h->ref);
}

ScriptFunction ToFunction(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TNIL || t == LUA_TNONE) return {};
    if (t != LUA_TFUNCTION) ArgError(L, idx, "function");
    StateCore* core = CoreOf(L);
    lua_pushvalue(L, idx);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ++core->liveRefs;
    return ScriptFunction(std::make_shared<FunctionRef>(core->self, ref));
}

ScriptFunction BindSelf(lua_State* L, int fn, int self) {
    if (fn < 0) fn = lua_gettop(L) + fn + 1;
    if (self < 0) self = lua_gettop(L) + self + 1;
    if (lua_type(L, fn) != LUA_TFUNCTION) ArgError(L, fn, "function");
    lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L)->bindSelf);
    lua_pushvalue(L, fn);
    lua_pushvalue(L, self);
    lua_call(L, 2, 1);
    ScriptFunction bound = ToFunction(L, -1);
    lua_pop(L, 1);
    return bound;
}

void PushValue(lua_State* L, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Nil: lua_pushnil(L); break;
        case Value::Kind::Bool: lua_pushboolean(L, v.AsBool()); break;
        case Value::Kind::Int:
        case Value::Kind::Float:
        case Value::Kind::Double: lua_pushnumber(L, v.ToDouble()); break;
        case Value::Kind::Long: PushInt64(L, v.ToInt64()); break;
        case Value::Kind::ULong: PushUInt64(L, v.ToUInt64()); break;
        case Value::Kind::String: lua_pushlstring(L, v.AsString().data(), v.AsString().size()); break;
        case Value::Kind::Object: PushHandle(L, v.AsObject()); break;
        case Value::Kind::Function: PushFunction(L, v.AsFunction()); break;
        case Value::Kind::Array: {
            const auto& a = v.AsArray();
            lua_createtable(L, static_cast<int>(a.size()), 0);
            for (size_t i = 0; i < a.size(); ++i) {
                PushValue(L, a[i]);
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
            break;
        }
        case Value::Kind::Map: {
            const auto& m = v.AsMap();
            lua_createtable(L, 0, static_cast<int>(m.size()));
            for (const auto& [k, e] : m) {
                lua_pushlstring(L, k.data(), k.size());
                PushValue(L, e);
                lua_rawset(L, -3);
            }
            break;
        }
    }
}

namespace {
Value ToValueDepth(lua_State* L, int idx, int depth) {
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return Value(std::string(s, n));
        }
        case LUA_TUSERDATA:
            if (Box* b = ToBox(L, idx)) return Value(b->h);
            return Value();
        case LUA_TFUNCTION: return Value(ToFunction(L, idx));
        case kTypeCData: {
            int64_t s;
            uint64_t u;
            int kind;
            if (GetInt64(L, idx, s, u, kind)) return kind == 1 ? Value(s) : Value(u);
            return Value(static_cast<double>(lua_tonumber(L, idx)));
        }
        case LUA_TTABLE: {
            if (depth > kMaxValueDepth) throw base::InvalidOperationException("A script table nests too deeply to convert.");
            // An array when the keys are exactly 1..n.
            const size_t n = lua_objlen(L, idx);
            size_t count = 0;
            bool array = true;
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                ++count;
                if (array) {
                    lua_Number k = lua_type(L, -2) == LUA_TNUMBER ? lua_tonumber(L, -2) : 0;
                    array = k >= 1 && k <= static_cast<lua_Number>(n) && k == std::floor(k);
                }
                lua_pop(L, 1);
            }
            if (array && count == n) {
                Value::Array a;
                a.reserve(n);
                for (size_t i = 1; i <= n; ++i) {
                    lua_rawgeti(L, idx, static_cast<int>(i));
                    a.push_back(ToValueDepth(L, -1, depth + 1));
                    lua_pop(L, 1);
                }
                return Value(std::move(a));
            }
            // A map: text keys as they are, number keys as their text; other keys are left out.
            Value::Map m;
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                const int kt = lua_type(L, -2);
                if (kt == LUA_TSTRING || kt == LUA_TNUMBER) {
                    lua_pushvalue(L, -2);  // lua_tolstring turns a number key into text: on a copy
                    size_t len = 0;
                    const char* k = lua_tolstring(L, -1, &len);
                    std::string key(k, len);
                    lua_pop(L, 1);
                    m[std::move(key)] = ToValueDepth(L, -1, depth + 1);
                }
                lua_pop(L, 1);
            }
            return Value(std::move(m));
        }
        default: return Value();
    }
}
}  // namespace

Value ToValue(lua_State* L, int idx) { return ToValueDepth(L, idx, 0); }

void PushValueType(lua_State* L, ValueType t, const char* const* keys, const float* comps, int n) {
    StateCore* core = CoreOf(L);
    lua_createtable(L, 0, n);
    for (int i = 0; i < n; ++i) {
        lua_pushstring(L, keys[i]);
        lua_pushnumber(L, comps[i]);
        lua_rawset(L, -3);
    }
    if (core->valueTypes[t] != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->valueTypes[t]);
        lua_setmetatable(L, -2);
    }
}
bool GetValueType(lua_State* L, int idx, const char* const* keys, float* comps, int n) {
    if (!lua_istable(L, idx)) return false;
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    for (int i = 0; i < n; ++i) {
        lua_pushstring(L, keys[i]);
        lua_rawget(L, idx);
        comps[i] = lua_isnumber(L, -1) ? DoubleToFloat(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

void EnsureBound(lua_State* L, const ClassInfo* cls) {
    StateCore* core = CoreOf(L);
    if (core->metatables.count(cls)) return;
    if (cls->base()) EnsureBound(L, cls->base());
    int top = lua_gettop(L);

    // Instance side: method, getter and setter tables, the base's first.
    lua_newtable(L);  // methods  top+1
    lua_newtable(L);  // getters  top+2
    lua_newtable(L);  // setters  top+3
    if (cls->base()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->indexTables.at(cls->base()));
        for (int i = 0; i < 3; ++i) {
            lua_rawgeti(L, -1, i + 1);
            CopyInto(L, lua_gettop(L), top + 1 + i);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    for (const auto& [name, g] : cls->methods()) {
        lua_pushlstring(L, name.data(), name.size());
        PushMethod(L, &g);
        lua_rawset(L, top + 1);
    }
    for (const auto& [name, p] : cls->properties()) {
        if (p.get) {
            lua_pushlstring(L, name.data(), name.size());
            PushAccessor(L, &p, false);
            lua_rawset(L, top + 2);
        } else {
            lua_pushlstring(L, name.data(), name.size());
            lua_pushnil(L);
            lua_rawset(L, top + 2);
        }
        lua_pushlstring(L, name.data(), name.size());
        if (p.set) PushAccessor(L, &p, true);
        else lua_pushnil(L);
        lua_rawset(L, top + 3);
    }
    // Keep the three tables for derived classes.
    lua_createtable(L, 3, 0);
    for (int i = 0; i < 3; ++i) {
        lua_pushvalue(L, top + 1 + i);
        lua_rawseti(L, -2, i + 1);
    }
    core->indexTables[cls] = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);  // metatable  top+4
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->makeIndex);
    lua_rawgeti(L, -1, 1);  // make_index
    lua_remove(L, -2);
    lua_pushvalue(L, top + 1);
    lua_pushvalue(L, top + 2);
    lua_pushvalue(L, top + 3);
    lua_pushlstring(L, cls->fullName().data(), cls->fullName().size());
    lua_call(L, 4, 2);
    lua_setfield(L, top + 4, "__newindex");
    lua_setfield(L, top + 4, "__index");
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, top + 4, "__gc");
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, top + 4, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, top + 4, "__tostring");
    lua_pushlstring(L, cls->fullName().data(), cls->fullName().size());
    lua_setfield(L, top + 4, "__name");
    lua_pushvalue(L, top + 4);
    core->metatables[cls] = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class side: nested global table with statics, constants and New.
    PushNamespace(L, cls->fullName());  // top+5
    int clsIdx = lua_gettop(L);
    for (const auto& [name, v] : cls->constants()) {
        lua_pushlstring(L, name.data(), name.size());
        PushValue(L, v);
        lua_rawset(L, clsIdx);
    }
    for (const auto& [name, g] : cls->staticMethods()) {
        lua_pushlstring(L, name.data(), name.size());
        PushMethod(L, &g);
        lua_rawset(L, clsIdx);
    }
    bool hasCtor = !cls->constructors().overloads.empty();
    if (hasCtor) {
        PushMethod(L, &cls->constructors());
        lua_setfield(L, clsIdx, "New");
    }
    lua_newtable(L);  // static getters
    lua_newtable(L);  // static setters
    for (const auto& [name, p] : cls->staticProperties()) {
        if (p.get) {
            lua_pushlstring(L, name.data(), name.size());
            PushAccessor(L, &p, false);
            lua_rawset(L, -4);
        }
        if (p.set) {
            lua_pushlstring(L, name.data(), name.size());
            PushAccessor(L, &p, true);
            lua_rawset(L, -3);
        }
    }
    int sg = lua_gettop(L) - 1, ss = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->makeIndex);
    lua_rawgeti(L, -1, 2);  // make_static
    lua_remove(L, -2);
    lua_pushvalue(L, clsIdx);
    lua_pushvalue(L, sg);
    lua_pushvalue(L, ss);
    if (hasCtor) lua_getfield(L, clsIdx, "New");
    else lua_pushnil(L);
    lua_pushlstring(L, cls->fullName().data(), cls->fullName().size());
    lua_call(L, 5, 0);
    lua_settop(L, top);
}

void PushTraceback(lua_State* L, StateCore* core) {
    if (core && core->traceback != LUA_NOREF) lua_rawgeti(L, LUA_REGISTRYINDEX, core->traceback);
    else lua_pushcfunction(L, Traceback);
}

namespace {
std::string TakeTraceback(StateCore* core, int status) {
    std::string trace;
    // Only a run-time error went through the handler, which has just set
    // the traceback; any other failure (memory, the handler's own error) has
    // none of its own. Cleared on every failure, so nothing before a call
    // needs to clear it.
    if (core && status == LUA_ERRRUN) trace.swap(core->lastTraceback);
    if (core) core->lastTraceback.clear();
    return trace;
}
}  // namespace

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    int base = lua_gettop(L) - nargs;  // the function
    StateCore* core = CoreOf(L);
    PushTraceback(L, core);
    lua_insert(L, base);
    int status = lua_pcall(L, nargs, nresults, base);
    if (status != 0) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        std::string msg = s ? std::string(s, n) : std::string("(error object is not a string)");
        std::string trace = TakeTraceback(core, status);
        lua_settop(L, base - 1);
        throw ScriptException(msg, trace);
    }
    lua_remove(L, base);
}

void PushPathProtected(lua_State* L, std::string_view path) {
    lua_pushcfunction(L, LookupPath);
    lua_pushlstring(L, path.data(), path.size());
    ProtectedCall(L, 1, 1);
}

void CloseState(StateCore& core) {
    lua_State* L = core.L;
    core.closePending = false;
    if (!L) return;
    {
        std::lock_guard<std::mutex> lock(core.mutex);
        core.L = nullptr;
        core.dropped.clear();
    }
    lua_close(L);
}

void CallScope::TooDeep() {
    throw ScriptException("stack overflow (calls from C++ into scripts nest more than " +
                          std::to_string(kMaxCallDepth) + " levels deep)");
}

void CallScope::ClosePending() {
    // Last touch of the core: the hold may be all that keeps it.
    std::shared_ptr<StateCore> hold = std::move(core_->closingHold);
    CloseState(*core_);
}

FunctionRef::~FunctionRef() {
    if (released) return;
    if (auto core = state.lock()) {
        std::lock_guard<std::mutex> lock(core->mutex);
        if (core->L) core->dropped.push_back(ref);
    }
}

}  // namespace detail

using namespace detail;

// ----- value types -----
#define QORV_VT_PUSH(T, VT, N, ...)                               \
    void Lua<T>::Push(lua_State* L, const T& v) {                 \
        const float c[N] = {__VA_ARGS__};                         \
        PushValueType(L, VT, kKeys, c, N);                        \
    }
QORV_VT_PUSH(engine::Vector2, kVector2, 2, v.x, v.y)
QORV_VT_PUSH(engine::Vector3, kVector3, 3, v.x, v.y, v.z)
QORV_VT_PUSH(engine::Vector4, kVector4, 4, v.x, v.y, v.z, v.w)
QORV_VT_PUSH(engine::Quaternion, kQuaternion, 4, v.x, v.y, v.z, v.w)
QORV_VT_PUSH(engine::Color, kColor, 4, v.r, v.g, v.b, v.a)
QORV_VT_PUSH(engine::Rect, kRect, 4, v.x, v.y, v.width, v.height)
#undef QORV_VT_PUSH
engine::Vector2 Lua<engine::Vector2>::FromComponents(const float* c) { return {c[0], c[1]}; }
engine::Vector3 Lua<engine::Vector3>::FromComponents(const float* c) { return {c[0], c[1], c[2]}; }
engine::Vector4 Lua<engine::Vector4>::FromComponents(const float* c) { return {c[0], c[1], c[2], c[3]}; }
engine::Quaternion Lua<engine::Quaternion>::FromComponents(const float* c) { return {c[0], c[1], c[2], c[3]}; }
engine::Color Lua<engine::Color>::FromComponents(const float* c) { return {c[0], c[1], c[2], c[3]}; }
engine::Rect Lua<engine::Rect>::FromComponents(const float* c) { return {c[0], c[1], c[2], c[3]}; }

// ----- ScriptFunction -----
StateCore* FunctionRef::Live() const {
    // Main thread only: a state that has not expired cannot go away meanwhile.
    if (released || state.expired() || !core->L) return nullptr;
    return core;
}

bool ScriptFunction::IsNull() const { return !ref_ || !ref_->Live(); }

void ScriptFunction::Release() {
    if (!ref_ || ref_->released) return;
    ref_->released = true;
    if (auto core = ref_->state.lock()) {
        if (core->L) {
            luaL_unref(core->L, LUA_REGISTRYINDEX, ref_->ref);
            --core->liveRefs;
        }
    }
}

int ScriptFunction::reference() const { return IsNull() ? -1 : ref_->ref; }

bool ScriptFunction::SameFunction(const ScriptFunction& o) const {
    if (IsNull() || o.IsNull()) return false;
    if (ref_ == o.ref_) return true;
    auto core = ref_->state.lock();
    if (core != o.ref_->state.lock()) return false;
    lua_State* L = core->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, o.ref_->ref);
    bool eq = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return eq;
}

namespace {

// The state of a live handle; a released one (or one outliving its state)
// throws ScriptException.
[[noreturn]] __attribute__((noinline)) void ThrowReleased() {
    throw ScriptException("The script function has been released.");
}
// Inline on every call; the throw stays out of line.
inline StateCore& LiveCore(const std::shared_ptr<detail::FunctionRef>& ref) {
    StateCore* core = ref ? ref->Live() : nullptr;
    if (!core) ThrowReleased();
    return *core;
}

// The error of a failed call whose message is on top of the stack; `drop`
// slots go before the throw.
[[noreturn]] void ThrowCallError(lua_State* L, StateCore& core, int status, int drop) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string msg = s ? std::string(s, n) : std::string("(error object is not a string)");
    std::string trace = TakeTraceback(&core, status);
    lua_pop(L, drop);
    throw ScriptException(msg, trace);
}

// The stack index of the traceback handler for a call made at `top`: the
// one the runtime keeps at the bottom of the main stack, unless someone has
// cleared the stack (then a fresh copy is pushed).
int CallHandler(lua_State* L, StateCore& core, int top) {
    // By identity of the kept closure: one pointer read, no look into the function.
    if (top >= 1 && lua_topointer(L, 1) == core.tracebackFn) return 1;
    PushTraceback(L, &core);
    return top + 1;
}

// Calls the function with `args` under the traceback handler. On success
// the results start at the index returned (everything from top + 1 goes
// when the call is done); on a script error the stack is restored and
// ScriptException carries text and traceback.
int ProtectedCall(const detail::FunctionRef& ref, std::span<const Value> args, int nresults, StateCore& core,
                  int top) {
    lua_State* L = core.L;
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 4))
        throw ScriptException("Too many arguments for a script call.");
    const int handler = CallHandler(L, core, top);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref.ref);
    try {
        for (const Value& v : args) PushValue(L, v);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    if (int status = lua_pcall(L, static_cast<int>(args.size()), nresults, handler); status != 0)
        ThrowCallError(L, core, status, lua_gettop(L) - top);
    return handler == top + 1 ? top + 2 : top + 1;  // past a handler pushed for this call
}

}  // namespace

std::vector<Value> ScriptFunction::Invoke(std::span<const Value> args, int maxResults) const {
    StateCore& core = LiveCore(ref_);
    CallScope scope(core);
    lua_State* L = core.L;
    const int top = lua_gettop(L);
    const int first = ProtectedCall(*ref_, args, maxResults < 0 ? LUA_MULTRET : maxResults, core, top);
    KeepTop keep(L, top);
    if (maxResults == 0) return {};
    return PopResults(L, first);
}

namespace {
Value CallForFirst(const std::shared_ptr<detail::FunctionRef>& ref, std::span<const Value> args, bool first) {
    StateCore& core = LiveCore(ref);
    CallScope scope(core);
    lua_State* L = core.L;
    const int top = lua_gettop(L);
    ProtectedCall(*ref, args, first ? 1 : 0, core, top);
    KeepTop keep(L, top);
    if (!first) return {};
    // Plain numbers need no conversion machinery.
    if (lua_type(L, -1) == LUA_TNUMBER) return Value(static_cast<double>(lua_tonumber(L, -1)));
    return ToValue(L, -1);
}
}  // namespace

Value ScriptFunction::InvokeFirst(std::span<const Value> args) const { return CallForFirst(ref_, args, true); }

namespace {
// The rare tails of InvokeNumbers, out of its way.
__attribute__((noinline, cold)) int PushOwnHandler(lua_State* L, StateCore& core) {
    PushTraceback(L, &core);
    return lua_gettop(L);
}
// Anything but a number goes through the general conversion, which may
// throw with more on the stack: back to the top before the call from there.
__attribute__((noinline, cold)) Value TakeOtherResult(lua_State* L, int drop) {
    KeepTop keep(L, lua_gettop(L) - drop - 1);
    return ToValue(L, -1);
}
}  // namespace

// The common callback of numbers, without the general path's bookkeeping:
// nothing pushed here can fail, so the stack is put back by counting what
// was pushed (no lua_gettop), and a number result needs no conversion.
// No lua_checkstack either: LuaJIT grows the stack on every push, and the
// handful of slots here is far below the frame limit that check guards.
Value ScriptFunction::InvokeNumbers(std::span<const double> args, bool first) const {
    StateCore& core = LiveCore(ref_);
    CallScope scope(core);
    lua_State* L = core.L;
    // The handler kept at the bottom of the main stack (see CallHandler);
    // one of its own when someone has cleared the stack or a C function
    // runs on it (index 1 is then that function's first argument).
    int handler = 1;
    int drop = 0;
    if (lua_topointer(L, 1) != core.tracebackFn) [[unlikely]] {
        handler = PushOwnHandler(L, core);
        drop = 1;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->ref);
    for (double d : args) lua_pushnumber(L, d);
    if (const int status = lua_pcall(L, static_cast<int>(args.size()), first ? 1 : 0, handler); status != 0)
        [[unlikely]] ThrowCallError(L, core, status, drop + 1);
    if (!first) {
        lua_pop(L, drop);
        return {};
    }
    if (lua_type(L, -1) != LUA_TNUMBER) [[unlikely]]
        return TakeOtherResult(L, drop);
    const double d = lua_tonumber(L, -1);
    lua_pop(L, drop + 1);
    return Value(d);  // made in place: a Value is large, and moving one dispatches on its kind
}

// ----- Runtime -----
Runtime::Runtime() : core_(std::make_shared<StateCore>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw base::InvalidOperationException("The Lua state cannot be created.");
    core_->L = L;
    core_->runtime = this;
    core_->self = core_;
    luaL_openlibs(L);
    lua_pushlightuserdata(L, &kCoreKey);
    lua_pushlightuserdata(L, core_.get());
    lua_rawset(L, LUA_REGISTRYINDEX);

    auto weakTable = [L]() {
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    };
    core_->objectCache = weakTable();
    // The handler stays at the bottom of the main stack too: ScriptFunction
    // calls use it from there (see CallHandler).
    lua_pushcfunction(L, Traceback);
    core_->tracebackFn = lua_topointer(L, -1);
    lua_pushvalue(L, -1);
    core_->traceback = luaL_ref(L, LUA_REGISTRYINDEX);
    core_->plainCache = weakTable();

    if (luaL_loadbuffer(L, kBootstrap, sizeof kBootstrap - 1, "=bootstrap") != 0 || lua_pcall(L, 0, 5, 0) != 0) {
        std::string err = lua_tostring(L, -1);
        lua_close(L);
        core_->L = nullptr;
        throw base::InvalidOperationException("The script runtime cannot start: " + err);
    }
    core_->bindSelf = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_createtable(L, 2, 0);  // {make_index, make_static}
    lua_pushvalue(L, -3);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, 2);
    core_->makeIndex = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 2);
    core_->int64Kind = luaL_ref(L, LUA_REGISTRYINDEX);
    core_->int64New = luaL_ref(L, LUA_REGISTRYINDEX);

    // Scripts come through the reader only.
    lua_getglobal(L, "package");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "loaders");
    // loaders: [1] preload, then ours; the path searchers find nothing.
    int n = static_cast<int>(lua_objlen(L, -1));
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, Searcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
    lua_pushcfunction(L, DoFileLua);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");
}

Runtime::~Runtime() {
    core_->runtime = nullptr;
    // Destroyed from inside a call into the state (a script destroying the
    // runtime's owner): the outermost call closes the state when it returns.
    if (core_->callDepth > 0) {
        core_->closePending = true;
        core_->closingHold = core_;
        return;
    }
    CloseState(*core_);
}

lua_State* Runtime::L() const { return core_->L; }
Runtime* Runtime::From(lua_State* L) {
    StateCore* c = CoreOf(L);
    return c ? c->runtime : nullptr;
}

namespace {
// Runs `f` as a call of the state: counted as one (so a close waits for it)
// and protected.
void RunInsideACall(const std::shared_ptr<StateCore>& core, lua_CFunction f) {
    CallScope scope(core);
    lua_State* L = core->L;
    int top = lua_gettop(L);
    lua_pushcfunction(L, f);
    detail::ProtectedCall(L, 0, 0);
    lua_settop(L, top);
}
}  // namespace

void Runtime::OpenLib(CFunction opener) { RunInsideACall(core_, opener); }

void Runtime::Preload(const std::string& module, CFunction opener) {
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    // Raw: no script metamethod runs outside a protected call.
    lua_pushliteral(L, "package");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "preload");
        lua_rawget(L, -2);
    }
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        throw base::InvalidOperationException("package.preload is missing.");
    }
    lua_pushlstring(L, module.data(), module.size());
    lua_pushcfunction(L, opener);
    lua_rawset(L, -3);
    lua_settop(L, top);
}

void Runtime::OpenToLoaded(const std::string& module, CFunction opener) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    lua_pushcfunction(L, opener);
    ProtectedCall(L, 0, 1);  // a failing opener leaves the stack as it was
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_pushlstring(L, module.data(), module.size());
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
}

void Runtime::OpenLibs() {
    OpenLib(native::OpenLpeg);
    OpenLib(native::OpenBit);
    OpenLib(native::OpenSocketCore);
    Preload("socket.core", native::OpenSocketCore);
    OpenToLoaded("cjson", native::OpenCJson);
    OpenToLoaded("cjson.safe", native::OpenCJsonSafe);
}

namespace {
// 1 while the bottom slot holds the kept handler (see CallHandler), else 0.
int HandlerBase(lua_State* L, const StateCore& core) {
    return lua_gettop(L) >= 1 && lua_topointer(L, 1) == core.tracebackFn ? 1 : 0;
}
}  // namespace

int Runtime::GetTop() const { return lua_gettop(core_->L) - HandlerBase(core_->L, *core_); }
void Runtime::SetTop(int top) { lua_settop(core_->L, top < 0 ? top : top + HandlerBase(core_->L, *core_)); }

void Runtime::BindClasses() {
    hooks::EnsureEngineBindings();
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    lua_pushcfunction(L, RaiseOnFailure<RunBindAll>);
    ProtectedCall(L, 0, 0);
    lua_settop(L, top);
}

bool Runtime::started() const { return started_; }

void Runtime::AddSearchPath(const std::string& folder) { FileReader::Get().AddSearchPath(folder); }

// Every entry into the state holds a CallScope and, once the script has run,
// touches only locals: the script may have destroyed this runtime.
std::vector<Value> Runtime::DoFile(const std::string& fileName) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    lua_pushcfunction(L, DoFileLua);
    lua_pushlstring(L, fileName.data(), fileName.size());
    ProtectedCall(L, 1, LUA_MULTRET);
    return PopResults(L, top + 1);
}

std::vector<Value> Runtime::DoString(std::string_view code, const std::string& chunkName) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        std::string msg = lua_tostring(L, -1);
        lua_settop(L, top);
        throw ScriptException(msg);
    }
    ProtectedCall(L, 0, LUA_MULTRET);
    return PopResults(L, top + 1);
}

std::vector<Value> Runtime::Require(const std::string& module) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    lua_pushliteral(L, "require");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushlstring(L, module.data(), module.size());
    ProtectedCall(L, 1, 1);
    return PopResults(L, top + 1);
}

ScriptFunction Runtime::GetFunction(std::string_view dottedName, bool reportMiss) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    PushPathProtected(L, dottedName);
    ScriptFunction f;
    if (lua_isfunction(L, -1)) f = ToFunction(L, -1);
    lua_settop(L, top);
    if (!f && reportMiss) engine::Debug::LogWarning("Lua function " + std::string(dottedName) + " not exists");
    return f;
}

Value Runtime::GetValue(std::string_view dottedName) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    KeepTop keep(L, lua_gettop(L));
    PushPathProtected(L, dottedName);
    return ToValue(L, -1);
}

bool Runtime::IsTable(std::string_view dottedName) {
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    PushPathProtected(L, dottedName);
    bool t = lua_istable(L, -1);
    lua_settop(L, top);
    return t;
}

void Runtime::Collect() {
    CallScope scope(*core_, CallScope::Bookkeeping{});
    std::vector<int> dropped;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        dropped.swap(core_->dropped);
    }
    for (int ref : dropped) luaL_unref(core_->L, LUA_REGISTRYINDEX, ref);
    core_->liveRefs -= static_cast<int>(dropped.size());
}

// Finalizers may run any script code: inside a call, protected.
void Runtime::FullGC() { RunInsideACall(core_, FullCollect); }
int Runtime::MemoryKB() const { return lua_gc(core_->L, LUA_GCCOUNT, 0); }
int Runtime::referenceCount() const { return core_->liveRefs; }

}  // namespace script
