// qorv-host: runs an application package.
//
// Loads the package's first scene and runs frames until --frames have run,
// the application quits, or SIGINT/SIGTERM arrives; then the quit callbacks
// run and the preferences are saved. Exit status: the code given to
// Application.Quit (0 otherwise; 1 for a code outside 0..255, which the
// system would cut to 8 bits), 1 when the preferences cannot be saved, 2 for
// a bad command line or a missing or malformed package.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/bindings.h"
#include "app/file_microphone.h"
#include "app/host_options.h"
#include "app/package.h"
#include "app/sdk_wiring.h"
#include "core/app_const.h"
#include "platform/base/file.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/prefs.h"
#include "platform/engine/render/screen_renderer.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/net/web_request.h"
#include "update/script_package_unpacker.h"
#include "update/update_managr_helper.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Also unblocks them: a signal blocked by the caller and pending is taken now.
void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sa.sa_flags = SA_RESTART;  // start-up reads go on; the loop looks at the flag
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::string HomeRelative(const char* xdgVariable, const char* fallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallback;
}

engine::RuntimePlatform PlatformOf(const std::string& name) {
    if (name == "android") return engine::RuntimePlatform::Android;
    if (name == "editor") return engine::RuntimePlatform::LinuxEditor;
    return engine::RuntimePlatform::LinuxPlayer;
}

// <persistent>/Screenshots/frame-N.png; a failed write is reported and the run goes on.
void SaveScreenshot(engine::Player& player, long long frame) {
    const std::string folder = engine::Application::persistentDataPath() + "/Screenshots";
    const std::string path = folder + "/frame-" + std::to_string(frame) + ".png";
    try {
        base::file::CreateDirectories(folder);
        base::file::WriteAllBytes(path, engine::render::EncodeScreenPng(player));
        std::cerr << "qorv-host: screenshot " << path << "\n";
    } catch (const std::exception& e) {
        std::cerr << "qorv-host: cannot write the screenshot " << path << ": " << e.what() << "\n";
    }
}

int Fail(const std::string& message) {
    std::cerr << "qorv-host: " << message << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a signal during start-up ends the run cleanly too.
    InstallSignalHandlers();
    qorv_host::HostOptions options;
    try {
        options = qorv_host::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "qorv-host: " << e.what() << "\n" << qorv_host::kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << qorv_host::kUsage;
        return 0;
    }

    qorv_host::Package package;
    try {
        package = qorv_host::OpenPackage(options.app, options.platform == "android");
    } catch (const qorv_host::PackageError& e) {
        return Fail(e.what());
    }
    if (g_stop) return 0;  // nothing has started yet

    // A name such as "." (from "..apk") would make the shared folder the package's own.
    if (options.persistent.empty() && (package.name.empty() || package.name == "." || package.name == ".."))
        return Fail("the package " + package.path +
                    " has no name to call its persistent folder after; pass --persistent DIR");
    std::string persistent = options.persistent.empty()
                                 ? HomeRelative("XDG_DATA_HOME", ".local/share") + "/qorv/" + package.name
                                 : options.persistent;
    std::string temporary = HomeRelative("XDG_CACHE_HOME", ".cache") + "/qorv/" + package.name;
    try {
        base::file::CreateDirectories(persistent);
        base::file::CreateDirectories(temporary);
    } catch (const std::exception& e) {
        return Fail(std::string("cannot create the data folders: ") + e.what());
    }
    if (g_stop) return 0;

    // Without --microphone there is no device at all.
    if (!options.microphone.empty()) {
        try {
            engine::Microphone::InstallDevice(qorv_host::FileMicrophone(options.microphone));
        } catch (const std::exception& e) {
            return Fail("cannot use --microphone " + options.microphone + ": " + e.what());
        }
    }

    const int fps = options.fps.value_or(AppFramework::AppConst::GameFrameRate);
    engine::PlayerConfig config;
    config.application.platform = PlatformOf(options.platform);
    config.application.dataPath = package.dataPath;
    config.application.streamingAssetsPath = package.streamingAssetsPath;
    config.application.persistentDataPath = std::filesystem::absolute(persistent).lexically_normal().string();
    config.application.temporaryCachePath = std::filesystem::absolute(temporary).lexically_normal().string();
    // The device's shared storage, kept inside the persistent folder.
    config.application.externalStoragePath = config.application.persistentDataPath + "/sdcard";
    config.application.productName = package.name;
    if (options.fps) config.application.targetFrameRate = fps;
    // --fast: a manual clock that each frame moves by its dt.
    if (!options.fast) config.clock = std::make_shared<engine::SystemClock>();

    engine::Player player(config);
    engine::render::InstallScreenRenderer(player);
    // Web requests for "jar:file://<apk>!/assets/..." read the entry out of the package.
    net::SetPackageReader([](const std::string& apk, const std::string& entry) {
        return ScriptPackageUnpacker::OpenEntry(apk, entry)->ReadToEnd();
    });
    UpdateManagrHelper::updateServerUrl = options.updateServer;
    if (options.logConsole) {
        // The raw event fires whether or not the application switched its logger off.
        engine::Debug::rawMessageReceived().Add(
            [](const std::string& message, const std::string& stack, engine::LogType type) {
                std::cerr << "[" << engine::LogTypeName(type) << "] " << message << "\n";
                if (!stack.empty() && type != engine::LogType::Log && type != engine::LogType::Warning)
                    std::cerr << stack << "\n";
            });
    }
    qorv_host::RegisterAllBindings();
    qorv_host::RegisterHostShaders();
    qorv_host::InstallFolderLinks();
    // Ends before the player does: the SDK threads are joined first.
    std::optional<qorv_host::SdkSession> sdks;
    try {
        sdks.emplace(package);
    } catch (const qorv_host::PackageError& e) {
        return Fail(e.what());
    }

    // A signal that came before the first scene: no scene, straight to the quit.
    if (!g_stop) {
        try {
            player.scenes().LoadSceneFromJson(package.firstSceneText, package.firstSceneFile);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
    }

    auto frameTime = [&] {
        int target = engine::Application::targetFrameRate();
        return 1.0 / (target > 0 ? target : fps);
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    long long frames = 0;
    size_t nextShot = 0;
    while (!g_stop && !player.hasQuit() && (options.frames < 0 || frames < options.frames)) {
        // The screen is drawn only for frames someone looks at.
        if (nextShot < options.screenshots.size() && options.screenshots[nextShot] == frames + 1)
            player.RequestScreenImage();
        if (options.fast) {
            sdks->WaitIdle();
            player.Frame(frameTime());
        } else {
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameTime()));
            Clock::time_point now = Clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;  // running late: do not try to catch up
            if (g_stop) break;
            player.FrameFromClock();
        }
        ++frames;
        while (nextShot < options.screenshots.size() && options.screenshots[nextShot] <= frames) {
            if (options.screenshots[nextShot] == frames) SaveScreenshot(player, frames);
            ++nextShot;
        }
    }

    // Quit callbacks (once; saving the preferences), then the save in any case.
    if (!player.hasQuit()) player.SendApplicationQuit();
    if (!player.prefs().Save()) {
        std::cerr << "qorv-host: cannot save the preferences: " << player.prefs().lastSaveError() << "\n";
        return 1;
    }
    if (!player.quitRequested()) return 0;
    // Outside 0..255 the system keeps only the low 8 bits (256 would read as success).
    const int code = player.exitCode();
    return code >= 0 && code <= 255 ? code : 1;
}
