// The GIF decoder: timing and loop fields, the compositor (disposal,
// transparency, tables, interlace, clipping), limits, and the frame-stepped
// decode's ownership of its textures.
#include "platform/engine/gif_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/fixtures/gif_writer.h"
#include "tests/platform/engine/engine_test_util.h"

namespace {

using engine::GifDecoder;
using fixtures::GifImageSpec;
using fixtures::GifSpec;
using Rgba = std::array<uint8_t, 4>;

// Images name colours by position here: 0 black, 1 red, 2 green, 3 blue. The constants below are
// the same colours once composed, with alpha 255; kNone is a pixel nothing has been drawn on.
const std::vector<fixtures::GifColor> kColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
constexpr Rgba kNone{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Builds a one-colour image. The disposal belongs to this image but shows only when the following
// frame is composed.
GifImageSpec Fill(int left, int top, int w, int h, uint8_t index, int disposal = 0) {
    GifImageSpec im;
    im.left = left;
    im.top = top;
    im.width = w;
    im.height = h;
    im.indices.assign(static_cast<size_t>(w * h), index);
    im.disposal = disposal;
    return im;
}

// y counts from the top, as the file does; frames are stored bottom row first.
Rgba At(const GifDecoder& d, int x, int y) {
    // Flips the row, then scales by 4 bytes a pixel. On a 4 x 4 screen the top-left pixel (0, 0)
    // lies in stored row 3, at byte (3 * 4 + 0) * 4 = 48.
    const size_t at = (static_cast<size_t>(d.height() - 1 - y) * d.width() + x) * 4;
    const auto& p = d.pixels();
    return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

// Decodes every frame; the decoder is left after the last one.
std::unique_ptr<GifDecoder> DecodeAll(const std::vector<uint8_t>& bytes, int* frames = nullptr) {
    // Next() returns false at the end of the file and on an error alike, so callers that care must
    // look at failed() or error() afterwards.
    auto d = std::make_unique<GifDecoder>(bytes);
    int n = 0;
    while (d->Next()) ++n;
    if (frames) *frames = n;
    return d;
}

// Composes up to `count` frames and stops there.
std::unique_ptr<GifDecoder> DecodeFirst(const std::vector<uint8_t>& bytes, int count) {
    auto d = std::make_unique<GifDecoder>(bytes);
    // A frame that fails is reported with the decoder's own detail text, and the loop carries on.
    for (int i = 0; i < count; ++i) EXPECT_TRUE(d->Next()) << "frame " << i << ": " << d->detail();
    return d;
}

// The delay is stored in hundredths of a second, so 7 becomes 0.07 and the 16-bit maximum 65535
// becomes 655.35. A missing control extension and an explicit zero are different cases with
// different defaults.
TEST(GifDecoder, FrameDelaysFollowTheControlExtension) {
    struct Case {
        const char* name;
        bool control;
        int delay;
        float expected;
    } cases[] = {
        {"hundredths", true, 7, 0.07f},
        {"no control extension", false, 0, 1.0f / 60},
        {"zero becomes a tenth", true, 0, 0.1f},
        {"largest", true, 65535, 655.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifSpec spec{2, 2, kColors, std::nullopt, {Fill(0, 0, 2, 2, 1)}};
        // With control off the delay set below has no effect; the decoder must use its own
        // default.
        spec.images[0].control = c.control;
        spec.images[0].delay = c.delay;
        auto d = DecodeFirst(fixtures::WriteGif(spec), 1);
        EXPECT_FLOAT_EQ(d->delay(), c.expected);
    }
}

// The block holds an id byte, which must be 1, then the count with its low byte first: 0x34, 0x12
// reads as 0x1234. A short block or another id yields 0, the same value as endless.
TEST(GifDecoder, LoopCountComesFromTheApplicationExtension) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> block;
        int expected;
    } cases[] = {
        {"count 2", std::vector<uint8_t>{1, 2, 0}, 2},
        {"little-endian", std::vector<uint8_t>{1, 0x34, 0x12}, 0x1234},
        {"zero is endless", std::vector<uint8_t>{1, 0, 0}, 0},
        {"too short", std::vector<uint8_t>{1}, 0},
        {"other sub-block id", std::vector<uint8_t>{2, 5, 0}, 0},
        {"no extension", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifSpec spec{2, 2, kColors, c.block, {Fill(0, 0, 2, 2, 1)}};
        auto d = DecodeAll(fixtures::WriteGif(spec));
        // A malformed loop block is ignored; it must not make the decode fail.
        EXPECT_FALSE(d->failed()) << d->error();
        EXPECT_EQ(d->loopCount(), c.expected);
    }
}

// Three layers: a red screen, a green 2 x 2 square at the top left carrying the disposal under
// test, and one blue pixel at the bottom right. The blue one stays clear of the square, so the
// corner shows purely what disposal left behind.
TEST(GifDecoder, DisposalDecidesWhatTheNextFrameDrawsOver) {
    struct Case {
        const char* name;
        int disposal;
        Rgba corner;  // where the 2 x 2 frame was, once the next frame is drawn
    } cases[] = {
        {"unspecified keeps", 0, kGreen},
        {"keep", 1, kGreen},
        {"background clears to transparent", 2, kNone},
        {"previous restores", 3, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifSpec spec{4, 4, kColors, std::nullopt,
                     {Fill(0, 0, 4, 4, 1), Fill(0, 0, 2, 2, 2, c.disposal), Fill(3, 3, 1, 1, 3)}};
        auto d = DecodeFirst(fixtures::WriteGif(spec), 2);
        // Still green in all four cases, since disposal is carried out by the next call of Next()
        // and not when the frame itself is drawn.
        EXPECT_EQ(At(*d, 0, 0), kGreen);
        EXPECT_EQ(At(*d, 2, 2), kRed);
        ASSERT_TRUE(d->Next());
        EXPECT_EQ(At(*d, 0, 0), c.corner);
        EXPECT_EQ(At(*d, 1, 1), c.corner);
        // These two touch the square from outside. They stay red because disposal is confined to
        // the rectangle of its own frame.
        EXPECT_EQ(At(*d, 2, 0), kRed);
        EXPECT_EQ(At(*d, 0, 2), kRed);
        EXPECT_EQ(At(*d, 3, 3), kBlue);
    }
}

TEST(GifDecoder, TransparentIndexAndIndicesPastTheTableDrawNothing) {
    GifSpec spec{3, 1, kColors, std::nullopt, {Fill(0, 0, 3, 1, 1), Fill(0, 0, 3, 1, 0)}};
    // One row of three pixels, with index 0 marked transparent: the first lets the red frame below
    // show, the other two draw green and blue.
    spec.images[1].indices = {0, 2, 3};
    spec.images[1].transparent = 0;
    std::vector<uint8_t> gif = fixtures::WriteGif(spec);
    {
        auto d = DecodeFirst(gif, 2);
        EXPECT_EQ(At(*d, 0, 0), kRed);  // transparent index: the frame below shows
        EXPECT_EQ(At(*d, 1, 0), kGreen);
        EXPECT_EQ(At(*d, 2, 0), kBlue);
    }
    // With a two-colour table, index 2 and 3 name no colour.
    fixtures::ShrinkGlobalTable(gif, 1);
    // A lone frame using index 3. With nothing underneath, a skipped pixel must stay fully
    // transparent and not turn black.
    GifSpec first{3, 1, kColors, std::nullopt, {Fill(0, 0, 3, 1, 3)}};
    std::vector<uint8_t> alone = fixtures::WriteGif(first);
    fixtures::ShrinkGlobalTable(alone, 1);
    {
        auto d = DecodeFirst(gif, 2);
        EXPECT_EQ(At(*d, 0, 0), kRed);
        // Red comes from the first frame, whose index 1 still exists in the shortened table.
        EXPECT_EQ(At(*d, 1, 0), kRed);
        EXPECT_EQ(At(*d, 2, 0), kRed);
        auto e = DecodeFirst(alone, 1);
        EXPECT_EQ(At(*e, 0, 0), kNone);
    }
}

// Index 1 is red in the global table and 10, 20, 30 in the local one, so the result tells which
// was used.
TEST(GifDecoder, LocalTableWinsOverTheGlobalOne) {
    GifSpec spec{1, 1, kColors, std::nullopt, {Fill(0, 0, 1, 1, 1)}};
    spec.images[0].localColors = {{9, 9, 9}, {10, 20, 30}};
    auto d = DecodeFirst(fixtures::WriteGif(spec), 1);
    EXPECT_EQ(At(*d, 0, 0), (Rgba{10, 20, 30, 255}));
}

TEST(GifDecoder, InterlacedFrameEqualsItsPlainTwin) {
    // The heights exercise interlacing's four passes, which start at rows 0, 4, 2 and 1. Height 1
    // fills only the first, 2 skips the middle two, 3 skips the second, and 5 is the smallest here
    // with a row in all four. 9 and 17 add rows 8 and 16 to the first pass.
    for (int h : {1, 2, 3, 5, 9, 17}) {
        SCOPED_TRACE("height " + std::to_string(h));
        GifImageSpec im = Fill(0, 0, 3, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3; ++x) im.indices[static_cast<size_t>(y * 3 + x)] = static_cast<uint8_t>((y + x) % 4);
        GifSpec plain{3, h, kColors, std::nullopt, {im}};
        GifSpec laced = plain;
        laced.images[0].interlace = true;
        const std::vector<uint8_t> a = fixtures::WriteGif(plain), b = fixtures::WriteGif(laced);
        // Makes sure the writer really produced two different files; otherwise the pixel
        // comparison would prove nothing.
        ASSERT_NE(a, b);
        EXPECT_EQ(DecodeFirst(a, 1)->pixels(), DecodeFirst(b, 1)->pixels());
    }
}

TEST(GifDecoder, FramesAreClippedToTheScreen) {
    // The second image is 3 x 3 at (3, 2) on a 4 x 4 screen, so only column 3 of rows 2 and 3 is
    // visible. The third sits in the far corner, where it cannot hide what the disposal cleared.
    GifSpec spec{4, 4, kColors, std::nullopt, {Fill(0, 0, 4, 4, 1), Fill(3, 2, 3, 3, 2, 2), Fill(0, 0, 1, 1, 1)}};
    auto d = DecodeFirst(fixtures::WriteGif(spec), 2);
    EXPECT_EQ(At(*d, 3, 2), kGreen);
    EXPECT_EQ(At(*d, 3, 3), kGreen);
    EXPECT_EQ(At(*d, 2, 2), kRed);
    ASSERT_TRUE(d->Next());  // the clipped part is what "background" clears
    EXPECT_EQ(At(*d, 3, 2), kNone);
    EXPECT_EQ(At(*d, 3, 3), kNone);
    // The neighbour left of the clipped area keeps its red; clearing must not reach past the
    // visible part.
    EXPECT_EQ(At(*d, 2, 3), kRed);
}

// Two kinds of refusal: kDecodeError for bytes that do not form a usable GIF, kDataSetError for
// sizes over the limits. Both are reported through error(), and the bad input makes Next() return
// false without composing a frame.
TEST(GifDecoder, RefusesWhatItCannotOrWillNotDecode) {
    GifSpec ok{2, 2, kColors, std::nullopt, {Fill(0, 0, 2, 2, 1)}};
    const std::vector<uint8_t> good = fixtures::WriteGif(ok);
    // Dropping six bytes removes the trailer and part of the image data. Dropping only the last
    // byte, as below, loses just the trailer, and that file still decodes.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 6));
    std::vector<uint8_t> noTrailer(good.begin(), good.end() - 1);
    GifSpec wide{GifDecoder::kMaxSide + 1, 1, kColors, std::nullopt, {Fill(0, 0, 1, 1, 1)}};
    // The screen is small here and only the image is oversized, so the image's own size has to be
    // checked apart from the screen's.
    GifSpec bigImage{2, 2, kColors, std::nullopt, {Fill(0, 0, GifDecoder::kMaxSide + 1, 1, 1)}};
    GifSpec noImage{2, 2, kColors, std::nullopt, {}};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;  // "" decodes
        int frames;
    } cases[] = {
        {"a whole file", good, "", 1},
        {"no trailer after the last image", noTrailer, "", 1},
        {"not a GIF", {'P', 'N', 'G', 0, 1, 2, 3}, GifDecoder::kDecodeError, 0},
        {"empty", {}, GifDecoder::kDecodeError, 0},
        {"cut inside the image", truncated, GifDecoder::kDecodeError, 0},
        {"screen too wide", fixtures::WriteGif(wide), GifDecoder::kDataSetError, 0},
        {"image too wide", fixtures::WriteGif(bigImage), GifDecoder::kDataSetError, 0},
        {"no image", fixtures::WriteGif(noImage), GifDecoder::kDecodeError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An impossible count, so the comparison below fails if DecodeAll does not write it.
        int frames = -1;
        auto d = DecodeAll(c.bytes, &frames);
        EXPECT_EQ(d->error(), c.error) << d->detail();
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(GifDecoder, ComposedPixelsAreLimited) {
    // 4096 x 1024 is 2^22 pixels: sixteen frames fill 2^26, the seventeenth is refused.
    GifSpec spec{GifDecoder::kMaxSide, 1024, kColors, std::nullopt, {}};
    // One-pixel images keep the file small. The limit is still reached, because a frame is charged
    // for the whole screen it composes and not for the image drawn.
    for (int i = 0; i < 17; ++i) spec.images.push_back(Fill(i, 0, 1, 1, 1));
    int frames = 0;
    auto d = DecodeAll(fixtures::WriteGif(spec), &frames);
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(d->error(), GifDecoder::kDataSetError);
}

// Adds nothing of its own; it gives the decode routine a component to run on.
class Host : public engine::GameBehaviour {};

class GifDecodeRoutine : public ::testing::Test {
protected:
    // The player has to exist before the body creates the host, because GameObject::Create puts
    // the object into the current player.
    GifDecodeRoutine() : player_(std::make_unique<engine::Player>(engine::PlayerConfig{})) {
        host_ = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    std::vector<uint8_t> ThreeFrames() {
        // A loop count of 3, then a red screen, a green pixel at the top left and a blue one at
        // the bottom right.
        GifSpec spec{2, 2, kColors, std::vector<uint8_t>{1, 3, 0},
                     {Fill(0, 0, 2, 2, 1), Fill(0, 0, 1, 1, 2), Fill(1, 1, 1, 1, 3)}};
        return fixtures::WriteGif(spec);
    }
    std::unique_ptr<engine::Player> player_;
    // Not owned here: the host dies with player_, or earlier when a test destroys its object.
    Host* host_;
    enginetest::LogCapture log_;
};

TEST_F(GifDecodeRoutine, HandsOverTexturesWithModesAndCallsBackOnce) {
    // The tests compare against this starting count, so textures that were already alive do not
    // matter.
    const size_t before = engine::Texture2D::CountAlive();
    int calls = 0;
    std::vector<GifDecoder::Frame> got;
    host_->StartRoutine(GifDecoder::Decode(
        ThreeFrames(), engine::FilterMode::Point, engine::TextureWrapMode::Clamp, false,
        [&](std::optional<std::vector<GifDecoder::Frame>> frames, int loops, int w, int h) {
            ++calls;
            // On failure this leaves only the lambda, not the test, but it does prevent the
            // dereference on the next line.
            ASSERT_TRUE(frames);
            got = std::move(*frames);
            EXPECT_EQ(loops, 3);
            EXPECT_EQ(w, 2);
            EXPECT_EQ(h, 2);
        },
        0));
    // One GIF frame per engine frame with no time budget.
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 3; ++i) player_->Frame(1.0 / 60);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(got.size(), 3u);
    // The callback's receiver now owns the three textures; the decoder no longer destroys them,
    // which is why the test does so at the end.
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 3);
    EXPECT_EQ(got[0].texture->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(got[0].texture->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(got[2].texture->GetPixel(1, 0), engine::Color(0, 0, 1, 1));  // bottom-right: the last frame's blue
    EXPECT_EQ(got[2].texture->GetPixel(0, 1), engine::Color(0, 1, 0, 1));  // top-left: kept from frame 2
    for (auto& f : got) engine::DestroyImmediate(f.texture.get());
}

TEST_F(GifDecodeRoutine, ADecodeStoppedHalfWayDestroysItsTextures) {
    const size_t before = engine::Texture2D::CountAlive();
    bool called = false;
    host_->StartRoutine(GifDecoder::Decode(
        ThreeFrames(), engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, false,
        [&](auto, int, int, int) { called = true; }, 0));
    // StartRoutine ran up to the first suspension, so one texture exists that nobody has been
    // handed.
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 1);
    // Destroying the host ends its routine half way. The textures decoded so far have to go with
    // it, and a later frame must not resume it or call back.
    engine::DestroyImmediate(host_->gameObject());
    EXPECT_EQ(engine::Texture2D::CountAlive(), before);
    player_->Frame(1.0 / 60);
    EXPECT_FALSE(called);
}

TEST_F(GifDecodeRoutine, AFailedDecodeLogsAndHandsOverNothing) {
    const size_t before = engine::Texture2D::CountAlive();
    std::vector<uint8_t> bytes = ThreeFrames();
    // The first two images stay whole, so the failure comes when textures have already been made.
    bytes.resize(bytes.size() - 8);  // cut inside the last image
    int calls = 0;
    host_->StartRoutine(GifDecoder::Decode(
        bytes, engine::FilterMode::Bilinear, engine::TextureWrapMode::Clamp, false,
        [&](std::optional<std::vector<GifDecoder::Frame>> frames, int, int, int) {
            ++calls;
            // Failure is told by an empty optional, delivered once; the two good frames are not
            // handed over.
            EXPECT_FALSE(frames);
        }));
    for (int i = 0; i < 3; ++i) player_->Frame(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log_.Contains(GifDecoder::kDecodeError));
    // Back to the starting count: the textures of the frames that did decode were destroyed.
    EXPECT_EQ(engine::Texture2D::CountAlive(), before);
}

}  // namespace
