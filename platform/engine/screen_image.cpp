/*
 * Keeps a screen-sized pixel buffer that is allocated only when something draws. Reads of an
 * undrawn screen go to the main camera's background colour, while drawing calls pass through
 * Materialise, which fills the buffer and sets drawn_. Clear and a size change in Fit return to
 * the undrawn state, so pixels_ has width_ * height_ entries exactly while drawn_ is true.
 */
#include "platform/engine/screen_image.h"

#include <algorithm>
#include <string>

#include "platform/base/errors.h"
#include "platform/engine/camera.h"

namespace engine {

Color32 ScreenImage::ClearColor() {
    const Camera* cam = Camera::main();
    return cam ? Color32::From(cam->backgroundColor()) : Color32(0, 0, 0, 255);
}

Color32 ScreenImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw base::ArgumentOutOfRangeException("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                                ") is off the screen");
    if (!drawn_) return ClearColor();
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// Fixes the background colour at the moment of the first draw; a later change of camera colour no
// longer shows until Clear.
void ScreenImage::Materialise() {
    if (drawn_) return;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), ClearColor());
    drawn_ = true;
}

void ScreenImage::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw base::ArgumentOutOfRangeException("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                                ") is off the screen");
    Materialise();
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void ScreenImage::FillRect(int x, int y, int w, int h, Color32 c) {
    // In 64 bits: x + w must not overflow.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + w, width_), y1 = std::min<int64_t>(int64_t{y} + h, height_);
    // Tested before Materialise, so a fill wholly off the screen leaves it undrawn. With width_
    // 100, x = -5 and w = 10 give columns 0 to 4.
    if (x0 >= x1 || y0 >= y1) return;
    Materialise();
    for (int64_t row = y0; row < y1; ++row)
        std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(row * width_ + x0), x1 - x0, c);
}

Color32* ScreenImage::MutablePixels() {
    if (width_ == 0 || height_ == 0) return nullptr;
    Materialise();
    return pixels_.data();
}

void ScreenImage::Clear() {
    drawn_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void ScreenImage::Fit(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size must return here, or repeated calls would wipe the picture.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Clear();
}

}  // namespace engine
