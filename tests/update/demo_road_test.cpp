// The demo on the Android road, end to end: qorv-pack writes the apk with the
// script package, qorv-host unpacks it into the persistent folder on the
// first launch and finds the same version on the second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/file.h"
#include "tests/update/zip_build.h"

using update_test::Shell;
using update_test::ScratchDir;

TEST(DemoRoadTest, AndroidRoadUnpacksOnceAndStartsTheScripts) {
    ScratchDir dir;
    const std::string out = dir / "demo", apk = dir / "demo.apk", persist = dir / "persist";
    ASSERT_TRUE(Shell(std::string("'") + QORV_PACK_PATH + "' '" + QORV_SOURCE_DIR + "/examples/demo' '" + out +
                    "' --platform android --apk '" + apk + "' > '" + (dir / "pack.log") + "' 2>&1"))
        << base::file::ReadAllText(dir / "pack.log");
    if (!base::file::Exists(out + "/StreamingAssets/bundles/zel.zip"))
        GTEST_SKIP() << "qorv-pack does not write the script package yet";

    const std::string host = "XDG_CACHE_HOME='" + (dir / "cache") + "' '" + QORV_HOST_PATH + "' --app '" + apk +
                             "' --platform android --persistent '" + persist + "' --fast --log-console --frames 100000";
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run1.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run1.log");
    const std::string scripts = persist + "/LuaScripts/lua";
    EXPECT_TRUE(base::file::Exists(scripts + "/Main.lua")) << base::file::ReadAllText(dir / "run1.log");
    EXPECT_TRUE(base::file::Exists(scripts + "/Logic/Game.lua"));
    EXPECT_NE(base::file::ReadAllText(persist + "/prefs.json").find("APP_VERSION_KEY"), std::string::npos);
    const std::string run1 = base::file::ReadAllText(dir / "run1.log");
    for (const char* line : {"demo: Game.OnInitOK, version state Initialzie", "demo: placed Hello(Clone)",
                             "demo: build 1.0.0, resources 1", "demo: quitting after 3 seconds"})
        EXPECT_NE(run1.find(line), std::string::npos) << line << "\n" << run1;
    // The scripts end the run themselves, long before the frame limit.
    EXPECT_NE(run1.find("~Application ending after 3."), std::string::npos) << run1;
    // The launch's log file lies beside the persistent folder, named after it.
    std::string logFile;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("persist", 0) == 0 && name.size() > 14 && name.ends_with("Log.txt")) logFile = e.path().string();
    }
    ASSERT_FALSE(logFile.empty());
    EXPECT_NE(base::file::ReadAllText(logFile).find("[Info]:demo: Main"), std::string::npos);

    // An unpack empties the folder first: the marker tells whether one ran.
    base::file::WriteAllText(scripts + "/marker.txt", "kept");
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run2.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run2.log");
    EXPECT_TRUE(base::file::Exists(scripts + "/marker.txt"));
    EXPECT_NE(base::file::ReadAllText(dir / "run2.log").find("demo: Game.OnInitOK, version state Common"),
              std::string::npos)
        << base::file::ReadAllText(dir / "run2.log");
}

// A package the host cannot open (here: another password) shows the demo's
// unpack-error dialog and stores no version; the run waits for an answer
// until the frame limit.
TEST(DemoRoadTest, FailedUnpackShowsTheDialogAndKeepsTheVersion) {
    ScratchDir dir;
    const std::string out = dir / "demo", apk = dir / "demo.apk", persist = dir / "persist";
    ASSERT_TRUE(Shell(std::string("'") + QORV_PACK_PATH + "' '" + QORV_SOURCE_DIR + "/examples/demo' '" + out +
                      "' --platform android --apk '" + apk + "' > /dev/null 2>&1"));
    const std::string host = "XDG_CACHE_HOME='" + (dir / "cache") + "' QORV_LUA_PACK_PASSWORD=Another9 '" +
                             QORV_HOST_PATH + "' --app '" + apk +
                             "' --platform android --persistent '" + persist + "' --fast --log-console --frames 300";
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run.log");
    const std::string run = base::file::ReadAllText(dir / "run.log");
    EXPECT_NE(run.find("unpacking the script package failed"), std::string::npos) << run;
    EXPECT_EQ(run.find("UpdateConfirmManager:"), std::string::npos) << run;  // the dialog is up
    EXPECT_EQ(run.find("Game.OnInitOK"), std::string::npos) << run;
    EXPECT_EQ(run.find("Another9"), std::string::npos) << run;
    const std::string prefs = persist + "/prefs.json";
    EXPECT_TRUE(!base::file::Exists(prefs) ||
                base::file::ReadAllText(prefs).find("APP_VERSION_KEY") == std::string::npos);
}
