/*
 * Edits textures pixel by pixel in main memory (merging, pasting, stamping a corner mark, packing
 * a sheet) and, separately, builds planar shadow matrices. Pixel rows count from the bottom, so
 * placements given from the top are converted first. Apply comes last on textures handed back,
 * since SetPixels alone changes just the memory copy. Some calls write into an input and some
 * return a new texture, which decides what a caller has to free. The light direction is one value
 * shared by all callers.
 */
#include "media/texture_combine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/errors.h"
#include "platform/engine/log.h"

using engine::Color;
using engine::Texture2D;

namespace {

// Truncates toward zero, NaN as 0, clamped far from int overflow.
int Truncate(float v, float kLimit = 1 << 30) {
    // NaN alone differs from itself. It has to be caught before the clamp, which would pass it on
    // to a cast with no defined result.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// Sample column of result column x: x / (W - 1) of the texture's width. A
// side of one has no span to divide; it samples column 0.
int SampleAt(int x, int resultSide, int textureSide) {
    if (resultSide <= 1) return 0;
    // With a result side of 5 and a texture side of 8, columns 1, 2 and 3 sample columns 2, 4 and
    // 6.
    return Truncate(static_cast<float>(x) / static_cast<float>(resultSide - 1) * static_cast<float>(textureSide));
}

struct ShadowState {
    engine::Vector3 globalLightDir;
};
// One instance for the whole program, made on first use.
ShadowState& Shadow() {
    static ShadowState s;
    return s;
}

}  // namespace

// Builds a new texture holding the lowest value of each channel; the inputs stay unchanged. The
// first texture sets the size and must be the largest in both directions, while smaller ones are
// stretched over it. Null entries after the first are logged and skipped.
Texture2D* TextureCombine::CombinTextures(const std::vector<Texture2D*>& tex) {
    int W = -1, H = -1;
    for (Texture2D* t : tex) {
        if (!t || !t->IsAlive()) continue;
        W = std::max(W, t->width());
        H = std::max(H, t->height());
    }
    Texture2D* first = tex.empty() ? nullptr : tex.front();
    if (!first || !first->IsAlive() || first->width() != W || first->height() != H) {
        engine::Debug::LogError(tex.empty() || !first || !first->IsAlive()
                                    ? "CombinTextures: no first texture to combine"
                                    : "CombinTextures: the first texture must be the largest (" +
                                          std::to_string(W) + " x " + std::to_string(H) + ")");
        return nullptr;
    }
    std::vector<Color> pixels = first->GetPixels();
    for (size_t n = 1; n < tex.size(); ++n) {
        Texture2D* t = tex[n];
        if (!t || !t->IsAlive()) {
            engine::Debug::LogError("CombinTextures: texture " + std::to_string(n) + " is null: skipped");
            continue;
        }
        for (size_t k = 0; k < pixels.size(); ++k) {
            // Pixels are stored row by row: with W = 4, k = 6 is x = 2, y = 1.
            const int x = static_cast<int>(k % static_cast<size_t>(W)), y = static_cast<int>(k / static_cast<size_t>(W));
            const Color s = t->GetPixel(SampleAt(x, W, t->width()), SampleAt(y, H, t->height()));
            Color& p = pixels[k];
            // Alpha takes part too: (0.8, 0.2, 0.5, 1) with (0.4, 0.6, 0.5, 0.9) gives (0.4, 0.2,
            // 0.5, 0.9).
            p = {std::min(p.r, s.r), std::min(p.g, s.g), std::min(p.b, s.b), std::min(p.a, s.a)};
        }
    }
    Texture2D* result = Texture2D::Create(W, H, true);
    result->SetPixels(pixels);
    result->Apply();
    return result;
}

// Pastes `target` into `source` without blending and returns `source` itself, not a copy, so the
// result must not be freed as a separate texture.
Texture2D* TextureCombine::CombineTwoTextures(Texture2D* source, Texture2D* target, int startWidth,
                                              int startHeight) {
    if (!source || !source->IsAlive() || !target || !target->IsAlive()) {
        engine::Debug::LogError("CombineTwoTextures: a texture is null");
        return nullptr;
    }
    source->SetPixels(startWidth, startHeight, target->width(), target->height(), target->GetPixels());
    source->Apply();
    return source;
}

// Returns a new texture, but the stamped block is also written into the pixels of `backTextrue`;
// pass a copy if the original is still needed.
Texture2D* TextureCombine::TextureOverlay(Texture2D* backTextrue, Texture2D* upTeture, WaterMarkConrner w,
                                          engine::Vector2 dis) {
    if (!backTextrue || !backTextrue->IsAlive() || !upTeture || !upTeture->IsAlive()) {
        engine::Debug::LogError("TextureOverlay: a texture is null");
        return nullptr;
    }
    // Offsets beyond any texture side are clamped so placements stay in int.
    constexpr float kOffsetLimit = 1 << 28;
    const int dx = Truncate(dis.x, kOffsetLimit), dy = Truncate(dis.y, kOffsetLimit);
    const int BW = backTextrue->width(), BH = backTextrue->height();
    const int UW = upTeture->width(), UH = upTeture->height();
    int x0 = 0, y0 = 0;
    switch (w) {
        // The upper corners are turned into a distance from the bottom: BH = 1080, dy = 10 and UH
        // = 100 give y0 = 970.
        case WaterMarkConrner::uperLeft: x0 = dx, y0 = BH - dy - UH; break;
        case WaterMarkConrner::uperRight: x0 = BW - dx - UW, y0 = BH - dy - UH; break;
        case WaterMarkConrner::lowerLeft: x0 = dx, y0 = dy; break;
        case WaterMarkConrner::lowerRight: x0 = BW - dx - UW, y0 = dy; break;
    }
    std::vector<Color> c = upTeture->GetPixels();
    for (int j = 0; j < UH; ++j) {
        for (int i = 0; i < UW; ++i) {
            Color& u = c[static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(UW)];
            // Alpha of 0.5 or more keeps the mark's pixel as it is, alpha 0 shows the back pixel,
            // and values between are mixed.
            if (u.a >= 0.5f) continue;
            const Color b = backTextrue->GetPixel(x0 + i, y0 + j);
            u = u.a == 0 ? b : (b * b.a + u * (1 - u.a)) * 0.5f;
        }
    }
    backTextrue->SetPixels(x0, y0, UW, UH, c);
    Texture2D* out = Texture2D::Create(BW, BH, engine::TextureFormat::RGB24, false);
    out->SetPixels(backTextrue->GetPixels());
    out->Apply();
    return out;
}

// Returns false only when a live texture has no position; null entries are passed over without
// affecting the result. Where textures overlap, the later one wins. Width and height must not be
// negative, as the casts below would make them huge.
bool PetTexturePacker::PackTextures(Texture2D* texture, const std::vector<Texture2D*>& textures,
                                    const std::vector<engine::Vector2>& posStarts, int width, int height) {
    if (!texture || !texture->IsAlive()) throw base::ArgumentNullException("texture");
    texture->Reinitialize(width, height);
    std::vector<Color> clear(static_cast<size_t>(width) * static_cast<size_t>(height), Color::clear());
    texture->SetPixels(clear);
    bool all = true;
    for (size_t i = 0; i < textures.size(); ++i) {
        Texture2D* t = textures[i];
        if (!t || !t->IsAlive()) continue;
        if (i >= posStarts.size()) {
            engine::Debug::LogWarning("PackTextures: texture " + std::to_string(i) + " has no position: skipped");
            all = false;
            continue;
        }
        // For height 512, a texture 128 high and py = 64, y becomes 320. The sum is done in 64
        // bits so that extreme positions cannot overflow.
        const int px = Truncate(posStarts[i].x), py = Truncate(posStarts[i].y);
        // From the top: the lower-left corner sits h + py below the top edge.
        const int64_t y = int64_t{height} - t->height() - py;
        if (y < std::numeric_limits<int>::min()) continue;  // far below the target: nothing lands
        texture->SetPixels(px, static_cast<int>(y), t->width(), t->height(), t->GetPixels());
    }
    texture->Apply();
    return all;
}

engine::Matrix4x4 ShadowRenderer::UpdateShadowMatrix(engine::Vector3 n, float D, engine::Vector3 L, float w) {
    // The matrix is c times identity minus the product of light and plane. For n = (0, 1, 0), D =
    // 0, L = (1, 1, 0) and w = 0, c is 1 and the point (5, 2, 0) lands on (3, 0, 0). A direction
    // parallel to the plane makes c zero, and no projection exists.
    const float c = engine::Vector3::Dot(n, L) + D * w;
    const float P[4] = {n.x, n.y, n.z, D};
    const float L4[4] = {L.x, L.y, L.z, w};
    engine::Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) m(r, col) = (r == col ? c : 0) - L4[r] * P[col];
    return m;
}

engine::Matrix4x4 ShadowRenderer::UpdateShadowMatrix(engine::Vector3 planeNormal, float D, float pointFlag) {
    return UpdateShadowMatrix(planeNormal, D, Shadow().globalLightDir, pointFlag);
}

// Affects later calls of the overload without a light argument; the other one ignores it.
void ShadowRenderer::set_LightDir(engine::Vector3 dir) { Shadow().globalLightDir = dir; }

void ShadowRenderer::ResetForTests() { Shadow() = {}; }
