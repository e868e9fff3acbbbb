#pragma once
// An RGBA32 texture kept in memory (pixels are 4 bytes: r, g, b, a). Row 0 is
// the bottom row, as in screen coordinates; PNG files store the top row first,
// so encoding and decoding flip the rows.
//
// Textures are owned by the engine: make them with Create and let go with
// Destroy / DestroyImmediate; callers hold Ref<Texture2D>. A destroyed
// texture reads as 0 x 0, and pixel access, encoding and loading on it throw
// base::NullReferenceException.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture2D : public Object {
public:
    // All pixels transparent black. Throws base::ArgumentException when a
    // side is <= 0 or the pixel data would not fit 2^31-1 bytes.
    static Texture2D* Create(int width, int height);
    // Textures made and not yet destroyed.
    static size_t CountAlive();

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, bottom row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Components 0..1. Throws base::ArgumentOutOfRangeException outside the texture.
    Color GetPixel(int x, int y) const;
    // Components are clamped to 0..1 and rounded to the nearest of 256 steps (NaN -> 0).
    void SetPixel(int x, int y, Color color);

    // The whole texture at once: width * height * 4 bytes, bottom row first.
    // base::ArgumentException for any other length.
    void LoadRawTextureData(std::span<const uint8_t> rgba);

    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode m) { filterMode_ = m; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode m) { wrapMode_ = m; }

    std::vector<uint8_t> EncodeToPNG() const;
    // Replaces size and pixels with the decoded image. False for data that is
    // not a readable PNG (or too large); the texture is left as it was.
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
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

}  // namespace engine
