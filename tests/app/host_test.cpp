// qorv-host end to end: packed demo, hand-made packages, bad packages, signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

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
    }
    ~HostTest() override { fs::remove_all(dir); }

    HostRun Host(const std::string& args) {
        HostRun r;
        std::string cmd = Quote(QORV_HOST_PATH) + " " + args + " --persistent " + Quote((dir / "persistent").string()) +
                          " > " + Quote((dir / "out").string()) + " 2> " + Quote((dir / "err").string());
        int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(dir / "out");
        r.err = ReadFile(dir / "err");
        return r;
    }

    // A package folder holding only the demo's first scene.
    fs::path SceneOnlyPackage() {
        fs::path pkg = dir / "pkg";
        fs::create_directories(pkg / "data/scenes");
        fs::copy_file(fs::path(QORV_SOURCE_DIR) / "examples/demo/data/scenes/Launch.scene.json",
                      pkg / "data/scenes/Launch.scene.json");
        return pkg;
    }

    fs::path dir;
};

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
    fs::path staging = dir / "staging";
    fs::create_directories(staging / "assets/data/scenes");
    fs::copy_file(fs::path(QORV_SOURCE_DIR) / "examples/demo/data/scenes/Launch.scene.json",
                  staging / "assets/data/scenes/Launch.scene.json");
    fs::path apk = dir / "game.apk";
    std::string zip = "cd " + Quote(staging.string()) + " && zip -q -0 -r " + Quote(apk.string()) + " assets";
    ASSERT_EQ(std::system(zip.c_str()), 0);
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
    std::string cmd = "XDG_DATA_HOME=" + Quote((dir / "xdg").string()) + " XDG_CACHE_HOME=" +
                      Quote((dir / "cache").string()) + " " + Quote(QORV_HOST_PATH) + " --app " +
                      Quote(pkg.string()) + " --fast --frames 2 > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(dir / "xdg/qorv/pkg"));
}

// Real clock, no frame limit: SIGTERM ends the run cleanly with the quit callbacks.
TEST_F(HostTest, SigtermEndsTheRunWithQuitCallbacks) {
    fs::path pkg = SceneOnlyPackage();
    fs::path err = dir / "err";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FILE* e = std::freopen(err.c_str(), "w", stderr);
        (void)e;
        std::string persistent = (dir / "persistent").string();
        execl(QORV_HOST_PATH, QORV_HOST_PATH, "--app", pkg.c_str(), "--persistent", persistent.c_str(),
              "--log-console", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the first frame has run (the game manager reports its waits), then stop it.
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
        started = ReadFile(err).find("start-up waits for") != std::string::npos;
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

}  // namespace
