#pragma once
// The software rasteriser under the screen renderer: convex quads, tinted,
// optionally textured, alpha blended over a Color32 surface (row 0 at the
// bottom). Pixel centres decide coverage, with edges shared by two quads
// owned by one of them, so a rectangle [x0, x1) x [y0, y1) in whole pixels
// covers exactly those pixels.
#include <cstdint>

#include "platform/engine/math.h"
#include "platform/engine/texture2d.h"

namespace engine::render {

// A borrowed pixel buffer; the caller keeps it alive while drawing.
struct Surface {
    int width = 0;
    int height = 0;
    Color32* pixels = nullptr;
};

// Pixels [x0, x1) x [y0, y1) that drawing may touch.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Clip Whole(const Surface& s) { return {0, 0, s.width, s.height}; }
};

struct Vertex {
    float x = 0, y = 0;  // target pixels
    Color color = Color::white();
    float u = 0, v = 0;
};

// RGBA bytes, bottom row first (Texture2D's layout). Null pixels: untextured.
// `point`: the nearest texel instead of a blend (the texture's Point filter).
struct TextureView {
    const uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    bool point = false;
};

// Colour over the pixel: c.a weighs it, the pixel keeps the rest.
void Blend(Color32& dst, Color src);
// Fills a convex quad (either winding); texels are sampled bilinearly (or
// the nearest one) with clamped edges and multiplied by the vertex colour.
void FillQuad(Surface& target, const Vertex quad[4], const TextureView& texture, const Clip& clip);
// Coverage (0..255 per pixel, top row first) placed with its top-left pixel
// at (x, yTop), tinted with `color`.
void BlendCoverage(Surface& target, const uint8_t* coverage, int width, int rows, int x, int yTop, Color color,
                   const Clip& clip);
// A one-pixel outline of [x0, x1) x [y0, y1).
void OutlineRect(Surface& target, int x0, int y0, int x1, int y1, Color color, const Clip& clip);
void FillRect(Surface& target, int x0, int y0, int x1, int y1, Color color, const Clip& clip);

Clip Intersect(const Clip& a, const Clip& b);

}  // namespace engine::render
