// qorv-host --screenshot: PNGs of the drawn screen after the named frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/host_support.h"
#include "platform/base/file.h"
#include "platform/engine/player.h"
#include "platform/engine/texture2d.h"

namespace {

using namespace host_support;

TEST(HostScreenshot, WritesTheNamedFramesIgnoresLaterOnesAndRefusesBadValues) {
    const fs::path dir = ScratchFolder("host-screenshot");
    // A scene with a red image under a canvas-less UI root: the picture shows it.
    const std::string red =
        R"({"name": "Red", "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 100]}},)"
        R"( {"type": "engine.UI.Image", "fields": {"color": [1, 0, 0, 1]}}]},)";
    const fs::path pkg = PackDemoWith(dir, red, {});
    ASSERT_FALSE(pkg.empty());
    HostExit r = RunHost(dir, pkg, "--frames 5 --screenshot 3,2,3,9");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0) << r.err;
    const fs::path shots = dir / "persistent" / "Screenshots";
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        const fs::path png = shots / ("frame-" + std::to_string(n) + ".png");
        EXPECT_NE(r.err.find("qorv-host: screenshot " + png.string() + "\n"), std::string::npos) << r.err;
        engine::Player player;
        auto* tex = engine::Texture2D::Create(1, 1);
        ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes(png.string())));
        EXPECT_EQ(tex->width(), 1080);
        EXPECT_EQ(tex->height(), 1920);
        EXPECT_EQ(tex->GetPixels32()[960 * 1080 + 540], engine::Color32(255, 0, 0, 255)) << "the image at the centre";
        EXPECT_EQ(tex->GetPixels32()[0], engine::Color32(0, 0, 0, 255)) << "black without a camera";
    }
    EXPECT_FALSE(fs::exists(shots / "frame-9.png")) << "later than the run";

    for (const std::string bad : {"0", "", "2,", "x", "-1", "1,,2"}) {
        SCOPED_TRACE(bad);
        HostExit b = RunHost(dir, pkg, "--frames 1 --screenshot '" + bad + "'");
        EXPECT_EQ(b.code, 2) << b.err;
        EXPECT_NE(b.err.find("--screenshot"), std::string::npos) << b.err;
    }
}

}  // namespace
