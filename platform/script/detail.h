#pragma once
// Internals of the binding runtime shared by its sources and the templates of
// class.h. Includes the Lua headers: only platform/script and bind.cpp files
// may include this (through class.h).
#include <lua.hpp>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scheduler.h"
#include "platform/script/registry.h"
#include "platform/script/script_function.h"
#include "platform/script/value.h"

namespace script {

class Runtime;

namespace detail {

constexpr int kTypeCData = 10;  // LuaJIT's lua_type() of FFI data
constexpr uint32_t kBoxMagic = 0x51534F42;

// Userdata of every bound object.
struct Box {
    uint32_t magic = kBoxMagic;
    ObjectHandle h;
    // A plain object reached again through another owner keeps every owner
    // seen (h.owner then aliases this list).
    std::shared_ptr<std::vector<std::shared_ptr<void>>> owners;
};

enum ValueType { kVector2, kVector3, kVector4, kQuaternion, kColor, kRect, kValueTypeCount };

// State shared by a runtime and every handle into it.
struct StateCore {
    lua_State* L = nullptr;  // null once the runtime is closed
    Runtime* runtime = nullptr;
    std::mutex mutex;        // guards `dropped` (handles may die on any thread)
    std::vector<int> dropped;
    int liveRefs = 0;
    std::unordered_map<const ClassInfo*, int> metatables;  // registry refs
    std::unordered_map<const ClassInfo*, int> indexTables;  // instance method tables, for flattening
    int objectCache = LUA_NOREF;  // weak: instance id -> userdata
    int plainCache = LUA_NOREF;   // weak: pointer -> userdata
    int int64New = LUA_NOREF;     // function(kind) returning a fresh int64_t / uint64_t cdata
    int int64Kind = LUA_NOREF;    // function(v) -> 0, 1 (int64_t) or 2 (uint64_t)
    int makeIndex = LUA_NOREF;    // Lua factory of instance __index/__newindex
    int traceback = LUA_NOREF;    // the message handler of protected calls
    // That handler's identity (lua_topointer): the registry reference keeps
    // it alive, so no other object can take its address while the state lives.
    const void* tracebackFn = nullptr;
    int bindSelf = LUA_NOREF;     // function(f, s) returning function(...) return f(s, ...) end
    int valueTypes[kValueTypeCount] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
    std::string lastTraceback;
    // Script-side waits: host component and the coroutines waiting.
    engine::Ref<engine::Object> waitHost;
    bool waitsRegistered = false;
    struct PendingWait {
        int ref = LUA_NOREF;  // keeps the coroutine alive
        engine::WaitHandle handle;
        uint64_t token = 0;   // the scheduled callback that may resume it
        int framesLeft = 0;
    };
    std::unordered_map<lua_State*, PendingWait> waits;
    uint64_t lastWaitToken = 0;
    // Handles made while the runtime object is already gone still need this.
    std::weak_ptr<StateCore> self;
    // Entries from C++ into the state still running (see CallScope).
    int callDepth = 0;
    bool closePending = false;
    // A runtime destroyed inside one of its calls hands its hold here; the
    // outermost call lets go of it once the state is closed.
    std::shared_ptr<StateCore> closingHold;
};

// Deepest nesting of entries from C++ into a state (a script calling itself
// through a bound function that calls back into it). Each level also holds
// C++ frames, so the cap stops well before the C stack runs out.
inline constexpr int kMaxCallDepth = 200;

// Closes the state now (handles test null afterwards).
void CloseState(StateCore& core);

// Held for the whole of one entry from C++ into the state (a call, a resume,
// a lookup), results included. A runtime destroyed meanwhile (a script
// destroying the runtime's owner) leaves its state open: the outermost entry
// closes it when it ends, so no frame ever runs on a closed state.
// An entry beyond kMaxCallDepth nested ones throws ScriptException ("stack
// overflow ...") before it touches the state; bookkeeping entries that run no
// script code are not counted against the cap.
// Inline: every ScriptFunction call passes through one; the rare parts
// (the cap's error, the pending close) stay out of line.
class CallScope {
public:
    explicit CallScope(StateCore& core) : core_(&core) {
        if (core.callDepth >= kMaxCallDepth) TooDeep();
        ++core.callDepth;
    }
    explicit CallScope(const std::shared_ptr<StateCore>& core) : CallScope(*core) {}
    struct Bookkeeping {};
    CallScope(StateCore& core, Bookkeeping) : core_(&core) { ++core.callDepth; }
    ~CallScope() {
        if (--core_->callDepth > 0 || !core_->closePending) return;
        ClosePending();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    [[noreturn]] static void TooDeep();
    void ClosePending();
    StateCore* core_;
};

StateCore* CoreOf(lua_State* L);

// Throws script::ScriptException-free binding errors (caught by the trampoline).
[[noreturn]] void ArgError(lua_State* L, int idx, const char* expected);

// Bound objects.
Box* ToBox(lua_State* L, int idx);  // nullptr when not a bound object
// ToBox inlined for the call paths: a light or too small userdata has no
// box (lua_objlen gives it less than a Box), whatever its bytes say.
inline Box* BoxAt(lua_State* L, int idx) {
    auto* b = static_cast<Box*>(lua_touserdata(L, idx));
    if (!b || lua_objlen(L, idx) < sizeof(Box)) return nullptr;
    return b->magic == kBoxMagic ? b : nullptr;
}
// The general path of a bound method or constructor (upvalue 1: its
// MethodGroup): overloads, self and every error. Returns the result count,
// or -1 with the error message pushed for the caller to raise.
int RunGroup(lua_State* L);
// Pushes the message of `e`; returns -1.
int PushFailure(lua_State* L, const std::exception& e);
void PushHandle(lua_State* L, const ObjectHandle& h);
// Throws on nil, wrong type or dead object; `handle` (when given) gets the box's handle.
void* ResolveSelf(lua_State* L, int idx, const ClassInfo* cls, const ObjectHandle** handle = nullptr);
// Pointer of class `cls` at idx: nil/destroyed -> nullptr (when allowNil), wrong type throws.
void* ResolveArg(lua_State* L, int idx, const ClassInfo* cls, bool allowNil);
int MatchObject(lua_State* L, int idx, const ClassInfo* cls);

// 64-bit integers: numbers while exact (|v| <= 2^53), LuaJIT int64_t/uint64_t data beyond.
void PushInt64(lua_State* L, int64_t v);
void PushUInt64(lua_State* L, uint64_t v);
bool GetInt64(lua_State* L, int idx, int64_t& signedOut, uint64_t& unsignedOut, int& kind);  // kind 1 or 2

// Generic values.
void PushValue(lua_State* L, const Value& v);
Value ToValue(lua_State* L, int idx);
ScriptFunction ToFunction(lua_State* L, int idx);  // nil -> null
void PushFunction(lua_State* L, const ScriptFunction& f);  // null -> nil
// A function calling the one at `fn` with the value at `self` (kept as it
// is, not converted) before its own arguments.
ScriptFunction BindSelf(lua_State* L, int fn, int self);

// Value types (tables with the base scripts' metatables).
void PushValueType(lua_State* L, ValueType t, const char* const* keys, const float* comps, int n);
bool GetValueType(lua_State* L, int idx, const char* const* keys, float* comps, int n);

// Binding of a class into a state (on demand when first pushed).
void EnsureBound(lua_State* L, const ClassInfo* cls);

// Pushes the traceback message handler.
void PushTraceback(lua_State* L, StateCore* core);
// pcall with the traceback handler; on error pops it and throws ScriptException.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// Pushes the value at a dotted global path (nil when a part is missing or
// not a table). Lookups go through metatables as in scripts, in protected
// mode: an error there restores the stack and throws ScriptException.
void PushPathProtected(lua_State* L, std::string_view path);

}  // namespace detail
}  // namespace script
