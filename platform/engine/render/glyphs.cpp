/*
 * Turns a code point and pixel size into a grey coverage bitmap with FreeType, and keeps each
 * result in a process-wide cache. The fonts are opened on the first cache miss. A glyph is looked
 * for in the main font, then in the fallback, and is marked missing when neither gives a usable
 * bitmap. The shared state has no lock, so calls must not overlap between threads.
 */
#include "platform/engine/render/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/engine/log.h"

namespace engine::render {

const char* const kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFallbackFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

namespace {
struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// Members are destroyed in reverse order of declaration, so keep library declared above face and
// fallback.
struct Statics {
    std::string path = kDefaultFontPath;
    std::string fallbackPath = kFallbackFontPath;
    bool opened = false;  // tried, successfully or not
    // The faces go before the library that made them.
    std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter> library;
    FacePtr face;
    FacePtr fallback;  // null without its file: those glyphs stay missing
    std::map<std::pair<char32_t, int>, GlyphBitmap> cache;
    GlyphBitmap missing = [] {
        GlyphBitmap g;
        g.missing = true;
        return g;
    }();
};
Statics& S() {
    static Statics s;
    return s;
}

// Opens the fonts once and returns the main face, or null. A failure is remembered through opened,
// so the warning is logged once and not for every glyph. A fallback that cannot be opened is
// passed over silently.
FT_Face Face() {
    Statics& s = S();
    if (s.opened) return s.face.get();
    s.opened = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Debug::LogWarning("Screen text: FreeType could not start; glyphs are drawn as boxes");
        return nullptr;
    }
    s.library.reset(lib);
    FT_Face face = nullptr;
    if (s.path.empty() || FT_New_Face(lib, s.path.c_str(), 0, &face) != 0) {
        Debug::LogWarning("Screen text: cannot open the font " + s.path + "; glyphs are drawn as boxes");
        return nullptr;
    }
    s.face.reset(face);
    FT_Face more = nullptr;
    if (!s.fallbackPath.empty() && FT_New_Face(lib, s.fallbackPath.c_str(), 0, &more) == 0) s.fallback.reset(more);
    return face;
}

// The face that has the code point: the main font first, then the fallback
// (DejaVu Sans has no CJK, and the game's texts are mostly Chinese).
std::pair<FT_Face, FT_UInt> FaceFor(FT_Face face, char32_t codePoint) {
    if (const FT_UInt index = FT_Get_Char_Index(face, codePoint)) return {face, index};
    if (FT_Face more = S().fallback.get())
        if (const FT_UInt index = FT_Get_Char_Index(more, codePoint)) return {more, index};
    // Index 0 is FreeType's "no such character", which Glyph turns into a missing bitmap.
    return {face, 0};
}
}  // namespace

// The reference points into a map node, so later insertions leave it valid;
// ResetGlyphCacheForTests ends its life.
const GlyphBitmap& Glyph(char32_t codePoint, int pixelSize) {
    // Clamped before the key is built, so sizes 0 and 1 share one cache entry, as do 512 and 600.
    pixelSize = std::clamp(pixelSize, 1, 512);
    Statics& s = S();
    const auto key = std::make_pair(codePoint, pixelSize);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    FT_Face main = Face();
    // Without a main font the shared missing glyph is returned and nothing is cached.
    if (!main) return s.missing;
    GlyphBitmap g;
    const auto [face, index] = FaceFor(main, codePoint);
    // The size belongs to the face, which all sizes share, so it is set before each load. Width 0
    // means the same as the height.
    if (index == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        g.missing = true;
    } else {
        // This bitmap is the face's own slot, overwritten by the next load, hence the copy. Rows
        // are copied singly because pitch can exceed width: with width 5 and pitch 8, row 2 goes
        // from offset 16 to offset 10.
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        for (int r = 0; r < g.rows; ++r)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, g.width,
                        g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
    }
    return s.cache.emplace(key, std::move(g)).first->second;
}

void SetFontPathForTests(std::string path) {
    // Must come first, as the reset puts the default paths back. The fallback is then emptied so
    // that only the given font supplies glyphs.
    ResetGlyphCacheForTests();
    S().path = std::move(path);
    S().fallbackPath.clear();
}

void ResetGlyphCacheForTests() {
    Statics& s = S();
    s.cache.clear();
    // Both faces are released before the library that made them. Clearing opened lets the next
    // miss open the fonts again.
    s.face.reset();
    s.fallback.reset();
    s.library.reset();
    s.opened = false;
    s.path = kDefaultFontPath;
    s.fallbackPath = kFallbackFontPath;
}

}  // namespace engine::render
