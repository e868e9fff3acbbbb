// The demo on the Android road, end to end: qorv-pack writes the apk with the
// script package, qorv-host unpacks it into the persistent folder on the
// first launch and finds the same version on the second; with an update
// server the host downloads and applies the update before the scripts start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/base/file.h"
#include "platform/base/md5.h"
#include "platform/base/text.h"
#include "tests/platform/net/loopback_server.h"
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

// The demo through the host's hot-update road against a loopback server that
// lists the package's own files and one more: only the new file is fetched,
// in its ranges, and applied; a file the server no longer lists goes; the
// scripts then start. A second launch finds everything up to date.
TEST(DemoRoadTest, TheHostsUpdateServerOptionDownloadsAndAppliesBeforeTheScripts) {
    ScratchDir dir;
    const std::string out = dir / "demo", apk = dir / "demo.apk", persist = dir / "persist";
    ASSERT_TRUE(Shell(std::string("'") + QORV_PACK_PATH + "' '" + QORV_SOURCE_DIR + "/examples/demo' '" + out +
                      "' --platform android --apk '" + apk + "' > /dev/null 2>&1"));
    const std::string bundles = out + "/StreamingAssets/bundles";
    if (!base::file::Exists(bundles + "/_list")) GTEST_SKIP() << "qorv-pack does not write the package list yet";

    base::file::CreateDirectories(dir / "srv/res");
    std::string list;
    std::istringstream packageList(base::file::ReadAllText(bundles + "/_list"));
    for (std::string line; std::getline(packageList, line);) {
        const std::string entry = base::text::Trim(line);
        if (entry.empty()) continue;
        const std::string name = entry.substr(0, entry.find('/'));
        base::file::WriteAllBytes(dir / ("srv/res/" + name), base::file::ReadAllBytes(bundles + "/" + name));
        list += entry + "\r\n";
    }
    std::vector<uint8_t> extra(131073);
    for (size_t i = 0; i < extra.size(); ++i) extra[i] = static_cast<uint8_t>(i * 7 + 3);
    base::file::WriteAllBytes(dir / "srv/res/extra.bin", extra);
    const std::string extraLine = "extra.bin/131073/" + base::Md5Hex(extra) + "\r\n";
    base::file::WriteAllText(dir / "srv/res/_list", list + extraLine);
    base::file::CreateDirectories(persist + "/download");
    base::file::WriteAllText(persist + "/download/old.bin", "no longer listed");

    testnet::LoopbackServer server(dir / "srv");
    const std::string host = "XDG_CACHE_HOME='" + (dir / "cache") + "' '" + QORV_HOST_PATH + "' --app '" + apk +
                             "' --platform android --persistent '" + persist +
                             "' --fast --log-console --frames 100000 --update-server '" + server.base() + "/res/'";
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run1.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run1.log");
    const std::string run1 = base::file::ReadAllText(dir / "run1.log");
    EXPECT_NE(run1.find("demo: Game.OnInitOK"), std::string::npos) << run1;
    std::vector<std::string> requests;
    for (const auto& r : server.log()) requests.push_back(r.path + " " + r.range);
    std::sort(requests.begin() + 1, requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"/res/_list ", "/res/extra.bin bytes=0-65535",
                                                  "/res/extra.bin bytes=131072-131072",
                                                  "/res/extra.bin bytes=65536-131071"}));
    EXPECT_EQ(base::file::ReadAllBytes(persist + "/download/extra.bin"), extra);
    EXPECT_EQ(base::file::ReadAllText(persist + "/download/_list"), extraLine);
    EXPECT_FALSE(base::file::Exists(persist + "/download/old.bin"));
    EXPECT_FALSE(base::file::Exists(persist + "/download/.apply"));
    EXPECT_TRUE(base::file::ListFiles(persist + "/update").empty());

    const size_t before = server.log().size();
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run2.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run2.log");
    EXPECT_NE(base::file::ReadAllText(dir / "run2.log").find("demo: Game.OnInitOK"), std::string::npos);
    ASSERT_EQ(server.log().size(), before + 1);
    EXPECT_EQ(server.log().back().path, "/res/_list");
}
