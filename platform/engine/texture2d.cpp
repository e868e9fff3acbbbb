#include "platform/engine/texture2d.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/base/errors.h"

namespace engine {

namespace {

// Live textures; destroyed ones are dropped on the next Create, never from
// inside the destroy call.
std::vector<std::unique_ptr<Texture2D>>& Textures() {
    static std::vector<std::unique_ptr<Texture2D>> v;
    return v;
}

void Purge() {
    auto& t = Textures();
    t.erase(std::remove_if(t.begin(), t.end(), [](const auto& p) { return !p->IsAlive(); }), t.end());
}

bool SizeFits(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w * h * 4 <= std::numeric_limits<int32_t>::max();
}

void CheckSize(int w, int h) {
    if (!SizeFits(w, h))
        throw base::ArgumentException("Invalid texture size: " + std::to_string(w) + "x" + std::to_string(h));
}

uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

Texture2D* Texture2D::Create(int width, int height) {
    CheckSize(width, height);
    Purge();
    auto& all = Textures();
    all.push_back(std::unique_ptr<Texture2D>(new Texture2D(width, height)));
    return all.back().get();
}

Texture2D::Texture2D(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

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

size_t Texture2D::Offset(int x, int y) const {
    CheckAlive();
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw base::ArgumentOutOfRangeException("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                                ") is outside the texture");
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
}

Color Texture2D::GetPixel(int x, int y) const {
    const uint8_t* p = pixels_.data() + Offset(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    uint8_t* p = pixels_.data() + Offset(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    CheckAlive();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride makes the writer start at the last row (our top row).
    const png_int_32 stride = -static_cast<png_int_32>(width_ * 4);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), stride, nullptr))
        throw base::InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), stride, nullptr))
        throw base::InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
    out.resize(size);
    return out;
}

bool Texture2D::LoadImage(std::span<const uint8_t> png) {
    CheckAlive();
    if (png.empty()) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    if (!SizeFits(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -static_cast<png_int_32>(w * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(pixels);
    return true;
}

}  // namespace engine
