#pragma once
// The Lua runtime: one LuaJIT state with the binding layer.
//
//   script::Runtime rt;              // state + standard libraries; require/dofile read through FileReader
//   rt.OpenLibs();                   // lpeg, bit, socket.core (preloaded), cjson, cjson.safe
//   rt.BindClasses();                // every class registered with script::Class<T> (see class.h)
//   rt.RegisterWaits(hostComponent); // coroutine.wait & co. run on the host's scheduler
//   rt.Start();                      // base scripts: beats, waits, value types, IsNil
//   rt.DoFile("Main.lua");
//   script::ScriptFunction f = rt.GetFunction("Game.OnInitOK");
//
// Script errors throw script::ScriptException (text + traceback) and leave the
// Lua stack as it was. Calls from C++ into the state nest at most
// detail::kMaxCallDepth (200) deep: one more (a script calling itself through
// a bound function) is a ScriptException, which the script sees as an error. A runtime destroyed from inside one of its own calls
// (a script destroying the runtime's owner) keeps its state open until the
// outermost call returns; then the state closes and handles test null. Everything runs on the main thread; ScriptFunction
// handles may be dropped on any thread (see script_function.h).
// No Lua headers here: lua_State is only named.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/script_function.h"
#include "platform/script/value.h"

struct lua_State;

namespace engine {
class GameBehaviour;
}

namespace script {

using CFunction = int (*)(lua_State*);

namespace detail {
struct StateCore;
}

// Openers of the native libraries linked into the runtime.
namespace native {
int OpenLpeg(lua_State* L);
int OpenBit(lua_State* L);
int OpenSocketCore(lua_State* L);
int OpenCJson(lua_State* L);
int OpenCJsonSafe(lua_State* L);
}  // namespace native

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    lua_State* L() const;
    static Runtime* From(lua_State* L);

    // Libraries.
    void OpenLib(CFunction opener);                                // calls the opener
    void Preload(const std::string& module, CFunction opener);     // package.preload[module]
    void OpenToLoaded(const std::string& module, CFunction opener);  // package.loaded[module] = opener()
    void OpenLibs();

    // The stack of the main state above the slot at its bottom where the
    // runtime keeps its error handler: SetTop(0) empties it for scripts and
    // keeps the handler.
    int GetTop() const;
    void SetTop(int top);

    // Makes the class tables of every registered class (and of classes
    // registered later, on the next call or when first pushed). Protected:
    // a script error on the way throws ScriptException.
    void BindClasses();
    // Script-side waits run on this host's routines scheduler; they are
    // dropped when the host is destroyed.
    void RegisterWaits(engine::GameBehaviour* host);
    // Runs the base scripts (beats, waits, value types, IsNil). Once.
    void Start();
    bool started() const;

    void AddSearchPath(const std::string& folder);  // of the current FileReader

    // Run code; the chunk's results. Script errors throw ScriptException.
    std::vector<Value> DoFile(const std::string& fileName);
    std::vector<Value> DoString(std::string_view code, const std::string& chunkName = "chunk");
    std::vector<Value> Require(const std::string& module);

    // Dotted global names are looked up as scripts would (metatables run, in
    // protected mode); an error raised there throws ScriptException.
    // A function by dotted global name ("Game.OnInitOK"); null when missing
    // (logged as "Lua function X not exists" when reportMiss).
    ScriptFunction GetFunction(std::string_view dottedName, bool reportMiss = false);
    // A value by dotted global name (nil when missing).
    Value GetValue(std::string_view dottedName);
    // True when the dotted name is a table.
    bool IsTable(std::string_view dottedName);

    // Releases the references of dropped ScriptFunction handles (the looper
    // runs it every frame).
    void Collect();
    // lua_gc(LUA_GCCOLLECT); finalizers run as a protected call (a script
    // error in one throws ScriptException).
    void FullGC();
    int MemoryKB() const;          // heap in use, without collecting
    int referenceCount() const;    // live ScriptFunction references

    const std::shared_ptr<detail::StateCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::StateCore> core_;
    bool started_ = false;
};

}  // namespace script
