/*
 * Lays text out in pixels in three steps: Scanner turns markup and characters into units,
 * BreakLines groups the units into index ranges, and Populate walks those ranges to place boxes.
 * The unit array is as long as the UTF-16 text, so an index means the same character in each step,
 * and units that draw nothing still hold their slot. The preferred-size functions share the first
 * two steps and stop before placing anything. The scale factor has to be made valid before
 * scanning, because sizes are multiplied by it there.
 */
#include "platform/engine/ui/text_generator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/text.h"

namespace engine::UI {

namespace {

enum class Kind {
    Glyph,    // draws a glyph
    Space,    // advances, draws nothing, a place to wrap
    Newline,  // ends the line
    Blank,    // draws nothing: markup, the second unit of a pair, control characters
    Quad,     // the '<' of a <quad>: a box
};

struct Unit {
    Kind kind = Kind::Blank;
    float advance = 0;
    float size = 0;  // glyph size, or the box height
    Color color;
};

// Ranges are contiguous and start at unit 0. The width includes trailing spaces, since their
// advances are summed like the others.
struct Line {
    size_t start = 0, end = 0;  // units [start, end)
    float width = 0;
};

// Slack in pixels for the fit tests, so that rounding in summed advances does not wrap or cut text
// that fits exactly.
constexpr float kEps = 1e-3f;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// ASCII only; anything else makes the number invalid.
bool ParseNumber(std::u16string_view s, float& out) {
    std::string a;
    for (char16_t c : s) {
        if (c > 0x7F) return false;
        a.push_back(static_cast<char>(c));
    }
    if (a.empty()) return false;
    const char* b = a.data();
    // from_chars does not accept a leading '+', so it is stepped over here.
    if (*b == '+') ++b;
    float v = 0;
    auto [p, ec] = std::from_chars(b, a.data() + a.size(), v);
    // The whole string has to be consumed, so "12px" fails just as a negative or infinite number
    // does. `out` is left untouched on failure.
    if (ec != std::errc() || p != a.data() + a.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    c = LowerAscii(c);
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

bool ParseColor(std::u16string_view s, Color& out) {
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
    if (s.empty() || s[0] != u'#' || (s.size() != 7 && s.size() != 9)) return false;
    // Alpha starts at 1 and is overwritten by the nine-character form alone: "#ff8000" gives 1,
    // 128/255, 0 and alpha 1.
    float ch[4] = {1, 1, 1, 1};
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        int hi = HexDigit(s[1 + 2 * k]), lo = HexDigit(s[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool StartsWith(std::u16string_view s, std::u16string_view p) { return s.substr(0, p.size()) == p; }

// The text as units: markup resolved, advances and sizes in pixels.
class Scanner {
public:
    Scanner(std::u16string_view text, const TextGenerationSettings& st)
        : text_(text), rich_(st.richText), scale_(st.scaleFactor) {
        // The bottom entry of each stack is the label's own style. Closing tags leave it in place,
        // so back() is valid throughout the scan.
        colors_.push_back(st.color);
        sizes_.push_back(static_cast<float>(st.fontSize) * scale_);
    }

    std::vector<Unit> Run() {
        std::vector<Unit> out(text_.size());
        size_t i = 0;
        while (i < text_.size()) {
            if (rich_ && text_[i] == u'<') {
                // Markup updates the style before it returns, so the blanks below carry the colour
                // in force after the tag. A quad has already filled its first slot, which must
                // survive. A length of 0 lets the '<' fall through and be drawn as an ordinary
                // character.
                if (size_t n = Markup(i, out[i])) {
                    for (size_t k = 1; k < n; ++k) out[i + k] = Unit{Kind::Blank, 0, 0, colors_.back()};
                    if (out[i].kind != Kind::Quad) out[i] = Unit{Kind::Blank, 0, 0, colors_.back()};
                    i += n;
                    continue;
                }
            }
            out[i] = Plain(i);
            ++i;
        }
        return out;
    }

private:
    Unit Plain(size_t i) const {
        const char16_t c = text_[i];
        const float size = sizes_.back();
        // At size 20 an 'a' advances 10 and U+4E00 advances 20. A high surrogate lies above
        // U+1100, so it takes the full advance for its pair; a low surrogate without a high one
        // before it stays a glyph.
        Unit u{Kind::Glyph, (c < 0x1100 ? 0.5f : 1.0f) * size, size, colors_.back()};
        if (c == u'\n') return Unit{Kind::Newline, 0, 0, colors_.back()};
        // A pair is one character: the second unit draws nothing.
        if (IsLow(c) && i > 0 && IsHigh(text_[i - 1])) return Unit{Kind::Blank, 0, 0, colors_.back()};
        // Just the kind changes here and the advance stays: a tab at size 20 draws nothing but
        // still moves the pen by 10.
        if (c == u' ') u.kind = Kind::Space;
        else if (c < 0x20) u.kind = Kind::Blank;
        return u;
    }

    // The length of a markup tag at `i` (0: none), applied to the style;
    // a quad's box goes into `first`.
    size_t Markup(size_t i, Unit& first) {
        size_t close = i + 1;
        while (close < text_.size() && text_[close] != u'>' && text_[close] != u'<') ++close;
        // The scan also stops at another '<', so in "<<b>" the first '<' is plain text and the
        // second opens the tag.
        if (close >= text_.size() || text_[close] != u'>') return 0;
        const std::u16string_view in = text_.substr(i + 1, close - i - 1);
        // Counts both brackets: "<b>" at 0 closes at 2, giving 3.
        const size_t n = close - i + 1;
        // Bold and italic tags are consumed without touching either stack, so they do not alter
        // the layout.
        if (in == u"b" || in == u"/b" || in == u"i" || in == u"/i") return n;
        // Colour and size have separate stacks, so their tags may overlap without nesting. A
        // closing tag with nothing to close is still swallowed.
        if (in == u"/color") {
            if (colors_.size() > 1) colors_.pop_back();
            return n;
        }
        if (in == u"/size") {
            if (sizes_.size() > 1) sizes_.pop_back();
            return n;
        }
        if (StartsWith(in, u"color=")) {
            Color c;
            // A bad value rejects the tag before anything is pushed, so its characters show as
            // typed.
            if (!ParseColor(in.substr(6), c)) return 0;
            colors_.push_back(c);
            return n;
        }
        if (StartsWith(in, u"size=")) {
            float s = 0;
            if (!ParseNumber(in.substr(5), s)) return 0;
            sizes_.push_back(s * scale_);
            return n;
        }
        // The space test keeps a word such as "quadrant" from being taken for a quad.
        if (StartsWith(in, u"quad") && (in.size() == 4 || in[4] == u' ')) {
            float size = sizes_.back(), width = 1;
            QuadAttributes(in.substr(4), size, width);
            // Width is a multiple of the size, not a length: size=20 width=1.5 at scale 2 gives a
            // box 40 high that advances 60.
            first = Unit{Kind::Quad, width * size, size, colors_.back()};
            return n;
        }
        return 0;
    }

    // "name=value" words; names ignore case, a ',' after a value is dropped,
    // unknown names and bad numbers are ignored. Size is in units.
    void QuadAttributes(std::u16string_view rest, float& size, float& width) const {
        size_t p = 0;
        while (p < rest.size()) {
            while (p < rest.size() && rest[p] == u' ') ++p;
            size_t e = p;
            while (e < rest.size() && rest[e] != u' ') ++e;
            std::u16string_view word = rest.substr(p, e - p);
            // Moved on before the checks below, so that a skipped word cannot stall the loop.
            p = e;
            const size_t eq = word.find(u'=');
            if (eq == std::u16string_view::npos) continue;
            std::u16string name(word.substr(0, eq));
            for (char16_t& c : name) c = LowerAscii(c);
            std::u16string_view value = word.substr(eq + 1);
            if (!value.empty() && value.back() == u',') value.remove_suffix(1);
            float v = 0;
            if (!ParseNumber(value, v)) continue;
            if (name == u"size") size = v * scale_;
            else if (name == u"width") width = v;
        }
    }

    std::u16string_view text_;
    bool rich_;
    float scale_;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
};

float Advances(const std::vector<Unit>& u, size_t from, size_t to) {
    float w = 0;
    for (size_t k = from; k < to; ++k) w += u[k].advance;
    return w;
}

// Greedy lines; `width` <= 0 does not wrap.
std::vector<Line> BreakLines(const std::vector<Unit>& units, float width) {
    std::vector<Line> lines;
    size_t start = 0, lastBreak = 0;  // lastBreak: where a line could start after a space (0: none)
    float x = 0;
    const bool wrap = width > 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (u.kind == Kind::Newline) {
            // The newline belongs to the line it ends, so "a\n" gives [0,2) and then an empty line
            // [2,2).
            lines.push_back({start, i + 1, x});
            start = i + 1;
            lastBreak = 0;
            x = 0;
            continue;
        }
        // Requiring x > 0 puts a unit wider than the rect on a line of its own instead of
        // producing empty lines before it. Units without an advance stay on the current line.
        if (wrap && u.kind != Kind::Space && u.advance > 0 && x > 0 && x + u.advance > width + kEps) {
            if (lastBreak > start) {
                lines.push_back({start, lastBreak, Advances(units, start, lastBreak)});
                start = lastBreak;
                // The units between the break and `i` move to the new line, so their width is
                // summed again.
                x = Advances(units, start, i);
            } else {
                lines.push_back({start, i, x});
                start = i;
                x = 0;
            }
            lastBreak = 0;
        }
        x += u.advance;
        if (u.kind == Kind::Space) lastBreak = i + 1;
    }
    // Pushed even when empty, so empty text still counts as one line.
    lines.push_back({start, units.size(), x});
    return lines;
}

// The share of the free width that goes to the left of a line.
float AlignX(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1;
        default: return 0;
    }
}
// The share of the free height that goes above the first line.
float AlignY(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1;
        default: return 0;
    }
}

// y points up, so y1 is the top edge. Undrawn boxes get zero texture coordinates, and Populate
// passes them equal corners so that they have no area.
UIQuad Box(float x0, float y0, float x1, float y1, Color c, bool drawn) {
    UIQuad q;
    q[0] = {{x0, y1, 0}, c, drawn ? Vector2{0, 1} : Vector2{}};
    q[1] = {{x1, y1, 0}, c, drawn ? Vector2{1, 1} : Vector2{}};
    q[2] = {{x1, y0, 0}, c, drawn ? Vector2{1, 0} : Vector2{}};
    q[3] = {{x0, y0, 0}, c, drawn ? Vector2{0, 0} : Vector2{}};
    return q;
}

// Zero, negative, infinite and NaN scales become 1, which also keeps the division in
// GetPreferredWidth valid.
float Scale(const TextGenerationSettings& st) {
    return std::isfinite(st.scaleFactor) && st.scaleFactor > 0 ? st.scaleFactor : 1.0f;
}

}  // namespace

void TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings) {
    Populate(base::text::ToUtf16(utf8), settings);
}

void TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings st = settings;
    st.scaleFactor = Scale(settings);
    const float scale = st.scaleFactor;
    const std::vector<Unit> units = Scanner(text, st).Run();
    const float w = std::max(0.0f, st.generationExtents.x) * scale;
    const float h = std::max(0.0f, st.generationExtents.y) * scale;
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    // Wrap mode with a zero-width rect does not wrap, because BreakLines reads 0 as no limit.
    std::vector<Line> lines = BreakLines(units, wrap ? w : 0);

    const float fs = static_cast<float>(std::max(0, st.fontSize)) * scale;
    const float lh = fs * st.lineSpacing;
    size_t shown = lines.size();
    // A zero or negative line height skips the cut, which also avoids dividing by zero.
    if (st.verticalOverflow == VerticalWrapMode::Truncate && lh > 0) {
        // Compared as a float first: a tiny line height gives a count no size_t holds.
        const float fit = std::floor((h + kEps) / lh);
        // A height of 50 with lines of 20 fits 2; a rect lower than one line shows none.
        if (fit < static_cast<float>(shown)) shown = static_cast<size_t>(fit);
    }

    const float xMin = -st.pivot.x * w, yMax = (1 - st.pivot.y) * h;
    // With h 50, pivot 0.5 and two lines of 20, middle alignment puts half of the free 10 above:
    // top = 25 - 5 = 20. When overflowing text makes the free height negative, the block sticks
    // out equally at both ends.
    const float top = yMax - (h - static_cast<float>(shown) * lh) * AlignY(st.textAnchor);
    const float ax = AlignX(st.textAnchor);

    quads_.clear();
    // Ranges are contiguous from 0, so the last shown line's end is the number of unit quads; one
    // more is the trailing quad.
    quads_.reserve((shown ? lines[shown - 1].end : 0) + 1);
    // These starting values place the trailing quad when no line is shown.
    float penX = xMin, baseline = top - lh + 0.2f * fs;
    for (size_t k = 0; k < shown; ++k) {
        const Line& line = lines[k];
        penX = xMin + (w - line.width) * ax;
        // Uses the label's font size rather than the unit's, so mixed sizes share a baseline. With
        // top 20 and both fs and lh 20, the baselines are 4 and -16.
        baseline = top - static_cast<float>(k + 1) * lh + 0.2f * fs;
        for (size_t i = line.start; i < line.end; ++i) {
            const Unit& u = units[i];
            if (u.kind == Kind::Glyph)
                quads_.push_back(Box(penX, baseline, penX + u.advance, baseline + 0.8f * u.size, u.color, true));
            else if (u.kind == Kind::Quad)
                quads_.push_back(Box(penX, baseline, penX + u.advance, baseline + u.size, u.color, true));
            else
                quads_.push_back(Box(penX, baseline, penX, baseline, u.color, false));
            penX += u.advance;
        }
    }
    // Added even for empty text, so quads_ is not empty after a call; Text::GenerateQuads relies
    // on this when it drops the last quad.
    quads_.push_back(Box(penX, baseline, penX, baseline, st.color, false));
    lineCount_ = static_cast<int>(shown);
}

float TextGenerator::GetPreferredWidth(std::u16string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings st = settings;
    st.scaleFactor = Scale(settings);
    const std::vector<Unit> units = Scanner(text, st).Run();
    float widest = 0;
    // A width of 0 turns wrapping off, but newlines still split lines.
    for (const Line& l : BreakLines(units, 0)) widest = std::max(widest, l.width);
    return widest / st.scaleFactor;
}

float TextGenerator::GetPreferredHeight(std::u16string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings st = settings;
    st.scaleFactor = Scale(settings);
    const std::vector<Unit> units = Scanner(text, st).Run();
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    // Unit advances are in pixels, so the wrap width has to be scaled as well.
    const float w = std::max(0.0f, st.generationExtents.x) * st.scaleFactor;
    const size_t lines = BreakLines(units, wrap ? w : 0).size();
    // Built from the unscaled font size, so there is no scale to divide out: 3 lines at size 14
    // and spacing 1 give 42. Sizes set by markup do not change it.
    return static_cast<float>(lines) * static_cast<float>(std::max(0, st.fontSize)) * st.lineSpacing;
}

}  // namespace engine::UI
