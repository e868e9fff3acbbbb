/*
 * Stores the framework's changeable settings and connection values for the whole process. Most
 * settings sit in one function-local object, built on first use; the password and framework root
 * stay unset until first read. Getters return references into it, so a later setter changes what
 * they show.
 */
#include "core/app_const.h"

#include <cstdlib>
#include <optional>

#include "platform/engine/application.h"

namespace AppFramework {

namespace {
struct Settings {
    std::optional<std::string> password;
    std::string extName = ".bundle";
    std::string webUrl = "http://localhost:6688/";
    std::optional<std::string> frameworkRoot;
};
Settings& settings() {
    static Settings s;
    return s;
}
}  // namespace

std::string AppConst::UserId;
int AppConst::SocketPort = 0;
std::string AppConst::SocketAddress;

const std::string& AppConst::LuaPackFixPassWorld() {
    auto& s = settings();
    if (!s.password) {
        // An empty variable counts as unset. The result is kept, so later changes to the
        // environment go unnoticed until ResetForTests.
        const char* fromEnv = std::getenv(LuaPackPasswordVariable);
        s.password = (fromEnv && *fromEnv) ? std::string(fromEnv) : std::string(DefaultLuaPackPassword);
    }
    return *s.password;
}
void AppConst::SetLuaPackFixPassWorld(std::string password) { settings().password = std::move(password); }

const std::string& AppConst::ExtName() { return settings().extName; }
void AppConst::SetExtName(std::string ext) { settings().extName = std::move(ext); }

const std::string& AppConst::WebUrl() { return settings().webUrl; }
void AppConst::SetWebUrl(std::string url) { settings().webUrl = std::move(url); }

const std::string& AppConst::FrameworkRoot() {
    auto& s = settings();
    if (!s.frameworkRoot) s.frameworkRoot = engine::Application::dataPath() + "/Scripts/AppFramework";
    return *s.frameworkRoot;
}
void AppConst::SetFrameworkRoot(std::string root) { settings().frameworkRoot = std::move(root); }

void AppConst::ResetForTests() {
    // Also empties the optionals, so the next read works them out again.
    settings() = Settings{};
    UserId.clear();
    SocketPort = 0;
    SocketAddress.clear();
}

}  // namespace AppFramework
