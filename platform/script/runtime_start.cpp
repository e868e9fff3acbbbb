// Base scripts and the script-side waits.
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/script/base_scripts.h"
#include "platform/script/detail.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"

namespace script {

namespace detail {
namespace {

int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    Box* b = ToBox(L, 1);
    lua_pushboolean(L, b && !b->h.IsAlive());
    return 1;
}

enum class Wait { Seconds, Frames, Fixed, EndOfFrame };

// Forgets the wait of `co` when it is still the one made with `token`.
void Release(StateCore* core, lua_State* co, uint64_t token) {
    if (!core || !core->L) return;
    auto it = core->waits.find(co);
    if (it == core->waits.end() || it->second.token != token) return;
    int ref = it->second.ref;
    core->waits.erase(it);
    luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
}

void Fire(const std::weak_ptr<StateCore>& weak, lua_State* co, uint64_t token);

// The scheduled callback of one wait. One the scheduler drops without running
// it (its host destroyed, the player gone) lets go of the coroutine.
struct WaitCall {
    WaitCall(std::weak_ptr<StateCore> c, lua_State* t, uint64_t k) : core(std::move(c)), co(t), token(k) {}
    WaitCall(const WaitCall&) = delete;
    WaitCall& operator=(const WaitCall&) = delete;
    ~WaitCall() {
        // The locked pointer lives until the end of this statement, so the state stays valid
        // throughout Release; when the state is already gone, lock() gives null and Release
        // returns at once.
        if (!ran) Release(core.lock().get(), co, token);
    }
    std::weak_ptr<StateCore> core;
    lua_State* co;
    uint64_t token;
    bool ran = false;
};

engine::WaitHandle Schedule(StateCore* core, lua_State* co, Wait kind, double seconds, uint64_t token) {
    engine::Player& player = engine::Player::Current();
    // Copies of the lambda share this one WaitCall, so its destructor runs once, when the last
    // copy is gone.
    auto call = std::make_shared<WaitCall>(core->self, co, token);
    auto fn = [call]() {
        // Set before Fire, which takes over the registry reference from here.
        call->ran = true;
        Fire(call->core, call->co, call->token);
    };
    auto& s = player.scheduler();
    switch (kind) {
        case Wait::Seconds: return s.AfterSeconds(seconds, fn, core->waitHost);
        case Wait::Frames: return s.NextFrame(fn, core->waitHost);
        case Wait::Fixed: return s.NextFixedUpdate(fn, core->waitHost);
        case Wait::EndOfFrame: return s.EndOfFrame(fn, core->waitHost);
    }
    return {};
}

void Cancel(StateCore* core, lua_State* co) {
    auto it = core->waits.find(co);
    if (it == core->waits.end()) return;
    // Copied, because the erase below invalidates the iterator while the handle and reference are
    // still needed.
    const StateCore::PendingWait w = it->second;
    core->waits.erase(it);  // first: cancelling destroys the callback, which then finds nothing
    if (engine::Player* p = engine::Player::TryCurrent()) p->scheduler().Cancel(w.handle);
    // Done even with no current player, so the coroutine's reference is given back in that case
    // too.
    luaL_unref(core->L, LUA_REGISTRYINDEX, w.ref);
}

// Resumes `co` only while it still waits on this wait and is suspended (a
// coroutine resumed by hand meanwhile has dropped its wait; see coroutine.lua).
void Fire(const std::weak_ptr<StateCore>& weak, lua_State* co, uint64_t token) {
    auto core = weak.lock();
    if (!core || !core->L) return;
    auto it = core->waits.find(co);
    if (it == core->waits.end() || it->second.token != token) return;  // stopped or replaced
    // Counts frames for coroutine.step. With 3, the first firing leaves 2 and the second leaves 1,
    // each scheduling another frame, and the third reaches 0 and resumes. The other kinds start at
    // 1 and pass straight through.
    if (--it->second.framesLeft > 0) {
        it->second.token = ++core->lastWaitToken;
        it->second.handle = Schedule(core.get(), co, Wait::Frames, 0, it->second.token);
        return;
    }
    int ref = it->second.ref;
    // Erased before the resume because the coroutine may start its next wait while it runs, and
    // that wait is stored under the same key. The registry reference is kept until after the
    // resume, so the running coroutine cannot be collected.
    core->waits.erase(it);
    CallScope scope(core);
    lua_State* L = core->L;
    if (lua_status(co) != LUA_YIELD) {
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
        return;
    }
    int status = lua_resume(co, 0);
    // A failed coroutine keeps its call stack, which lets the traceback be read from `co` itself.
    // The error goes to the log and is not passed on to the scheduler.
    if (status != 0 && status != LUA_YIELD) {
        const char* msg = lua_tostring(co, -1);
        luaL_traceback(L, co, msg ? msg : "(error object is not a string)", 0);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        engine::Debug::LogError(text);
    }
    // Clears the results or error value of a coroutine that has ended; one that yielded again
    // keeps its stack for the next resume.
    if (status != LUA_YIELD) lua_settop(co, 0);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

// Shared body of the four wait functions: argument 1 is the coroutine, argument 2 the time or
// frame count. All checks come before Cancel, so a rejected call leaves an earlier wait in place,
// while an accepted one replaces it.
int StartWait(lua_State* L, Wait kind) {
    lua_State* co = lua_tothread(L, 1);
    std::string err;
    if (!co) err = "a coroutine is expected";
    StateCore* core = CoreOf(L);
    if (err.empty() && (!core->waitsRegistered || !core->waitHost.get()))
        err = "script waits have no host component";
    if (err.empty() && !engine::Player::TryCurrent()) err = "script waits need a running player";
    double seconds = 0;
    int frames = 1;
    if (err.empty()) {
        // NaN is a script error: it would never be due.
        if (kind == Wait::Seconds) {
            seconds = luaL_optnumber(L, 2, 0);
            if (std::isnan(seconds)) err = "coroutine.wait: the time is NaN";
        }
        if (kind == Wait::Frames) {
            double n = luaL_optnumber(L, 2, 1);
            // Clamped before the cast, since converting an out-of-range double to int is
            // undefined: 0 and -5 become 1, 2.7 becomes 2, and a huge count becomes INT_MAX.
            if (std::isnan(n)) err = "coroutine.step: the frame count is NaN";
            else frames = n < 1 ? 1 : n > INT_MAX ? INT_MAX : static_cast<int>(n);
        }
    }
    if (!err.empty()) return luaL_error(L, "%s", err.c_str());
    Cancel(core, co);
    lua_pushvalue(L, 1);
    StateCore::PendingWait w;
    // The waits map holds only a raw lua_State pointer, so this reference is what keeps the
    // coroutine from being collected while it waits.
    w.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    w.framesLeft = frames;
    w.token = ++core->lastWaitToken;
    core->waits[co] = w;
    try {
        engine::WaitHandle h = Schedule(core, co, kind, seconds, w.token);
        core->waits[co].handle = h;
    } catch (const std::exception& e) {
        // The dropped callback may already have released the wait; the token lookup makes a second
        // Release do nothing.
        Release(core, co, w.token);
        err = e.what();
    }
    // Raised after the catch block has ended, because luaL_error does not return.
    if (!err.empty()) return luaL_error(L, "%s", err.c_str());
    return 0;
}

int WaitSeconds(lua_State* L) { return StartWait(L, Wait::Seconds); }
int WaitFrames(lua_State* L) { return StartWait(L, Wait::Frames); }
int WaitFixed(lua_State* L) { return StartWait(L, Wait::Fixed); }
int WaitEnd(lua_State* L) { return StartWait(L, Wait::EndOfFrame); }
int StopWait(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    if (co) Cancel(CoreOf(L), co);
    return 0;
}

// Start runs the scripts in this order and throws if a name has no entry in kBaseScripts.
const char* const kOrder[] = {"value_types", "event", "coroutine", "base"};

}  // namespace
}  // namespace detail

using namespace detail;

void Runtime::RegisterWaits(engine::GameBehaviour* host) {
    // Read each time a wait is scheduled, so a new host also takes over the remaining frames of a
    // pending step.
    core_->waitHost = engine::Ref<engine::Object>(host);
    core_->waitsRegistered = true;
}

// started_ is set only at the end, so a Start that threw can be called again and begins from the
// first script. Each failure path puts the stack back to `top`.
void Runtime::Start() {
    if (started_) return;
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    // Passed to each base script as its only argument, so the functions in it are not made global
    // here.
    lua_newtable(L);  // internals
    int internals = lua_gettop(L);
    const std::pair<const char*, lua_CFunction> fns[] = {{"isnull", IsNull},     {"wait", WaitSeconds},
                                                         {"step", WaitFrames},   {"fixed", WaitFixed},
                                                         {"endframe", WaitEnd},  {"stop", StopWait}};
    for (const auto& [name, fn] : fns) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, internals, name);
    }
    for (const char* name : kOrder) {
        const BaseScript* script = nullptr;
        for (size_t i = 0; i < kBaseScriptCount; ++i)
            if (std::strcmp(kBaseScripts[i].name, name) == 0) script = &kBaseScripts[i];
        if (!script) {
            lua_settop(L, top);
            throw base::InvalidOperationException(std::string("The base script ") + name + ".lua is missing.");
        }
        // The leading @ makes Lua treat the name as a file name, so messages read like
        // base/event.lua:12.
        std::string chunk = std::string("@base/") + name + ".lua";
        if (luaL_loadbuffer(L, script->text, script->size, chunk.c_str()) != 0) {
            std::string msg = lua_tostring(L, -1);
            lua_settop(L, top);
            throw ScriptException(msg);
        }
        lua_pushvalue(L, internals);
        try {
            ProtectedCall(L, 1, 0);
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
    }
    // An entry's position is its slot in core_->valueTypes, so the order matters. The globals are
    // read after the loop because the base scripts define them.
    const char* const types[kValueTypeCount] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect"};
    for (int i = 0; i < kValueTypeCount; ++i) {
        lua_getglobal(L, types[i]);
        // luaL_ref pops the table; a global that is not a table is popped by hand and its slot
        // stays as it was.
        if (lua_istable(L, -1)) core_->valueTypes[i] = luaL_ref(L, LUA_REGISTRYINDEX);
        else lua_pop(L, 1);
    }
    lua_settop(L, top);
    started_ = true;
}

}  // namespace script
