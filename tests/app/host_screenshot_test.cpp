// qorv-host --screenshot: PNGs of the drawn screen after the named frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/host_support.h"
#include "tests/fixtures/gif_writer.h"
#include "platform/base/file.h"
#include "platform/engine/player.h"
#include "platform/engine/texture2d.h"

namespace {

using namespace host_support;

// Runs the built host on packed copies of the demo and judges it by the PNGs it leaves under
// persistent/Screenshots, its exit code and its stderr. Scene objects and scripts are added before
// packing, then the saved pictures are decoded again and single pixels compared. The first test
// covers the frame list of --screenshot, the second uses a screenshot to see which GIF frame is on
// screen. Pixel indices are row * 1080 + column, with rows counted from the bottom.
TEST(HostScreenshot, WritesTheNamedFramesIgnoresLaterOnesAndRefusesBadValues) {
    const fs::path dir = ScratchFolder("host-screenshot");
    // A scene with a red image under a canvas-less UI root: the picture shows it.
    const std::string red =
        R"({"name": "Red", "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 100]}},)"
        R"( {"type": "engine.UI.Image", "fields": {"color": [1, 0, 0, 1]}}]},)";
    // The object text ends with a comma because it is inserted before the demo's own objects.
    const fs::path pkg = PackDemoWith(dir, red, {});
    ASSERT_FALSE(pkg.empty());
    // The list is out of order, names frame 3 twice and asks for frame 9 in a run of 5 frames;
    // none of this is an error.
    HostExit r = RunHost(dir, pkg, "--frames 5 --screenshot 3,2,3,9");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0) << r.err;
    const fs::path shots = dir / "persistent" / "Screenshots";
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        const fs::path png = shots / ("frame-" + std::to_string(n) + ".png");
        // The trailing newline makes the match cover the whole path up to the end of the log line.
        EXPECT_NE(r.err.find("qorv-host: screenshot " + png.string() + "\n"), std::string::npos) << r.err;
        engine::Player player;
        auto* tex = engine::Texture2D::Create(1, 1);
        ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes(png.string())));
        EXPECT_EQ(tex->width(), 1080);
        EXPECT_EQ(tex->height(), 1920);
        // Row 960, column 540 is the middle of a 1080 x 1920 picture, well inside the 200 x 100
        // image.
        EXPECT_EQ(tex->GetPixels32()[960 * 1080 + 540], engine::Color32(255, 0, 0, 255)) << "the image at the centre";
        EXPECT_EQ(tex->GetPixels32()[0], engine::Color32(0, 0, 0, 255)) << "black without a camera";
    }
    EXPECT_FALSE(fs::exists(shots / "frame-9.png")) << "later than the run";

    // Zero, a negative number, a non-number and an empty entry anywhere in the list are all
    // refused. The quotes around the value let the empty string reach the host as an argument of
    // its own.
    for (const std::string bad : {"0", "", "2,", "x", "-1", "1,,2"}) {
        SCOPED_TRACE(bad);
        HostExit b = RunHost(dir, pkg, "--frames 1 --screenshot '" + bad + "'");
        EXPECT_EQ(b.code, 2) << b.err;
        EXPECT_NE(b.err.find("--screenshot"), std::string::npos) << b.err;
    }
}

// A GIF from the package's streaming assets on a template's raw image, and
// what scripts reach of the media pieces: the packer, and a capture component
// they add and press L for.
TEST(HostScreenshot, AGifFromStreamingAssetsPlaysOnceAndScriptsPackAndCapture) {
    const fs::path dir = ScratchFolder("host-gif");
    const std::string gif =
        R"({"name": "Gif", "components": [{"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 200]}},)"
        R"( {"type": "engine.UI.RawImage"},)"
        R"( {"type": "LoopixImage", "fields": {"m_loadOnStart": true, "m_loadOnStartUrl": "anim.gif"}}]},)";
    const char* game = R"(Game = {}
local function log(text) NetClient.Dbg.INFO_MSG(text) end
function Game.OnInitOK()
    local problems = {}
    local function expect(what, ok) if not ok then problems[#problems + 1] = what end end
    local target = Texture2D.New(1, 1)
    local piece = Texture2D.New(1, 1)
    piece:SetPixel(0, 0, Color(1, 0, 0, 1))
    local packer = PetTexturePacker.New()
    expect("packed", packer:PackTextures(target, {piece}, {Vector2(2, 0)}, 3, 2))
    expect("from the top", target.width == 3 and target:GetPixel(2, 1).r == 1 and target:GetPixel(2, 0).a == 0)
    expect("no position", not packer:PackTextures(target, {piece}, {}, 3, 2))
    GameObject.Find("Gif"):AddComponent("CaptureCamera")
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 2 then TestInput.KeyDown(KeyCode.L) end
        if frames == 3 then TestInput.KeyUp(KeyCode.L) end
        if frames == 4 then log(#problems == 0 and "media: ok" or ("media: " .. table.concat(problems, ", "))) end
    end)
end
function Game.OnApplicationQuit() end
function Game.OnApplicationFocus() end
Network = {}
function Network.Start() end
function Network.OnSocket() end
function Network.Unload() end
NetClientLua = {}
function NetClientLua.Destroy() end
)";
    const fs::path pkg = PackDemoWith(dir, gif, {{"lua/Logic/Game.lua", game}});
    ASSERT_FALSE(pkg.empty());
    // Two frames of 1 x 2 (top row first): red over green, then blue over yellow; one pass.
    fixtures::GifSpec spec{1, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}}, std::vector<uint8_t>{1, 1, 0}, {}};
    // The values are palette indices: 0 and 1 give red over green, 2 and 3 give blue over yellow.
    for (const std::vector<uint8_t>& rows : {std::vector<uint8_t>{0, 1}, std::vector<uint8_t>{2, 3}}) {
        fixtures::GifImageSpec im;
        im.width = 1;
        im.height = 2;
        im.indices = rows;
        spec.images.push_back(im);
    }
    // Written straight into the finished package, so it must come after packing and before the
    // host starts.
    base::file::WriteAllBytes((pkg / "StreamingAssets" / "anim.gif").string(), fixtures::WriteGif(spec));

    // The picture is taken at the last frame of the run, to leave the GIF time to finish its
    // single pass.
    HostExit r = RunHost(dir, pkg, "--frames 60 --screenshot 60");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 0) << r.err;
    // The script never quits by itself, so exit code 0 says nothing about its checks; the logged
    // verdict does.
    EXPECT_NE(r.err.find("media: ok"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(pkg / "data" / "fileName01.png")) << "key L saved the screen into the data folder";
    engine::Player player;
    auto* tex = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(tex->LoadImage(base::file::ReadAllBytes((dir / "persistent/Screenshots/frame-60.png").string())));
    // The indices below assume this width, so a different one has to stop the test here.
    ASSERT_EQ(tex->width(), 1080);
    const auto px = tex->GetPixels32();
    // The 200-pixel-high image is centred on row 960 and spans rows 860 to 1060, so each GIF row
    // fills 100 of them. Row 1040 lies in the upper half and row 880 in the lower. Red or green
    // here would mean that the first frame is showing.
    EXPECT_EQ(px[(960 + 80) * 1080 + 540], engine::Color32(0, 0, 255, 255)) << "the last frame's top row, on top";
    EXPECT_EQ(px[(960 - 80) * 1080 + 540], engine::Color32(255, 255, 0, 255)) << "its bottom row below";
    fs::remove_all(dir);
}

}  // namespace
