/*
 * Holds the string keys under which managers are registered and looked up. StartUpCommand pairs
 * several of them with class names and passes them to the facade.
 */
#pragma once
// Names under which the managers are kept in the facade's registry.

namespace AppFramework {

class ManagerName {
public:
    static constexpr const char* Lua = "LuaManager";
    static constexpr const char* Game = "GameManager";
    // The key text is "TimeManager" although start-up pairs it with the class
    // AppFramework.TimerManager, so look-ups need this constant, not the class name.
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Sound = "SoundManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* Resource = "ResourceManager";
    static constexpr const char* XunFeiTest = "XunFeiTestManeger";
    static constexpr const char* Thread = "ThreadManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
    static constexpr const char* Shot = "ScreenShotManager";
    static constexpr const char* SceneMgr = "CSSceneManager";
    static constexpr const char* LoadingUI = "LoadingUIManager";
};

}  // namespace AppFramework
