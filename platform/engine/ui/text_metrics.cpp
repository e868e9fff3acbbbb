// Preferred sizes and the mesh of a label, from the text generator.
#include <cmath>

#include "platform/base/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/text_generator.h"

namespace engine::UI {

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    // A nested canvas defers to its root; a canvas that reports no root uses its own factor.
    if (c && c->rootCanvas()) c = c->rootCanvas();
    const float f = c ? c->scaleFactor() : 1.0f;
    // The result is finite and above zero, so GenerateQuads can divide by it.
    return std::isfinite(f) && f > 0 ? f : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = hOverflow_;
    s.verticalOverflow = vOverflow_;
    s.generationExtents = extents;
    RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    s.color = color();
    s.scaleFactor = pixelsPerUnit();
    return s;
}

// Unwrapped, as the measure has always been (extents of zero do not wrap).
float Text::preferredWidth() const {
    TextGenerationSettings s = GetGenerationSettings({0, 0});
    // Measures in units directly, so the canvas scale plays no part.
    s.scaleFactor = 1;
    return TextGenerator::GetPreferredWidth(base::text::ToUtf16(text_), s);
}
float Text::preferredHeight() const {
    TextGenerationSettings s = GetGenerationSettings({0, 0});
    s.scaleFactor = 1;
    return TextGenerator::GetPreferredHeight(base::text::ToUtf16(text_), s);
}

std::vector<UIQuad> Text::GenerateQuads() const {
    // The test is on the name, not on font_: a label with a name and a null font still gets its
    // quads.
    if (fontName_.empty()) return {};
    RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    const TextGenerationSettings s = GetGenerationSettings({r.width, r.height});
    TextGenerator gen;
    gen.Populate(text_, s);
    std::vector<UIQuad> quads = gen.quads();
    // Populate appends a trailing quad even for empty text, so there is one to remove.
    quads.pop_back();
    const float unitsPerPixel = 1.0f / s.scaleFactor;
    for (UIQuad& q : quads)
        for (UIVertex& v : q) v.position = {v.position.x * unitsPerPixel, v.position.y * unitsPerPixel, v.position.z};
    // The shift found for the first vertex is applied to the whole mesh, which keeps the spacing
    // between glyphs. At scale 2 an x of 10.3 is 20.6 pixels, rounds to 21 and becomes 10.5, so
    // all vertices move by 0.2.
    if (!quads.empty()) {
        const Vector3 first = quads[0][0].position;
        const float dx = std::round(first.x * s.scaleFactor) * unitsPerPixel - first.x;
        const float dy = std::round(first.y * s.scaleFactor) * unitsPerPixel - first.y;
        if (dx != 0 || dy != 0)
            for (UIQuad& q : quads)
                for (UIVertex& v : q) v.position = {v.position.x + dx, v.position.y + dy, v.position.z};
    }
    return quads;
}

void Text::OnPopulateMesh(std::vector<UIQuad>& quads) { quads = GenerateQuads(); }

}  // namespace engine::UI
