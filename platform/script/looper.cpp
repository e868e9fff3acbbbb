/*
 * Calls three Lua tables from the engine's frame callbacks, holding them as registry references.
 * SetRuntime has to come first, then Start looks the tables up; until that succeeds Raise does
 * nothing. The state core is held weakly, so the looper does not keep it alive.
 */
#include "platform/script/looper.h"

#include "platform/engine/time.h"
#include "platform/script/detail.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"

namespace script {

namespace {
const char* const kBeatNames[3] = {"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"};
}

Looper::~Looper() { Stop(); }

void Looper::SetRuntime(Runtime* runtime) {
    // The old references belong to the old state's registry and must be released there before
    // core_ changes.
    Stop();
    if (runtime) core_ = runtime->core();
    looked_ = false;
}

bool Looper::running() const {
    auto core = core_.lock();
    return core && core->L && looked_;
}

void Looper::Stop() {
    if (auto core = core_.lock(); core && core->L)
        for (int& ref : beats_)
            if (ref >= 0) luaL_unref(core->L, LUA_REGISTRYINDEX, ref);
    for (int& ref : beats_) ref = -2;
    core_.reset();
    looked_ = false;
}

void Looper::Start() {
    auto core = core_.lock();
    if (!core || !core->L) return;
    detail::CallScope scope(core);
    lua_State* L = core->L;
    for (int i = 0; i < 3; ++i) {
        try {
            detail::PushPathProtected(L, kBeatNames[i]);
        } catch (...) {
            Stop();
            engine::Destroy(this);
            throw;
        }
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            // Releases what earlier rounds stored: if FixedUpdateBeat is missing at i = 2, entries
            // 0 and 1 are freed and entry 2 is still -2, which Stop skips.
            Stop();
            engine::Destroy(this);
            throw ScriptException(std::string("Lua table ") + kBeatNames[i] + " not exists");
        }
        beats_[i] = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    looked_ = true;
}

void Looper::Raise(int beat, int nargs, double a, double b) {
    auto core = core_.lock();
    if (!core || !core->L || !looked_) return;
    detail::CallScope scope(core);
    lua_State* L = core->L;
    // The value called is a table, which Lua runs through its __call metamethod.
    lua_rawgeti(L, LUA_REGISTRYINDEX, beats_[beat]);
    if (nargs > 0) lua_pushnumber(L, a);
    if (nargs > 1) lua_pushnumber(L, b);
    detail::ProtectedCall(L, nargs, 0);
}

void Looper::Update() {
    auto core = core_.lock();
    if (!core || !core->L) return;
    try {
        Raise(0, 2, engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
    } catch (...) {
        // Collecting on the error path too keeps dropped references from piling up when a beat
        // fails every frame.
        if (core->runtime) core->runtime->Collect();
        throw;
    }
    if (core->runtime) core->runtime->Collect();
}

void Looper::LateUpdate() { Raise(1, 0, 0, 0); }
void Looper::FixedUpdate() { Raise(2, 1, engine::Time::fixedDeltaTime(), 0); }
void Looper::OnDestroy() { Stop(); }

}  // namespace script
