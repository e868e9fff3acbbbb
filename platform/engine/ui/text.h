#pragma once
// A UI label. Its mesh is made at the UI rebuild (frame step 10) by the text
// generator (text_generator.h) from the text and the settings below.
#include <string>
#include <vector>

#include "platform/engine/font.h"
#include "platform/engine/ui/graphic.h"

namespace engine::UI {

enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings;

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }  // UTF-8
    // Virtual: subclasses may turn the value into another displayed text;
    // scripts reach the override through the engine binding.
    virtual void set_text(std::string value);
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle s) { fontStyle_ = s; SetAllDirty(); }
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a) { alignment_ = a; SetVerticesDirty(); }
    bool supportRichText() const { return richText_; }
    void set_supportRichText(bool v) { richText_ = v; SetAllDirty(); }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float v) { lineSpacing_ = v; SetAllDirty(); }
    HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
    void set_horizontalOverflow(HorizontalWrapMode m) { hOverflow_ = m; SetAllDirty(); }
    VerticalWrapMode verticalOverflow() const { return vOverflow_; }
    void set_verticalOverflow(VerticalWrapMode m) { vOverflow_ = m; SetAllDirty(); }
    // From the generator, on unwrapped lines: the widest line, and one
    // fontSize x lineSpacing per line.
    float preferredWidth() const;
    float preferredHeight() const;
    // The root canvas's scale factor; 1 outside a canvas.
    float pixelsPerUnit() const;
    // The settings the mesh is made with, for a rect of `extents`.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    const std::string& fontName() const { return fontName_; }
    void set_fontName(std::string name) { fontName_ = std::move(name); SetAllDirty(); }
    // Null until one is set (or once it is destroyed); setting one names the font.
    Font* font() const { return font_.get(); }
    void set_font(Font* f) {
        font_ = f;
        if (f) fontName_ = f->name();
        SetAllDirty();
    }

protected:
    // The text laid out for the rect, scaled to units and snapped to whole
    // pixels by its first vertex; the generator's trailing quad is dropped.
    // Empty without a font.
    std::vector<UIQuad> GenerateQuads() const;
    void OnPopulateMesh(std::vector<UIQuad>& quads) override;

private:
    std::string text_;
    std::string fontName_ = "Arial";
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    float lineSpacing_ = 1;
    HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
};

}  // namespace engine::UI
