/*
 * Blends quads, coverage bitmaps and rectangles into a Color32 surface on the CPU, one pixel at a
 * time. The drawing calls narrow their clip to the surface with Intersect, which keeps the pixel
 * indexing inside the buffer, and end in Blend for the pixels they cover. FillQuad tests pixel
 * centres against the four edges, interpolates colour and texture coordinates, and reads texels
 * through Sample. Nothing is kept between calls, so later calls paint over earlier ones.
 */
#include "platform/engine/render/raster.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN -> 0

// Rounds to nearest, so 0.5 gives 128; the clamp keeps the cast within 0..255.
uint8_t Byte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

// Cross product of (b - a) and (p - a).
float Edge(float ax, float ay, float bx, float by, float px, float py) {
    // Positive when p lies left of the line from a to b: a (0, 0), b (4, 0) and p (1, 2) give 4 *
    // 2 - 0 * 1 = 8.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// With counter-clockwise winding, points exactly on a left or bottom edge
// count as inside, on a right or top edge as outside.
bool Inside(float e, float dx, float dy) { return e > 0 || (e == 0 && (dy < 0 || (dy == 0 && dx > 0))); }

// Needs a texture at least one texel wide and high, which FillQuad checks before it calls. Texel
// centres sit at half steps: with width 4, u = 0.5 gives fx = 1.5, an even mix of texels 1 and 2.
Color Sample(const TextureView& t, float u, float v) {
    // Clamped to the outer texel centres: the edge texels are not blended with the far side.
    const float fx = std::clamp(Clamp01(u) * static_cast<float>(t.width) - 0.5f, 0.0f, static_cast<float>(t.width - 1));
    const float fy = std::clamp(Clamp01(v) * static_cast<float>(t.height) - 0.5f, 0.0f, static_cast<float>(t.height - 1));
    const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, t.width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, t.height - 1);
    const int x1 = std::min(x0 + 1, t.width - 1), y1 = std::min(y0 + 1, t.height - 1);
    float ax = Clamp01(fx - std::floor(fx)), ay = Clamp01(fy - std::floor(fy));
    // Snapping the weights to 0 or 1 reduces the blend below to the single nearest texel.
    if (t.point) ax = ax < 0.5f ? 0.0f : 1.0f, ay = ay < 0.5f ? 0.0f : 1.0f;
    auto at = [&](int x, int y, int ch) {
        return static_cast<float>(t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 + ch]);
    };
    float c[4];
    for (int ch = 0; ch < 4; ++ch) {
        const float top = at(x0, y1, ch) * (1 - ax) + at(x1, y1, ch) * ax;
        const float bottom = at(x0, y0, ch) * (1 - ax) + at(x1, y0, ch) * ax;
        c[ch] = (bottom * (1 - ay) + top * ay) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}
}  // namespace

Clip Intersect(const Clip& a, const Clip& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A NaN or zero alpha leaves the pixel as it was. An opaque pixel stays opaque, since a + 1 * (1 -
// a) = 1.
void Blend(Color32& dst, Color src) {
    const float a = Clamp01(src.a);
    if (a <= 0) return;
    const float keep = 1 - a;
    dst.r = Byte(Clamp01(src.r) * a + dst.r / 255.0f * keep);
    dst.g = Byte(Clamp01(src.g) * a + dst.g / 255.0f * keep);
    dst.b = Byte(Clamp01(src.b) * a + dst.b / 255.0f * keep);
    dst.a = Byte(a + dst.a / 255.0f * keep);
}

void FillQuad(Surface& target, const Vertex quad[4], const TextureView& texture, const Clip& clip) {
    Vertex q[4] = {quad[0], quad[1], quad[2], quad[3]};
    // Twice the signed area; a clockwise quad is turned around.
    float area = 0;
    for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    if (!(std::fabs(area) > 0)) return;  // collapsed, or not finite
    // Swapping corners 1 and 3 reverses the winding and carries their colours and texture
    // coordinates along; Inside only works for counter-clockwise edges.
    if (area < 0) std::swap(q[1], q[3]);
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (const Vertex& v : q) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    const Clip c = Intersect(clip, Clip::Whole(target));
    // Float bounds are clamped before the cast: a vertex far off the target
    // must not overflow the int.
    const int x0 = std::max(c.x0, static_cast<int>(std::floor(std::clamp(minX, -1.0f, 1e8f))));
    // A quad far left of the target has maxX clamped to -1, so x1 becomes 0 and nothing is drawn.
    const int x1 = std::min(c.x1, static_cast<int>(std::ceil(std::clamp(maxX, -1.0f, 1e8f))) + 1);
    const int y0 = std::max(c.y0, static_cast<int>(std::floor(std::clamp(minY, -1.0f, 1e8f))));
    const int y1 = std::min(c.y1, static_cast<int>(std::ceil(std::clamp(maxY, -1.0f, 1e8f))) + 1);
    if (x0 >= x1 || y0 >= y1) return;
    const bool textured = texture.rgba && texture.width > 0 && texture.height > 0;
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        Color32* row = target.pixels + static_cast<size_t>(y) * static_cast<size_t>(target.width);
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            bool in = true;
            for (int i = 0; i < 4 && in; ++i) {
                const Vertex& a = q[i];
                const Vertex& b = q[(i + 1) % 4];
                in = Inside(Edge(a.x, a.y, b.x, b.y, px, py), b.x - a.x, b.y - a.y);
            }
            if (!in) continue;
            // Attributes from the triangle (0, 1, 2) or (0, 2, 3) the point is in.
            const Vertex& a = q[0];
            // In a counter-clockwise quad corner 1 lies right of the diagonal from 0 to 2, so a
            // result of 0 or less picks the first triangle.
            const bool first = Edge(q[0].x, q[0].y, q[2].x, q[2].y, px, py) <= 0;
            const Vertex& b = first ? q[1] : q[2];
            const Vertex& d = first ? q[2] : q[3];
            const float tri = Edge(a.x, a.y, b.x, b.y, d.x, d.y);
            if (tri == 0) continue;
            // Each weight is the area of the sub-triangle opposite its corner over the whole. For
            // a (0, 0), b (2, 0), d (2, 2) and the point (1.5, 0.5), tri is 4, wb 2 / 4 and wd 1 /
            // 4, leaving 0.25 for wa.
            const float wb = Edge(d.x, d.y, a.x, a.y, px, py) / tri;
            const float wd = Edge(a.x, a.y, b.x, b.y, px, py) / tri;
            const float wa = 1 - wb - wd;
            Color col{a.color.r * wa + b.color.r * wb + d.color.r * wd, a.color.g * wa + b.color.g * wb + d.color.g * wd,
                      a.color.b * wa + b.color.b * wb + d.color.b * wd, a.color.a * wa + b.color.a * wb + d.color.a * wd};
            if (textured) {
                const Color t = Sample(texture, a.u * wa + b.u * wb + d.u * wd, a.v * wa + b.v * wb + d.v * wd);
                col = {col.r * t.r, col.g * t.g, col.b * t.b, col.a * t.a};
            }
            Blend(row[x], col);
        }
    }
}

void BlendCoverage(Surface& target, const uint8_t* coverage, int width, int rows, int x, int yTop, Color color,
                   const Clip& clip) {
    const Clip c = Intersect(clip, Clip::Whole(target));
    for (int j = 0; j < rows; ++j) {
        // Bitmap rows run downwards while surface rows run upwards. The 64-bit sum cannot overflow
        // for a bitmap placed near the int limits.
        const int64_t y = int64_t{yTop} - j;
        if (y < c.y0 || y >= c.y1) continue;
        for (int i = 0; i < width; ++i) {
            const int64_t px = int64_t{x} + i;
            if (px < c.x0 || px >= c.x1) continue;
            const uint8_t cov = coverage[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
            if (!cov) continue;
            Blend(target.pixels[static_cast<size_t>(y) * static_cast<size_t>(target.width) + static_cast<size_t>(px)],
                  {color.r, color.g, color.b, color.a * (cov / 255.0f)});
        }
    }
}

void FillRect(Surface& target, int x0, int y0, int x1, int y1, Color color, const Clip& clip) {
    const Clip c = Intersect(Intersect(clip, Clip::Whole(target)), {x0, y0, x1, y1});
    for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x)
            Blend(target.pixels[static_cast<size_t>(y) * static_cast<size_t>(target.width) + static_cast<size_t>(x)], color);
}

// The side columns leave out the top and bottom rows, so no pixel is blended twice, which would
// show with a translucent colour.
void OutlineRect(Surface& target, int x0, int y0, int x1, int y1, Color color, const Clip& clip) {
    if (x0 >= x1 || y0 >= y1) return;
    FillRect(target, x0, y0, x1, y0 + 1, color, clip);
    if (y1 - 1 > y0) FillRect(target, x0, y1 - 1, x1, y1, color, clip);
    FillRect(target, x0, y0 + 1, x0 + 1, y1 - 1, color, clip);
    if (x1 - 1 > x0) FillRect(target, x1 - 1, y0 + 1, x1, y1 - 1, color, clip);
}

}  // namespace engine::render
