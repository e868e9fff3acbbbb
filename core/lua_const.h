#pragma once
// Settings of the Lua runtime, taken from the application's folders when
// first read.
#include <string>

class LuaConst {
public:
    static const std::string& luaDir();       // data folder + "/Scripts/AppFramework/Lua"
    static const std::string& osDir();        // "Android"
    static const std::string& luaResDir();    // persistent-data folder + "/Android/Lua"
    static const std::string& zbsDir();       // luaResDir + "/mobdebug/"
    static const std::string& runtimeDir();   // the runtime's own scripts in the editor (nothing reads it)
    static bool openLuaSocket;
    static bool openLuaDebugger;

    static void ResetForTests();
};
