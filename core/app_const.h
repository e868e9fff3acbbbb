#pragma once
// The framework's constants and settings.
#include <string>

namespace AppFramework {

class AppConst {
public:
    static constexpr bool DebugMode = true;
    static constexpr bool LuaByteMode = false;
    static constexpr bool LuaBundleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 60;

    static constexpr const char* LuaPackFix = "zel.zip";
    static constexpr const char* AppName = "AppFramework";
    static constexpr const char* LuaTempDir = "OutLua/";
    static constexpr const char* AppPrefix = "AppFramework_";
    static constexpr const char* AssetDir = "StreamingAssets";

    // Password of the script package. A setting: the environment variable
    // QORV_LUA_PACK_PASSWORD overrides the default, and the host or a test may
    // set it. Never written to any log.
    static const std::string& LuaPackFixPassWorld();
    static void SetLuaPackFixPassWorld(std::string password);
    static constexpr const char* DefaultLuaPackPassword = "Kq7wPm3T";
    static constexpr const char* LuaPackPasswordVariable = "QORV_LUA_PACK_PASSWORD";

    // File extension of the engine's bundles (a setting).
    static const std::string& ExtName();
    static void SetExtName(std::string ext);

    // Base address of the local development web server (a setting).
    static const std::string& WebUrl();
    static void SetWebUrl(std::string url);

    static std::string UserId;
    static int SocketPort;
    static std::string SocketAddress;

    // The data folder + "/Scripts/AppFramework", taken when first read;
    // scripts may overwrite it.
    static const std::string& FrameworkRoot();
    static void SetFrameworkRoot(std::string root);

    static void ResetForTests();
};

}  // namespace AppFramework
