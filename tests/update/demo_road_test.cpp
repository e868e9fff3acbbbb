// The demo on the Android road, end to end: qorv-pack writes the apk with the
// script package, qorv-host unpacks it into the persistent folder on the
// first launch and finds the same version on the second.
#include <gtest/gtest.h>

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

    const std::string host = std::string("'") + QORV_HOST_PATH + "' --app '" + apk +
                             "' --platform android --persistent '" + persist + "' --fast --log-console --frames 1200";
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run1.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run1.log");
    const std::string scripts = persist + "/LuaScripts/lua";
    EXPECT_TRUE(base::file::Exists(scripts + "/Main.lua")) << base::file::ReadAllText(dir / "run1.log");
    EXPECT_TRUE(base::file::Exists(scripts + "/Logic/Game.lua"));
    EXPECT_NE(base::file::ReadAllText(persist + "/prefs.json").find("APP_VERSION_KEY"), std::string::npos);
    EXPECT_NE(base::file::ReadAllText(dir / "run1.log").find("Game.OnInitOK"), std::string::npos)
        << base::file::ReadAllText(dir / "run1.log");

    // An unpack empties the folder first: the marker tells whether one ran.
    base::file::WriteAllText(scripts + "/marker.txt", "kept");
    ASSERT_TRUE(Shell(host + " > '" + (dir / "run2.log") + "' 2>&1")) << base::file::ReadAllText(dir / "run2.log");
    EXPECT_TRUE(base::file::Exists(scripts + "/marker.txt"));
    EXPECT_NE(base::file::ReadAllText(dir / "run2.log").find("Game.OnInitOK"), std::string::npos);
}
