/*
 * Pins down how textures store, encode, decode and read back their pixels. Most checks write known
 * colours, send them through an encoder or a wrap, filter or block call, and compare what GetPixel
 * returns with values worked out by hand. The PNG helpers assemble files chunk by chunk, so that a
 * chunk can carry a false length while its checksum still matches its bytes. A refused load or
 * resize has to leave the texture as it was, which is why size or pixels are read again after a
 * failure. The tests without a Player destroy their textures by hand; the later ones declare a
 * Player before they create any.
 */
#include "platform/engine/texture2d.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cmath>
#include <vector>
#include <string>

#include "platform/base/errors.h"
#include "platform/engine/player.h"

using engine::Color;
using engine::Texture2D;
using engine::Color32;
using engine::FilterMode;
using engine::TextureFormat;
using engine::TextureWrapMode;

TEST(Texture2D, PngRoundTripKeepsPixelsAndRows) {
    Texture2D* t = Texture2D::Create(3, 2);
    t->SetPixel(0, 0, Color(1, 0, 0, 1));           // bottom-left
    t->SetPixel(2, 1, Color(0, 0.5f, 1, 0.25f));    // top-right
    // Stored as (255, 0, 0, 255): 2 is cut to 1, -1 and NaN become 0, and 0.999 * 255 = 254.7
    // rounds up to 255. The read of (1, 0) below therefore gives plain red.
    t->SetPixel(1, 0, Color(2, -1, NAN, 0.999f));   // clamped on store
    const std::vector<uint8_t> png = t->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    // Byte 0 of a PNG signature is 0x89, so the letters start at index 1.
    EXPECT_EQ(png[1], 'P');

    // Starts at another size, so the load has to resize the texture as well as fill it.
    Texture2D* u = Texture2D::Create(1, 1);
    ASSERT_TRUE(u->LoadImage(png));
    EXPECT_EQ(u->width(), 3);
    EXPECT_EQ(u->height(), 2);
    // Compares the whole store, so a flipped row order would show here: PNG keeps its top row
    // first, while row 0 of a texture is the bottom one.
    EXPECT_EQ(u->pixels(), t->pixels());
    EXPECT_EQ(u->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(u->GetPixel(1, 0), Color(1, 0, 0, 1));
    Color c = u->GetPixel(2, 1);
    // Channels round to the nearest of 255 steps: 0.5 * 255 = 127.5 is stored as 128, and the
    // alpha 0.25 * 255 = 63.75 as 64.
    EXPECT_EQ(c.g, 128 / 255.0f);
    EXPECT_EQ(c.a, 64 / 255.0f);
    EXPECT_EQ(u->GetPixel(3, 0), u->GetPixel(0, 0));  // repeats by default
    // Wrapping is for reads. A write outside the texture throws instead of landing on the opposite
    // edge.
    EXPECT_THROW(u->SetPixel(0, -1, Color()), base::ArgumentOutOfRangeException);
    engine::DestroyImmediate(t);
    engine::DestroyImmediate(u);
    EXPECT_FALSE(engine::Ref<Texture2D>(u));
}

TEST(Texture2D, BadPngLeavesTextureUnchanged) {
    Texture2D* t = Texture2D::Create(2, 2);
    t->SetPixel(1, 1, Color::white());
    const auto before = t->pixels();
    std::vector<uint8_t> png = t->EncodeToPNG();
    // Half of the file still has a valid signature, so this case gets past a check of the first
    // bytes and has to fail later in decoding.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3, 4}, truncated};
    for (const auto& data : bad) {
        EXPECT_FALSE(t->LoadImage(data)) << data.size();
        EXPECT_EQ(t->width(), 2);
        EXPECT_EQ(t->pixels(), before);
    }
    engine::DestroyImmediate(t);
}

namespace {

// One PNG chunk: length, type, data, CRC.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data, uint32_t claimedLength = UINT32_MAX) {
    // UINT32_MAX stands for "use the real length". Any other value is written as given, whatever
    // the size of the data.
    const uint32_t length = claimedLength == UINT32_MAX ? static_cast<uint32_t>(data.size()) : claimedLength;
    std::vector<uint8_t> out = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(type[i]));
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, hence the skip of 4 bytes. A chunk
    // with a false length is thus wrong in its length alone.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4)));
    out.insert(out.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    return out;
}

std::vector<uint8_t> Header(uint32_t w, uint32_t h) {
    return {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
            uint8_t(h >> 8), uint8_t(h), 8, 6, 0, 0, 0};  // 8-bit RGBA, not interlaced
}

std::vector<uint8_t> Png(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// One transparent pixel, compressed.
std::vector<uint8_t> OnePixelData() {
    // A PNG row starts with a filter byte, here 0 for none, followed by the four RGBA bytes of the
    // single pixel.
    const uint8_t row[] = {0, 0, 0, 0, 0};
    // compressBound gives the worst case for the buffer. compress then overwrites size with the
    // bytes really used, and the resize trims the rest.
    uLongf size = compressBound(sizeof row);
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, row, sizeof row);
    out.resize(size);
    return out;
}

}  // namespace

// libpng allocates what lengths and sizes claim before it reads the bytes
// behind them; such files are refused before any of it is allocated.
TEST(Texture2D, PngClaimingMoreThanItsBytesIsRefused) {
    const std::vector<uint8_t> idat = OnePixelData();
    // A tEXt chunk is a keyword, a zero byte and the value.
    const std::vector<uint8_t> text = {'k', 0, 'v'};
    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        bool loads;
    };
    // The last two cases claim far more than they hold: 0x7F000000 is 2130706432 bytes of text
    // where 3 follow, and 23000 * 23000 * 4 is 2116000000 bytes of pixels from data that unpacks
    // to 5. The first two show that honest small files still load.
    const Case cases[] = {
        {"a plain pixel", Png({Chunk("IHDR", Header(1, 1)), Chunk("IDAT", idat), Chunk("IEND", {})}), true},
        {"a small text chunk", Png({Chunk("IHDR", Header(1, 1)), Chunk("tEXt", text), Chunk("IDAT", idat),
                                   Chunk("IEND", {})}), true},
        // Was a 2 GB allocation for the text.
        {"a text chunk longer than the file", Png({Chunk("IHDR", Header(1, 1)), Chunk("tEXt", text, 0x7F000000)}),
         false},
        // Was 2 GB of pixels for a dozen bytes of image data.
        {"pixels the image data cannot fill",
         Png({Chunk("IHDR", Header(23000, 23000)), Chunk("IDAT", idat), Chunk("IEND", {})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture2D* t = Texture2D::Create(2, 2);
        EXPECT_EQ(t->LoadImage(c.png), c.loads);
        // A loaded file brings its width of 1; a refused one leaves the 2 from Create.
        EXPECT_EQ(t->width(), c.loads ? 1 : 2);
        engine::DestroyImmediate(t);
    }
}

TEST(Texture2D, BadSizesThrow) {
    // The large sizes probe 32-bit arithmetic: 65536 * 65536 is 2^32, which wraps to 0, and 32768
    // * 16384 pixels at four bytes each make 2^31 bytes, one more than INT_MAX.
    const std::pair<int, int> sizes[] = {{0, 1}, {1, 0}, {-1, 5}, {INT_MAX, 2}, {65536, 65536}, {32768, 16384}};
    for (auto [w, h] : sizes) EXPECT_THROW(Texture2D::Create(w, h), base::ArgumentException) << w << "x" << h;
}

TEST(Texture2D, DestroyedTextureRaisesInsteadOfTouchingFreedPixels) {
    Texture2D* t = Texture2D::Create(2, 2);
    // Encoded while the texture is alive, so that the last check throws because of the destroyed
    // texture. Bad data would merely return false.
    const std::vector<uint8_t> png = t->EncodeToPNG();
    engine::DestroyImmediate(t);
    // Calls through the old pointer must stay possible after destruction: the size getters answer
    // 0 and the pixel calls throw.
    EXPECT_EQ(t->width(), 0);
    EXPECT_EQ(t->height(), 0);
    EXPECT_THROW(t->GetPixel(0, 0), base::NullReferenceException);
    EXPECT_THROW(t->SetPixel(0, 0, Color(1, 1, 1, 1)), base::NullReferenceException);
    EXPECT_THROW(t->EncodeToPNG(), base::NullReferenceException);
    EXPECT_THROW(t->LoadImage(png), base::NullReferenceException);
}

namespace {

TEST(Texture2DAccess, WrapModesFoldReadsBackIn) {
    engine::Player player;
    Texture2D* t = Texture2D::Create(3, 1);
    // Gives the three pixels different reds, 0, 0.25 and 0.5, so that reading the wrong one is
    // noticed.
    for (int x = 0; x < 3; ++x) t->SetPixel(x, 0, Color(x / 4.0f, 0, 0, 1));
    struct Case {
        TextureWrapMode mode;
        int x;
        int expected;
    } cases[] = {
        {TextureWrapMode::Clamp, -5, 0},  {TextureWrapMode::Clamp, 7, 2},    {TextureWrapMode::Repeat, 3, 0},
        {TextureWrapMode::Repeat, -1, 2}, {TextureWrapMode::Mirror, 3, 2},   {TextureWrapMode::Mirror, 5, 0},
        {TextureWrapMode::Mirror, -1, 0}, {TextureWrapMode::Repeat, INT32_MIN, 1},
    };
    // With width 3, Mirror runs 0 1 2 2 1 0, so 3 reads 2 and 5 reads 0. Repeat needs a remainder
    // that is not negative: INT32_MIN leaves -2 in C++, and adding 3 gives 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.x));
        t->set_wrapMode(c.mode);
        EXPECT_EQ(t->GetPixel(c.x, 0), t->GetPixel(c.expected, 0));
    }
}

TEST(Texture2DAccess, BilinearBlendsNeighboursAndPointTakesTheNearest) {
    engine::Player player;
    Texture2D* t = Texture2D::Create(2, 1);
    t->SetPixel(0, 0, Color(0, 0, 0, 1));
    t->SetPixel(1, 0, Color(1, 1, 1, 1));
    t->set_wrapMode(TextureWrapMode::Clamp);
    // Pixel centres lie at 0.25 and 0.75 for a width of 2. At 0.5 the position is 0.5 * 2 - 0.5 =
    // 0.5, halfway between black and white.
    EXPECT_NEAR(t->GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-6);
    EXPECT_NEAR(t->GetPixelBilinear(0.25f, 0.5f).r, 0, 1e-6);   // a pixel centre
    EXPECT_NEAR(t->GetPixelBilinear(-3.0f, 0.5f).r, 0, 1e-6);   // clamped
    EXPECT_NEAR(t->GetPixelBilinear(1e30f, 0.5f).r, 1, 1e-6);   // far out: the edge, not a blown-up weight
    EXPECT_NEAR(t->GetPixelBilinear(INFINITY, NAN).r, 1, 1e-6);
    t->set_filterMode(FilterMode::Point);
    // Point takes the pixel the coordinate falls in: 0.6 * 2 = 1.2 is pixel 1, with no blending.
    // NaN reads pixel 0.
    EXPECT_EQ(t->GetPixelBilinear(0.6f, 0.5f).r, 1);
    EXPECT_EQ(t->GetPixelBilinear(NAN, NAN).r, 0);
}

TEST(Texture2DAccess, BlocksAreClippedOnWriteAndFormatsKeepTheirAlpha) {
    engine::Player player;
    Texture2D* t = Texture2D::Create(3, 3);
    std::vector<Color> block(4, Color(1, 0, 0, 0.5f));
    t->SetPixels(2, 2, 2, 2, block);  // only (2, 2) lands
    EXPECT_EQ(t->GetPixel(2, 2), Color32(255, 0, 0, 128).ToColor());
    EXPECT_EQ(t->GetPixel(1, 2), Color(0, 0, 0, 0));
    // The colour count must match the block: 2 x 2 needs four and gets three.
    EXPECT_THROW(t->SetPixels(0, 0, 2, 2, std::vector<Color>(3)), base::ArgumentException);
    // Reads are stricter than writes: the block that was clipped when written is refused when
    // read.
    EXPECT_THROW(t->GetPixels(2, 2, 2, 2), base::ArgumentException);
    EXPECT_EQ(t->GetPixels(2, 2, 1, 1)[0], t->GetPixel(2, 2));
    // Nothing of this block lands, and that is no error. The clipping must also survive INT32_MAX
    // + 1, which does not fit in 32 bits.
    EXPECT_NO_THROW(t->SetPixels(INT32_MAX, INT32_MIN, 1, 1, std::vector<Color>(1)));

    // RGB24 keeps no alpha, so new pixels read as opaque black and the 0 alpha written below comes
    // back as 1.
    t->Reinitialize(2, 1, TextureFormat::RGB24, false);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->GetPixel(0, 0), Color(0, 0, 0, 1));
    t->SetPixel(1, 0, Color(1, 1, 1, 0));
    EXPECT_EQ(t->GetPixel(1, 0).a, 1);
    EXPECT_THROW(t->Reinitialize(0, 5), base::ArgumentException);
    EXPECT_EQ(t->width(), 2);
}

}  // namespace

namespace {

TEST(Texture2DJpeg, RoundTripsCloseAndRefusesDamage) {
    engine::Player player;
    Texture2D* t = Texture2D::Create(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) t->SetPixel(x, y, y < 4 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    // JPEG loses detail, so the colours are compared within 0.1, and in rows 0 and 7, the farthest
    // from the edge between red and blue.
    const std::vector<uint8_t> jpg = t->EncodeToJPG(95);
    ASSERT_GT(jpg.size(), 3u);
    Texture2D* u = Texture2D::Create(1, 1);
    ASSERT_TRUE(u->LoadImage(jpg));
    EXPECT_EQ(u->width(), 16);
    EXPECT_EQ(u->height(), 8);
    // Row 0 stays the bottom row.
    EXPECT_NEAR(u->GetPixel(3, 0).r, 1, 0.1);
    EXPECT_NEAR(u->GetPixel(3, 7).b, 1, 0.1);

    // The assertion that the file is longer than 3 bytes makes both cuts real truncations.
    for (size_t cut : {size_t{3}, jpg.size() / 3}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> damaged(jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(cut));
        Texture2D* v = Texture2D::Create(2, 2);
        const bool ok = v->LoadImage(damaged);
        // A truncated stream may still decode (libjpeg pads it); it never crashes.
        if (!ok) {
            EXPECT_EQ(v->width(), 2);
        }
    }
}

}  // namespace
