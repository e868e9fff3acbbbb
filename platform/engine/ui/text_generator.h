#pragma once
// The deterministic text layout behind Text.
//
// Metrics (size = the font size, or the one a <size> markup sets):
//  - advance 0.5 x size below U+1100, 1 x size from there (wide characters);
//    a surrogate pair advances once, on its first unit;
//  - line height = font size x line spacing; lines wrap greedily at the
//    rect width (at the last space of the line, else before the character
//    that does not fit; spaces never wrap);
//  - a glyph is its advance wide and 0.8 x size high, standing on a baseline
//    0.2 x font size above its line's bottom, so a character of one line lies
//    strictly below every glyph of the line above;
//  - with rich text, the markup <color=#rrggbb[aa]>, <b>, <i>, <size=n>, their
//    closing forms, and <quad size=S width=W> draw nothing; a quad is a box
//    W x S wide and S high on the baseline, in the slot of its '<'. Quad
//    attribute names ignore case; a ',' after a value is ignored.
//
// Output: one quad (four vertices: top-left, top-right, bottom-right,
// bottom-left) per UTF-16 unit of the text, in order, markup included; a unit
// that draws nothing gets a collapsed quad at the pen. One trailing collapsed
// quad follows. Lines cut off by vertical truncation, and their units, get
// no quads. Coordinates are in the rect's space (origin at its pivot), in
// pixels (units x scaleFactor).
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_vertex.h"

namespace engine::UI {

struct TextGenerationSettings {
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rect's size and pivot, in units.
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    Color color = Color::white();
    // Pixels per unit: sizes are multiplied by it.
    float scaleFactor = 1;
};

class TextGenerator {
public:
    // Lays the text (UTF-16) out; the quads replace the previous ones.
    void Populate(std::u16string_view text, const TextGenerationSettings& settings);
    void Populate(std::string_view utf8, const TextGenerationSettings& settings);
    const std::vector<UIQuad>& quads() const { return quads_; }
    // Lines laid out (cut-off lines not counted).
    int lineCount() const { return lineCount_; }

    // Widest line without wrapping, and the height of all lines wrapped at
    // the extents' width (not wrapped when it is 0 or overflow is set), in
    // units (divided by the scale factor).
    static float GetPreferredWidth(std::u16string_view text, const TextGenerationSettings& settings);
    static float GetPreferredHeight(std::u16string_view text, const TextGenerationSettings& settings);

private:
    std::vector<UIQuad> quads_;
    int lineCount_ = 0;
};

}  // namespace engine::UI
