// Base scripts and the script-side waits.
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

void Fire(std::weak_ptr<StateCore> weak, lua_State* co);

engine::WaitHandle Schedule(StateCore* core, lua_State* co, Wait kind, double seconds) {
    engine::Player& player = engine::Player::Current();
    std::weak_ptr<StateCore> weak = core->self;
    auto fn = [weak, co]() { Fire(weak, co); };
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
    if (engine::Player* p = engine::Player::TryCurrent()) p->scheduler().Cancel(it->second.handle);
    luaL_unref(core->L, LUA_REGISTRYINDEX, it->second.ref);
    core->waits.erase(it);
}

void Fire(std::weak_ptr<StateCore> weak, lua_State* co) {
    auto core = weak.lock();
    if (!core || !core->L) return;
    auto it = core->waits.find(co);
    if (it == core->waits.end()) return;  // stopped
    if (--it->second.framesLeft > 0) {
        it->second.handle = Schedule(core.get(), co, Wait::Frames, 0);
        return;
    }
    int ref = it->second.ref;
    core->waits.erase(it);
    CallScope scope(core);
    lua_State* L = core->L;
    int status = lua_resume(co, 0);
    if (status != 0 && status != LUA_YIELD) {
        const char* msg = lua_tostring(co, -1);
        luaL_traceback(L, co, msg ? msg : "(error object is not a string)", 0);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        engine::Debug::LogError(text);
    }
    if (status != LUA_YIELD) lua_settop(co, 0);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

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
        if (kind == Wait::Seconds) seconds = luaL_optnumber(L, 2, 0);
        if (kind == Wait::Frames) frames = static_cast<int>(luaL_optinteger(L, 2, 1));
        if (frames < 1) frames = 1;
    }
    if (!err.empty()) return luaL_error(L, "%s", err.c_str());
    Cancel(core, co);
    lua_pushvalue(L, 1);
    StateCore::PendingWait w;
    w.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    w.framesLeft = frames;
    try {
        w.handle = Schedule(core, co, kind, seconds);
    } catch (const std::exception& e) {
        luaL_unref(L, LUA_REGISTRYINDEX, w.ref);
        err = e.what();
    }
    if (!err.empty()) return luaL_error(L, "%s", err.c_str());
    core->waits[co] = w;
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

const char* const kOrder[] = {"value_types", "event", "coroutine", "base"};

}  // namespace
}  // namespace detail

using namespace detail;

void Runtime::RegisterWaits(engine::GameBehaviour* host) {
    core_->waitHost = engine::Ref<engine::Object>(host);
    core_->waitsRegistered = true;
}

void Runtime::Start() {
    if (started_) return;
    CallScope scope(core_);
    lua_State* L = core_->L;
    int top = lua_gettop(L);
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
    const char* const types[kValueTypeCount] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect"};
    for (int i = 0; i < kValueTypeCount; ++i) {
        lua_getglobal(L, types[i]);
        if (lua_istable(L, -1)) core_->valueTypes[i] = luaL_ref(L, LUA_REGISTRYINDEX);
        else lua_pop(L, 1);
    }
    lua_settop(L, top);
    started_ = true;
}

}  // namespace script
