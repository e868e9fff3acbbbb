#pragma once
// Glyph bitmaps for the screen renderer, from DejaVu Sans through FreeType,
// with Droid Sans Fallback for the code points DejaVu lacks (CJK).
// Bitmaps are cached per (code point, pixel size) for the process; the fonts
// are opened on first use. Without the main font file every glyph reads as
// missing (drawn as a box outline) and one warning is logged; without the
// fallback file only the glyphs DejaVu lacks do. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct GlyphBitmap {
    bool missing = false;  // the font has no glyph for the code point
    int width = 0;
    int rows = 0;
    int left = 0;  // from the pen to the bitmap's left column
    int top = 0;   // from the baseline up to the bitmap's top row
    std::vector<uint8_t> coverage;  // rows x width, top row first
};

// The files the renderer draws text with.
extern const char* const kDefaultFontPath;
extern const char* const kFallbackFontPath;

// `pixelSize` is clamped to 1..512. The reference stays valid until ResetGlyphCacheForTests.
const GlyphBitmap& Glyph(char32_t codePoint, int pixelSize);
// Tests point the renderer at another file, without the fallback (an empty
// path or a missing file: no font).
void SetFontPathForTests(std::string path);
void ResetGlyphCacheForTests();

}  // namespace engine::render
