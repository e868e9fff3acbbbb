// qorv-host end to end: packed demo, hand-made packages, bad packages, signals.
#include <gtest/gtest.h>

#include "tests/app/host_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace host_support;

namespace {

struct HostRun {
    int code = -1;
    std::string out, err;
};

class HostTest : public ::testing::Test {
protected:
    HostTest() {
        dir = fs::path(::testing::TempDir()) /
              ("qorv_host_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Every host started from here (also by fork and exec) keeps its cache
        // folder under the scratch folder, never in the user's home.
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    }
    ~HostTest() override { fs::remove_all(dir); }

    // `env`: variable settings put before the command.
    HostRun Host(const std::string& args, const std::string& persistent = "", const std::string& env = "") {
        HostRun r;
        std::string cmd = env + " " + Quote(QORV_HOST_PATH) + " " + args + " --persistent " +
                          Quote(persistent.empty() ? (dir / "persistent").string() : persistent) + " > " +
                          Quote((dir / "out").string()) + " 2> " + Quote((dir / "err").string());
        int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(dir / "out");
        r.err = ReadFile(dir / "err");
        return r;
    }

    // Starts the host on `pkg` in a child process, stderr to `err`, with
    // --log-console and `extra`. A `pendingSignal` is raised blocked in the
    // child, so it is pending across exec and arrives when the host unblocks it.
    pid_t Spawn(const fs::path& pkg, const fs::path& err, std::vector<std::string> extra, int pendingSignal = 0) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        FILE* e = std::freopen(err.c_str(), "w", stderr);
        (void)e;
        if (pendingSignal != 0) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, pendingSignal);
            sigprocmask(SIG_BLOCK, &set, nullptr);
            raise(pendingSignal);
        }
        std::vector<std::string> args = {QORV_HOST_PATH, "--app", pkg.string(), "--persistent",
                                         (dir / "persistent").string(), "--log-console"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(QORV_HOST_PATH, argv.data());
        _exit(127);
    }

    // A package folder holding only the demo's first scene.
    fs::path SceneOnlyPackage() {
        fs::path pkg = dir / "pkg";
        fs::create_directories(pkg / "data/scenes");
        fs::copy_file(fs::path(QORV_SOURCE_DIR) / "examples/demo/data/scenes/Launch.scene.json",
                      pkg / "data/scenes/Launch.scene.json");
        return pkg;
    }

    // Packs `project` into a folder, or with `apk` also into that package zip.
    fs::path Pack(const fs::path& project, const std::string& name, const fs::path& apk = {}) {
        fs::path pkg = dir / name;
        std::string cmd = Quote(QORV_PACK_PATH) + " " + Quote(project.string()) + " " + Quote(pkg.string());
        if (!apk.empty()) cmd += " --platform android --apk " + Quote(apk.string());
        cmd += " > " + Quote((dir / "pack.log").string()) + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir / "pack.log");
        return apk.empty() ? pkg : apk;
    }

    fs::path dir;
};

const fs::path kDemo = fs::path(QORV_SOURCE_DIR) / "examples/demo";

TEST_F(HostTest, PackedDemoRunsFramesAndExitsZero) {
    fs::path pkg = dir / "demo-package";
    std::string pack = Quote(QORV_PACK_PATH) + " " + Quote(std::string(QORV_SOURCE_DIR) + "/examples/demo") + " " +
                       Quote(pkg.string()) + " > " + Quote((dir / "pack.log").string()) + " 2>&1";
    ASSERT_EQ(std::system(pack.c_str()), 0) << ReadFile(dir / "pack.log");
    HostRun r = Host("--app " + Quote(pkg.string()) + " --fast --frames 30 --log-console");
    EXPECT_EQ(r.code, 0) << r.err;
    // The quit callbacks ran, and the mirror shows the line although the logger is off by then.
    EXPECT_NE(r.err.find("~Application ending after "), std::string::npos) << r.err;
}

TEST_F(HostTest, WithoutMirrorTheSwitchedOffLoggerIsQuiet) {
    HostRun r = Host("--app " + Quote(SceneOnlyPackage().string()) + " --fast --frames 5");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("~Application ending"), std::string::npos) << r.err;
}

TEST_F(HostTest, ApkPackageOnTheAndroidPlatform) {
    // A whole package: on Android the start-up step needs the build
    // configuration and the script package out of it, and without them it
    // reports the failure and ends at once.
    fs::path apk = Pack(kDemo, "demo-package", dir / "game.apk");
    HostRun r = Host("--app " + Quote(apk.string()) + " --platform android --fast --frames 5 --log-console");
    EXPECT_EQ(r.code, 0) << r.err;
    // An apk is a package only for the Android platform.
    HostRun onLinux = Host("--app " + Quote(apk.string()) + " --fast --frames 5");
    EXPECT_EQ(onLinux.code, 2);
    EXPECT_NE(onLinux.err.find("--platform android"), std::string::npos) << onLinux.err;
}

TEST_F(HostTest, BadPackagesAndArgumentsExitTwoWithOneMessage) {
    fs::path noScene = dir / "empty";
    fs::create_directories(noScene);
    fs::path badScene = dir / "bad";
    WriteFile(badScene / "data/scenes/Launch.scene.json", "{\"name\": \"Launch\", \"objects\": [ {\"nme\": 1} ]");
    fs::path notZip = dir / "broken.apk";
    WriteFile(notZip, "not a zip");
    struct Case {
        std::string args;
        std::string expect;
    };
    Case cases[] = {
        {"--app " + Quote((dir / "missing").string()), "no such package"},
        {"--app " + Quote(noScene.string()), "no first scene data/scenes/Launch.scene.json"},
        {"--app " + Quote(badScene.string()), "Launch.scene.json"},
        {"--app " + Quote(notZip.string()) + " --platform android", "not a readable apk"},
        {"--app " + Quote(SceneOnlyPackage().string()) + " --platform android", "runs an .apk package"},
        {"", "--app PATH is required"},
        {"--app x --frames -1", "--frames needs a whole number"},
        {"--app x --platform ios", "--platform must be linux, android or editor"},
        {"--app x --bogus", "unknown argument '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        HostRun r = Host(c.args + " --fast --frames 1");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("qorv-host: ", 0), 0u) << r.err;
    }
}

TEST_F(HostTest, DefaultPersistentFolderFollowsXdgDataHome) {
    fs::path pkg = SceneOnlyPackage();
    // Apks whose names leave no package name: the shared folder itself would be taken.
    fs::path staging = dir / "staging";
    fs::create_directories(staging / "assets/data/scenes");
    fs::copy_file(pkg / "data/scenes/Launch.scene.json", staging / "assets/data/scenes/Launch.scene.json");
    std::string zip = "cd " + Quote(staging.string()) + " && zip -q -0 -r " + Quote((dir / "..apk").string()) +
                      " assets && zip -q -0 -r " + Quote((dir / "game.apk").string()) + " assets";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    struct Case {
        std::string args;
        int code;
        std::string folder;  // made under XDG_DATA_HOME, or the message
    } cases[] = {
        {"--app " + Quote(pkg.string()), 0, "qorv/pkg"},
        {"--app " + Quote((dir / "game.apk").string()) + " --platform android", 0, "qorv/game"},
        {"--app " + Quote((dir / "..apk").string()) + " --platform android", 2, "pass --persistent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(dir / "xdg");
        std::string cmd = "XDG_DATA_HOME=" + Quote((dir / "xdg").string()) + " XDG_CACHE_HOME=" +
                          Quote((dir / "cache").string()) + " " + Quote(QORV_HOST_PATH) + " " + c.args +
                          " --fast --frames 2 > /dev/null 2> " + Quote((dir / "err").string());
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code) << ReadFile(dir / "err");
        if (c.code == 0) {
            EXPECT_TRUE(fs::is_directory(dir / "xdg" / c.folder));
        } else {
            EXPECT_NE(ReadFile(dir / "err").find(c.folder), std::string::npos) << ReadFile(dir / "err");
            EXPECT_FALSE(fs::exists(dir / "xdg"));
        }
    }
}

// A persistent folder given with a trailing slash is the same folder: the
// launch's log file lies beside it, not inside.
TEST_F(HostTest, PersistentFolderWithTrailingSlash) {
    fs::path pkg = Pack(kDemo, "demo-package");
    HostRun r = Host("--app " + Quote(pkg.string()) + " --fast", (dir / "keep").string() + "/");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> inside, beside;
    for (const auto& e : fs::directory_iterator(dir / "keep"))
        if (e.path().filename().string().ends_with("Log.txt")) inside.push_back(e.path().filename());
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("keep") && name.ends_with("Log.txt")) beside.push_back(name);
    }
    EXPECT_TRUE(inside.empty()) << inside.front();
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_NE(ReadFile(dir / beside[0]).find("demo: Main"), std::string::npos);
}

// The exit status is the code given to Application.Quit when the system can
// carry it; other codes would be cut to 8 bits (256 would read as success).
TEST_F(HostTest, ExitCodeOfApplicationQuit) {
    fs::path project = dir / "project";
    fs::copy(kDemo, project, fs::copy_options::recursive);
    WriteFile(project / "lua/Logic/Game.lua", R"(Game = {}
function Game.OnInitOK() Application.Quit(tonumber(os.getenv("QUIT_CODE"))) end
function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)");
    fs::path pkg = Pack(project, "package");
    struct Case {
        int quit, exit;
    } cases[] = {{0, 0}, {3, 3}, {255, 255}, {256, 1}, {-1, 1}, {1 << 30, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quit);
        HostRun r = Host("--app " + Quote(pkg.string()) + " --fast --frames 100000", "",
                         "QUIT_CODE=" + std::to_string(c.quit));
        EXPECT_EQ(r.code, c.exit) << r.err;
    }
}

// The preferences cannot be written (their file's place is taken by a folder):
// one line on stderr and exit 1, not a silent success.
TEST_F(HostTest, FailedPreferencesSaveExitsOne) {
    fs::path apk = Pack(kDemo, "demo-package", dir / "demo.apk");
    fs::path persistent = dir / "persistent";
    fs::create_directories(persistent / "prefs.json");
    const std::string args = "--app " + Quote(apk.string()) + " --platform android --fast --frames 100000";
    HostRun r = Host(args, persistent.string());
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.err.rfind("qorv-host: cannot save the preferences: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The same run with a usable folder saves and succeeds.
    fs::remove_all(persistent);
    r = Host(args, persistent.string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadFile(persistent / "prefs.json").find("APP_VERSION_KEY"), std::string::npos);
}

// Real clock, no frame limit: SIGTERM ends the run cleanly with the quit callbacks.
TEST_F(HostTest, SigtermEndsTheRunWithQuitCallbacks) {
    fs::path pkg = SceneOnlyPackage();
    fs::path err = dir / "err";
    pid_t pid = Spawn(pkg, err, {});
    ASSERT_GE(pid, 0);
    // Wait until the first frame has run (the game manager has tried to start
    // the scripts, which this package lacks), then stop it.
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
        started = ReadFile(err).find("Main.lua") != std::string::npos;
        if (!started) usleep(5000);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << ReadFile(err);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(err).find("~Application ending after "), std::string::npos);
}

// A signal that arrives during start-up (here: already pending when the host
// starts) ends it cleanly with exit 0 instead of killing it.
TEST_F(HostTest, SignalDuringStartUpExitsZero) {
    fs::path pkg = SceneOnlyPackage();
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        fs::path err = dir / "err";
        pid_t pid = Spawn(pkg, err, {"--fast", "--frames", "100000"}, sig);
        ASSERT_GE(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << ReadFile(err);
        EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(err);
        // Honoured at once: no frame ran.
        EXPECT_EQ(ReadFile(err).find("start-up waits for"), std::string::npos) << ReadFile(err);
    }
}

}  // namespace

// A host script sees the registered shaders and the package's built-in
// resources, and clicks a button through TestInput.
TEST_F(HostTest, HostScriptsReachTheUICore) {
    fs::path project = dir / "project";
    fs::copy(kDemo, project, fs::copy_options::recursive);
    WriteFile(project / "data/Resources/texts/hello.txt", "hi there");
    WriteFile(project / "lua/Logic/Game.lua", R"(Game = {}
local clicked, frames = false, 0
function Game.OnInitOK()
    if Shader.Find('Custom/UI-Gray') == nil or Shader.Find('UI/CullRect') == nil then Application.Quit(3) return end
    local text = Resources.Load('texts/hello')
    if text == nil or text.text ~= 'hi there' then Application.Quit(4) return end
    local root = GameObject.New('Canvas')
    root:AddComponent('engine.RectTransform')
    root:AddComponent('engine.UI.Canvas')
    GameObject.New('EventSystem'):AddComponent('engine.UI.EventSystem')
    local b = GameObject.New('Button')
    b:AddComponent('engine.RectTransform')
    b.transform:SetParent(root.transform, false)
    b:AddComponent('engine.UI.Image')
    b:AddComponent('engine.UI.Button').onClick:AddListener(function() clicked = true end)
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 2 then
            TestInput.PointerDown(-1, Vector2(540, 960))
            TestInput.PointerUp(-1, Vector2(540, 960))
        elseif frames == 6 then
            if clicked then NetClient.Dbg.INFO_MSG('ui core: ok') end
            Application.Quit(clicked and 0 or 5)
        end
    end)
end
function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)");
    fs::path pkg = Pack(project, "package");
    // The verdict line: a script error would leave the run to its frame cap, which also exits 0.
    HostRun r = Host("--app " + Quote(pkg.string()) + " --fast --log-console --frames 2000");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("ui core: ok"), std::string::npos) << r.err;
}

// A panel made by the panel manager from a real bundle: the load answers with
// a prefab asset, and the panel is its copy under the pop-up root. The script
// then clicks the panel's button, types into its name field and asks
// Util.IsOverUI, as a game would.
TEST_F(HostTest, PanelManagerMakesAPanelFromABundle) {
    fs::path project = dir / "project";
    fs::copy(kDemo, project, fs::copy_options::recursive);
    WriteFile(project / "assets/UI/ShopPanel.bundle", R"({"name": "ShopPanel",
        "components": [{"type": "engine.RectTransform"}],
        "children": [
          {"name": "Buy", "components": [{"type": "engine.RectTransform"}, {"type": "engine.UI.Image"},
                                         {"type": "engine.UI.Button"}]},
          {"name": "Name", "transform": {"localPosition": [0, 300, 0]},
           "components": [{"type": "engine.RectTransform"}, {"type": "engine.UI.Image"},
                          {"type": "engine.UI.InputField"}]}]})");
    WriteFile(project / "bundles.json", R"({"bundles": [
        {"name": "main.ab", "assets": ["Assets/_Resource/Config/BuildConfig.txt",
                                       "Assets/_Resource/Prefabs/Hello.prefab",
                                       "Assets/_Resource/Panel/UpdateConfirmPanel.prefab"]},
        {"name": "shop.ab", "assets": [{"path": "Assets/UI/ShopPanel.bundle", "type": "prefab"}]}]})");
    WriteFile(project / "lua/Logic/Game.lua", R"(Game = {}
function Game.OnInitOK()
    local canvas = GameObject.New('PanelCanvas')
    canvas:AddComponent('engine.RectTransform')
    canvas:AddComponent('engine.UI.Canvas')
    GameObject.New('EventSystem'):AddComponent('engine.UI.EventSystem')
    local pop = GameObject.New('PopRoot')
    pop:AddComponent('engine.RectTransform')
    pop.transform:SetParent(canvas.transform, false)
    pop.tag = 'PopRoot'
    local pm = GameObject.New('Panels'):AddComponent('AppFramework.PanelManager')
    local made, bought, frames, at = nil, 0, 0, nil
    pm:CreatePanel('Assets/UI/ShopPanel', 2, function(p)
        made = p
        p:GetComponent('AppFramework.LuaBehaviour'):AddClick(p.transform:Find('Buy').gameObject,
            function() bought = bought + 1 end)
    end)
    UpdateBeat:Add(function()
        frames = frames + 1
        if made == nil then
            if frames == 1500 then Application.Quit(5) end
            return
        end
        at = at or frames
        local step = frames - at
        if step == 1 then
            if made.name ~= 'ShopPanel' or made.transform.parent.name ~= 'PopRoot' then Application.Quit(4) end
            TestInput.PointerDown(-1, Vector2(540, 960))
            TestInput.PointerUp(-1, Vector2(540, 960))
        elseif step == 3 then
            TestInput.PointerDown(-1, Vector2(540, 1260))
            TestInput.PointerUp(-1, Vector2(540, 1260))
        elseif step == 5 then
            TestInput.TypeText('Mimi')
        elseif step == 7 then
            local field = made.transform:Find('Name').gameObject:GetComponent('engine.UI.InputField')
            if bought ~= 1 then Application.Quit(6)
            elseif field.text ~= 'Mimi' then Application.Quit(7)
            elseif not AppFramework.Util.IsOverUI(Vector3(540, 960, 0))
                or AppFramework.Util.IsOverUI(Vector3(5, 5, 0)) then Application.Quit(8)
            else
                NetClient.Dbg.INFO_MSG('panel: ok')
                Application.Quit(0)
            end
        end
    end)
end
function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
)");
    fs::path pkg = Pack(project, "package");
    HostRun r = Host("--app " + Quote(pkg.string()) + " --fast --log-console --frames 2000");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("panel: ok"), std::string::npos) << r.err;
}
