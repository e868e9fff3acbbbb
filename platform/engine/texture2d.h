#pragma once
// An RGBA32 texture kept in memory (pixels are 4 bytes: r, g, b, a). Row 0 is
// the bottom row, as in screen coordinates; PNG files store the top row first,
// so encoding and decoding flip the rows.
//
// Textures are owned by the engine: make them with Create and let go with
// Destroy / DestroyImmediate; callers hold Ref<Texture2D>. A destroyed
// texture reads as 0 x 0, and pixel access, encoding and loading on it throw
// base::NullReferenceException.
//
// ReadPixels copies from the screen image the current player keeps
// (screen_image.h); Apply only counts its calls, there being no GPU copy.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

// A colour of four 8-bit channels.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Channels clamped to 0..1 and rounded to the nearest of 256 steps (NaN -> 0).
    static Color32 From(Color c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;
};

// Storage is always four bytes a pixel; the format decides what a pixel can
// hold: RGB24 keeps alpha at 1 (every write sets it opaque).
enum class TextureFormat : int { RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };
enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
// How reads outside the texture fold back in.
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture2D : public Object {
public:
    // All pixels transparent black. Throws base::ArgumentException when a
    // side is <= 0 or the pixel data would not fit 2^31-1 bytes.
    static Texture2D* Create(int width, int height);
    // As above; mipChain only records the flag (a new texture has one).
    static Texture2D* Create(int width, int height, bool mipChain);
    // Textures made and not yet destroyed.
    static size_t CountAlive();
    static Texture2D* Create(int width, int height, TextureFormat format, bool mipChain);

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, bottom row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    TextureFormat format() const { return format_; }
    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode m) { filterMode_ = m; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode m) { wrapMode_ = m; }

    // Components 0..1. Outside the texture the coordinates fold back in by
    // wrapMode (clamp to the edge, repeat, mirror).
    Color GetPixel(int x, int y) const;
    // Texture coordinates 0..1 (pixel centres at (i + 0.5) / width); Point
    // filtering takes the nearest pixel, the others blend the four around.
    Color GetPixelBilinear(float u, float v) const;
    // Components are clamped to 0..1 and rounded to the nearest of 256 steps
    // (NaN -> 0). Throws base::ArgumentOutOfRangeException outside the texture.
    void SetPixel(int x, int y, Color color);

    // Every pixel, bottom row first; SetPixels takes exactly width * height
    // colours (else base::ArgumentException, the texture left as it was).
    std::vector<Color> GetPixels() const;
    void SetPixels(std::span<const Color> colors);
    // A block of blockWidth x blockHeight from (x, y), rows bottom first. The
    // block must lie inside the texture to be read (else
    // base::ArgumentException); a block written is clipped to the texture.
    // `colors` must hold blockWidth * blockHeight entries.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);

    // New size (and format), every pixel transparent black. Bad sizes throw
    // base::ArgumentException and leave the texture as it was.
    void Reinitialize(int width, int height);
    void Reinitialize(int width, int height, TextureFormat format, bool mipChain);

    // Every pixel, bottom row first. SetPixels32 takes exactly width * height
    // colours (else base::ArgumentException, the texture left as it was).
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> colors);

    bool mipChain() const { return mipChain_; }
    // Counts the calls: tests see how often a texture was handed on.
    void Apply() { CheckAlive(); ++applyCount_; }
    int applyCount() const { return applyCount_; }

    // Copies the pixels of `source` on the active render texture, or without
    // one on the screen (whole pixels, cut toward zero) to
    // (destX, destY) and up. Parts of the source off the screen, and parts
    // that would land outside this texture, are skipped: those texture pixels
    // keep what they held. Needs a current player.
    void ReadPixels(Rect source, int destX, int destY);

    // The whole texture at once: width * height * 4 bytes, bottom row first.
    // base::ArgumentException for any other length.
    void LoadRawTextureData(std::span<const uint8_t> rgba);

    std::vector<uint8_t> EncodeToPNG() const;
    // Quality 1..100 (clamped); alpha is dropped.
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    // Replaces size and pixels with the decoded image (PNG or JPG). False for
    // data that is neither readable (or too large); the texture is left as it was.
    bool LoadImage(std::span<const uint8_t> png);

protected:
    void OnObjectDestroyed() override;

private:
    Texture2D(int width, int height);
    void CheckAlive() const;
    size_t Offset(int x, int y) const;

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    bool mipChain_ = true;
    int applyCount_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    // RGB24 keeps every alpha at 255.
    void Opaque();
    size_t WrappedOffset(int x, int y) const;
};

}  // namespace engine
