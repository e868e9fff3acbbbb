/*
 * Keeps textures in memory as rows of 8-bit RGBA, bottom row first, and offers pixel access, block
 * copies and PNG or JPG conversion. Create checks the size, drops destroyed textures and stores
 * the new one in a static list that owns it, handing out a raw pointer. Pixel methods turn
 * coordinates into byte offsets through Offset, which throws outside the texture, or
 * WrappedOffset, which folds them by the wrap mode. RGB24 textures also store four bytes a pixel,
 * so bulk writers end with Opaque to force alpha to 255.
 */
#include "platform/engine/texture2d.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/base/errors.h"
#include "platform/engine/player.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen_image.h"
#include "platform/engine/texture_jpeg.h"

namespace engine {

namespace {

// Live textures; destroyed ones are dropped on the next Create, never from
// inside the destroy call.
std::vector<std::unique_ptr<Texture2D>>& Textures() {
    static std::vector<std::unique_ptr<Texture2D>> v;
    return v;
}

// Erasing the unique_ptr is what deletes the object, so a raw pointer to a destroyed texture must
// not be used after the next Create.
void Purge() {
    auto& t = Textures();
    t.erase(std::remove_if(t.begin(), t.end(), [](const auto& p) { return !p->IsAlive(); }), t.end());
}

// Caps the RGBA buffer at the largest 32-bit signed byte count, which also keeps the row stride of
// width * 4 within an int. A square of 23170 by 23170 still fits, at 2147395600 bytes.
bool SizeFits(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w * h * 4 <= std::numeric_limits<int32_t>::max();
}

// libpng sizes its buffers from the lengths the file claims before it has
// read the bytes behind them: a few dozen bytes can claim a 2 GB text chunk,
// or a header whose pixels need gigabytes that the image data could never
// fill. So the chunk lengths must lie inside the bytes given, and the image
// data must be able to inflate to the pixels the header declares; anything
// else could only fail later, after the allocation.
bool ClaimsFitBytes(std::span<const uint8_t> png) {
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kChunkOverhead = 12;  // length, type, CRC
    // Deflate writes at least one byte for every 1,032 that it inflates to.
    constexpr uint64_t kMaxInflateRatio = 1032;
    // PNG stores its integers with the high byte first. The caller makes sure that four bytes
    // exist at `at`.
    auto be32 = [&](size_t at) {
        return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
    };
    size_t at = kSignatureSize;
    uint64_t imageData = 0;
    uint64_t pixelBytes = 0;  // at least, whatever the filtering and interlacing
    bool header = false;
    // At least one empty chunk must still fit, so the length and type can be read. Input too short
    // for that skips the loop and passes; libpng is left to refuse it.
    while (at <= png.size() && png.size() - at >= kChunkOverhead) {
        const uint64_t length = be32(at);
        // Compared by subtraction, which the loop condition keeps from going below zero; adding
        // the claimed length to `at` first would need an overflow check of its own.
        if (length > png.size() - at - kChunkOverhead) return false;
        const uint8_t* type = png.data() + at + 4;
        const uint8_t* data = type + 4;
        // Only the first header counts, and it needs its 13 bytes, because the bit depth and
        // colour type are read from data[8] and data[9].
        if (!header && std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            header = true;
            const uint64_t pixels = uint64_t{be32(at + 8)} * be32(at + 12);
            static constexpr uint8_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
            const uint64_t bits = uint64_t{data[8]} * (data[9] < std::size(kChannels) ? kChannels[data[9]] : 4);
            // A zero bit count skips the division and leaves pixelBytes 0. A product too large for
            // 64 bits becomes the maximum, so it cannot wrap round to a small number and pass.
            pixelBytes = bits && pixels > UINT64_MAX / bits ? UINT64_MAX : pixels * bits / 8;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Image data may be split over several chunks, so the lengths add up.
            imageData += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += kChunkOverhead + length;
    }
    // The + 1 allows for the rounding down of the division. An 8-bit RGBA image of 1000 by 1000
    // needs 4000000 bytes; divided by 1032 that is 3875, so at least 3874 bytes of image data must
    // be present.
    return pixelBytes / kMaxInflateRatio <= imageData + 1;
}

void CheckSize(int w, int h) {
    if (!SizeFits(w, h))
        throw base::ArgumentException("Invalid texture size: " + std::to_string(w) + "x" + std::to_string(h));
}

// Rounds to the nearest step: 0.5 becomes 127.5 and then 128. Values outside 0..1 are clamped.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Whole pixels of a float coordinate, cut toward zero; NaN is 0 and the
// result stays far from int overflow.
int PixelOf(float v) {
    constexpr float kLimit = 1 << 30;
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

Color32 Color32::From(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Texture2D* Texture2D::Create(int width, int height, bool mipChain) {
    Texture2D* t = Create(width, height);
    t->mipChain_ = mipChain;
    return t;
}

// The buffer starts as zeros, alpha included, so an RGB24 texture needs Opaque once its format is
// known.
Texture2D* Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    Texture2D* t = Create(width, height, mipChain);
    t->format_ = format;
    t->Opaque();
    return t;
}

// The other overloads end up here, so the size check and the purge happen once for each new
// texture. The list owns the result; the caller must not delete it.
Texture2D* Texture2D::Create(int width, int height) {
    CheckSize(width, height);
    Purge();
    auto& all = Textures();
    all.push_back(std::unique_ptr<Texture2D>(new Texture2D(width, height)));
    return all.back().get();
}

Texture2D::Texture2D(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

// Frees the pixels at once but leaves the object in the list until the next Create, since deleting
// it here would pull it away from under the running destroy call.
void Texture2D::OnObjectDestroyed() {
    MarkDestroyed();
    width_ = height_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void Texture2D::CheckAlive() const {
    if (!IsAlive())
        throw base::NullReferenceException("The Texture2D " + (name().empty() ? std::string() : "'" + name() + "' ") +
                                           "has been destroyed.");
}

// Gives the index of the red byte; green, blue and alpha follow. In a texture 4 wide, pixel (1, 2)
// is at (2 * 4 + 1) * 4 = 36.
size_t Texture2D::Offset(int x, int y) const {
    CheckAlive();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw base::ArgumentOutOfRangeException("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                                ") is outside the texture");
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
}

namespace {
// Folds a coordinate into 0..n-1 (n > 0), in 64 bits so no int overflows.
int Wrap(int64_t c, int64_t n, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp:
            return static_cast<int>(std::clamp<int64_t>(c, 0, n - 1));
        case TextureWrapMode::Mirror: {
            const int64_t period = 2 * n;
            // C++ remainders take the sign of the dividend, so the period is added and the
            // remainder taken again. With n = 4, c = -1 gives m = 7 and folds to 0, while c = 4
            // gives m = 4 and folds to 3, so the edge pixel appears twice in a row.
            int64_t m = ((c % period) + period) % period;
            return static_cast<int>(m < n ? m : period - 1 - m);
        }
        case TextureWrapMode::Repeat:
        default:
            // With n = 4, c = -1 gives 3 and c = 4 gives 0.
            return static_cast<int>(((c % n) + n) % n);
    }
}

Color ToColor(const uint8_t* p) { return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}; }

// Floor of a float coordinate as a 64-bit integer, NaN as 0, far from overflow.
int64_t FloorOf(float v) {
    // The limit leaves room for the neighbour at + 1 that bilinear sampling reads, after the cast
    // back to int.
    constexpr float kLimit = 1 << 30;
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::floor(std::clamp(v, -kLimit, kLimit)));
}
}  // namespace

size_t Texture2D::WrappedOffset(int x, int y) const {
    CheckAlive();
    const int wx = Wrap(x, width_, wrapMode_), wy = Wrap(y, height_, wrapMode_);
    return (static_cast<size_t>(wy) * static_cast<size_t>(width_) + static_cast<size_t>(wx)) * 4;
}

Color Texture2D::GetPixel(int x, int y) const { return ToColor(pixels_.data() + WrappedOffset(x, y)); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
    CheckAlive();
    // Pixel centres lie at half positions, hence the - 0.5. In a texture 4 wide, u = 0.5 gives fx
    // = 1.5: halfway between pixels 1 and 2.
    const float fx = u * static_cast<float>(width_) - 0.5f, fy = v * static_cast<float>(height_) - 0.5f;
    if (filterMode_ == FilterMode::Point) {
        // Adding the half back selects the pixel that contains the point: u = 0.5 in a width of 4
        // reads pixel 2.
        const int64_t x = FloorOf(fx + 0.5f), y = FloorOf(fy + 0.5f);
        return ToColor(pixels_.data() + WrappedOffset(static_cast<int>(x), static_cast<int>(y)));
    }
    const int64_t x0 = FloorOf(fx), y0 = FloorOf(fy);
    // Far outside (or NaN) the weights would leave 0..1; any sample there is an edge pixel anyway.
    const auto weight = [](float t) { return t == t ? Mathf::Clamp01(t) : 0.0f; };
    const float tx = weight(fx - static_cast<float>(x0)), ty = weight(fy - static_cast<float>(y0));
    const auto at = [&](int64_t x, int64_t y) {
        return ToColor(pixels_.data() + WrappedOffset(static_cast<int>(x), static_cast<int>(y)));
    };
    // Blends along x in the two rows first, then between the rows along y. Neighbours beyond an
    // edge go through the wrap mode, so Repeat blends the last column with the first.
    const Color bottom = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const Color top = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return bottom * (1 - ty) + top * ty;
}

std::vector<Color> Texture2D::GetPixels() const {
    CheckAlive();
    std::vector<Color> out(pixels_.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = ToColor(pixels_.data() + i * 4);
    return out;
}

// Demands exactly one colour for each pixel, then writes through the block overload.
void Texture2D::SetPixels(std::span<const Color> colors) {
    CheckAlive();
    if (colors.size() != pixels_.size() / 4)
        throw base::ArgumentException("SetPixels needs " + std::to_string(pixels_.size() / 4) + " colours, got " +
                                      std::to_string(colors.size()));
    SetPixels(0, 0, width_, height_, colors);
}

// Unlike the block form of SetPixels, which clips, this throws when the rectangle leaves the
// texture. A block of zero width or height inside the bounds gives an empty list.
std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    CheckAlive();
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || int64_t{x} + blockWidth > width_ ||
        int64_t{y} + blockHeight > height_)
        throw base::ArgumentException("Texture rectangle is out of bounds (" + std::to_string(x) + " + " +
                                      std::to_string(blockWidth) + " > " + std::to_string(width_) + " or " +
                                      std::to_string(y) + " + " + std::to_string(blockHeight) + " > " +
                                      std::to_string(height_) + ")");
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight));
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) out.push_back(ToColor(pixels_.data() + Offset(x + i, y + j)));
    return out;
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    CheckAlive();
    if (blockWidth < 0 || blockHeight < 0 ||
        colors.size() != static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight))
        throw base::ArgumentException("SetPixels needs " + std::to_string(int64_t{blockWidth} * blockHeight) +
                                      " colours for a " + std::to_string(blockWidth) + " x " +
                                      std::to_string(blockHeight) + " block, got " + std::to_string(colors.size()));
    // Only the part of the block inside the texture is written.
    const int64_t i0 = std::max<int64_t>(0, -int64_t{x}), j0 = std::max<int64_t>(0, -int64_t{y});
    // Together with i0 this clips the columns. For x = -2, a block 5 wide and a texture 10 wide, i
    // runs from 2 to 4 and fills columns 0 to 2. The colours are still indexed by the full block
    // width, so clipping does not shift the rows.
    const int64_t i1 = std::min<int64_t>(blockWidth, int64_t{width_} - x);
    const int64_t j1 = std::min<int64_t>(blockHeight, int64_t{height_} - y);
    for (int64_t j = j0; j < j1; ++j)
        for (int64_t i = i0; i < i1; ++i)
            SetPixel(static_cast<int>(x + i), static_cast<int>(y + j),
                     colors[static_cast<size_t>(j * blockWidth + i)]);
}

void Texture2D::Reinitialize(int width, int height) { Reinitialize(width, height, format_, mipChain_); }

// Drops the old picture: the pixels start again at zero, with alpha 255 for RGB24. The format must
// be set before Opaque, which looks at it.
void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    CheckAlive();
    CheckSize(width, height);
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    width_ = width;
    height_ = height;
    format_ = format;
    mipChain_ = mipChain;
    Opaque();
}

// Does nothing for other formats. Starts at byte 3, the alpha of the first pixel, and steps one
// pixel at a time.
void Texture2D::Opaque() {
    if (format_ != TextureFormat::RGB24) return;
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

// Offset throws before anything is written. Alpha is settled here for the one pixel, which spares
// a pass of Opaque over the whole buffer.
void Texture2D::SetPixel(int x, int y, Color c) {
    uint8_t* p = pixels_.data() + Offset(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = format_ == TextureFormat::RGB24 ? 255 : ToByte(c.a);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    CheckAlive();
    std::vector<Color32> out(pixels_.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {pixels_[i * 4], pixels_[i * 4 + 1], pixels_[i * 4 + 2], pixels_[i * 4 + 3]};
    return out;
}

// Bytes are stored unchanged, without the float rounding of SetPixels; for RGB24 the given alpha
// is then replaced by 255.
void Texture2D::SetPixels32(std::span<const Color32> colors) {
    CheckAlive();
    if (colors.size() != pixels_.size() / 4)
        throw base::ArgumentException("SetPixels32 needs " + std::to_string(pixels_.size() / 4) + " colours, got " +
                                      std::to_string(colors.size()));
    for (size_t i = 0; i < colors.size(); ++i) {
        pixels_[i * 4] = colors[i].r;
        pixels_[i * 4 + 1] = colors[i].g;
        pixels_[i * 4 + 2] = colors[i].b;
        pixels_[i * 4 + 3] = colors[i].a;
    }
    Opaque();
}

// Copies a rectangle without scaling and silently skips pixels that lie outside the source or this
// texture; their old contents remain.
void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    CheckAlive();
    // The active render texture, else the screen.
    RenderTexture* rt = RenderTexture::active();
    const ScreenImage& screen = Player::Current().ReadScreenImage();
    const int64_t srcW = rt ? rt->width() : screen.width(), srcH = rt ? rt->height() : screen.height();
    const std::vector<Color32>* rtPixels = rt ? &rt->pixels() : nullptr;
    auto pixelAt = [&](int x, int y) {
        return rtPixels ? (*rtPixels)[static_cast<size_t>(y) * static_cast<size_t>(srcW) + static_cast<size_t>(x)]
                        : screen.GetPixel(x, y);
    };
    // Fractions are cut toward zero, so a source x of -2.7 starts at -2.
    const int64_t sx = PixelOf(source.x), sy = PixelOf(source.y);
    const int64_t sw = PixelOf(source.width), sh = PixelOf(source.height);
    // Source pixel (sx + i, sy + j) goes to (destX + i, destY + j); both must exist.
    const int64_t i0 = std::max({int64_t{0}, -sx, -int64_t{destX}});
    const int64_t j0 = std::max({int64_t{0}, -sy, -int64_t{destY}});
    // The end is the nearest of three limits: the rectangle, the source edge and the texture edge.
    // For source x 90, width 20, a screen 100 wide and a texture 64 wide written from 0, that is
    // min(20, 10, 64) = 10 columns.
    const int64_t i1 = std::min({sw, srcW - sx, width_ - int64_t{destX}});
    const int64_t j1 = std::min({sh, srcH - sy, height_ - int64_t{destY}});
    for (int64_t j = j0; j < j1; ++j) {
        for (int64_t i = i0; i < i1; ++i) {
            const Color32 c = pixelAt(static_cast<int>(sx + i), static_cast<int>(sy + j));
            uint8_t* p = pixels_.data() + Offset(static_cast<int>(destX + i), static_cast<int>(destY + j));
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Opaque();
}

// Destroyed textures may still be in the list before the next purge, so its size alone would count
// too many.
size_t Texture2D::CountAlive() {
    const auto& t = Textures();
    return static_cast<size_t>(std::count_if(t.begin(), t.end(), [](const auto& p) { return p->IsAlive(); }));
}

// Expects four bytes a pixel, bottom row first, even for RGB24, whose alpha bytes are overwritten
// afterwards.
void Texture2D::LoadRawTextureData(std::span<const uint8_t> rgba) {
    CheckAlive();
    if (rgba.size() != pixels_.size())
        throw base::ArgumentException("LoadRawTextureData: " + std::to_string(rgba.size()) + " bytes for a " +
                                      std::to_string(width_) + "x" + std::to_string(height_) + " texture");
    std::copy(rgba.begin(), rgba.end(), pixels_.begin());
    Opaque();
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    CheckAlive();
    png_image image;
    // libpng requires the control structure to be zeroed before its version and fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride makes the writer start at the last row (our top row).
    const png_int_32 stride = -static_cast<png_int_32>(width_ * 4);
    // The first call has no buffer and only reports the size needed; the second writes into a
    // buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), stride, nullptr))
        throw base::InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), stride, nullptr))
        throw base::InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
    // The second call sets `size` to the bytes really written, so the vector is cut to match.
    out.resize(size);
    return out;
}

// An empty result from the encoder is its sign of failure and becomes an exception here.
std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    CheckAlive();
    std::vector<uint8_t> out = jpeg::Encode(pixels_, width_, height_, quality);
    if (out.empty()) throw base::InvalidOperationException("JPG encoding failed");
    return out;
}

// Takes PNG or JPEG, chosen by the content. Undecodable data returns false and leaves the size and
// pixels as they were, because decoding goes into a separate buffer first. On success the texture
// takes the image's size but keeps its own format, so an RGB24 texture loses the image's alpha.
bool Texture2D::LoadImage(std::span<const uint8_t> png) {
    CheckAlive();
    if (jpeg::LooksLikeJpeg(png)) {
        auto decoded = jpeg::Decode(png, std::numeric_limits<int32_t>::max());
        if (!decoded) return false;
        width_ = decoded->width;
        height_ = decoded->height;
        pixels_ = std::move(decoded->rgba);
        Opaque();
        return true;
    }
    // Must come before libpng sees the data, since the check exists to stop large allocations
    // based on false lengths.
    if (png.empty() || !ClaimsFitBytes(png)) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // Asks libpng to convert whatever the file holds to 8-bit RGBA, the layout of pixels_.
    image.format = PNG_FORMAT_RGBA;
    // The header has been read but no pixels yet, so an image that is too large is refused before
    // its buffer is allocated. The read state must be freed on this early exit.
    if (!SizeFits(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The negative stride puts the file's top row last in the buffer, mirroring EncodeToPNG, so a
    // round trip keeps the picture upright.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -static_cast<png_int_32>(w * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(pixels);
    Opaque();
    return true;
}

}  // namespace engine
