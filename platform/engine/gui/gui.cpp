/*
 * Walks the GUI callback once per event and turns its calls into rects, button hits and a recorded
 * control list. RunFrameEvents drives the walks through RunEvent, which starts a scope stack with
 * one root covering the screen. Windows, rows and scroll views push a scope holding an origin, a
 * clip and a layout cursor; controls read the top scope, and layout controls also move its cursor.
 * Record keeps controls only on Repaint, while TakePress answers buttons only on MouseDown. Begin
 * and End calls must nest, since an End pops only a top scope of its own kind.
 */
#include "platform/engine/gui/gui.h"

#include <algorithm>
#include <optional>

#include "platform/base/text.h"
#include "platform/engine/screen.h"

namespace engine {

namespace {

// Content below a scroll view's top has no bottom of its own.
constexpr float kUnbounded = 1e9f;

// Scroll and LayoutScroll are separate kinds so that neither EndScrollView can close the other's
// view. Pop is never asked for Root or Window: RunEvent clears the first and the Close guard in
// GUI::Window drops the second.
enum class ScopeKind { Root, Window, Scroll, LayoutScroll, Horizontal };

// Where GUILayout puts its next control.
struct Group {
    bool horizontal = false;
    Rect area;         // screen pixels
    float cursorX = 0;
    float cursorY = 0;
    float rowHeight = 0;  // horizontal: highest control so far
};

struct Scope {
    ScopeKind kind = ScopeKind::Root;
    Vector2 origin;  // screen position of GUI coordinates (0, 0)
    // Each nested window or view intersects its own rect with the parent's clip, so a clip can
    // only shrink going down the stack.
    Rect clip;       // screen
    int windowId = -1;
    // Its cursor is already in screen pixels, so GUILayout placement does not add `origin`; only
    // the GUI calls that take a rect do.
    Group group;
    // Horizontal rows and layout scroll views: how they sit in their parent.
    Rect outer;
    // Used by rows only: they wait here until EndHorizontal, when the highest control is known.
    std::optional<float> fixedHeight, minHeight, maxHeight;
};

// Lives across frames. Only the scopes, the event and the current press are set up per walk; the
// skin and the content colour keep their values until someone changes them.
struct GUIState {
    GUISkin skin;
    Color contentColor = Color::white();
    GUIEventType event = GUIEventType::Repaint;
    std::vector<Vector2> pendingPresses;
    std::optional<Vector2> press;  // the MouseDown walk's point until a button takes it
    std::vector<Scope> scopes;
    // Filled during Repaint and moved to `last` only when the walk ends, so lookups made inside
    // OnGUI still see the previous frame's complete list.
    std::vector<GUIControl> recording;
    std::vector<GUIControl> last;
};

GUIState& State() {
    static GUIState s;
    return s;
}

int FontSize(const GUIStyle& style) { return style.fontSize > 0 ? style.fontSize : GUI::kDefaultFontSize; }

// Rects that do not overlap give a zero size, never a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

struct Extent {
    float width = 0;
    int lines = 1;
};

// Greedy wrapping at `maxWidth` (a line holds at least one character).
Extent Measure(std::string_view text, int fontSize, float maxWidth) {
    // Starts at one line, so empty text still gets the height of a line.
    Extent e;
    float line = 0;
    const std::u16string u = base::text::ToUtf16(text);
    for (size_t i = 0; i < u.size(); ++i) {
        char16_t c = u[i];
        if (c == u'\n') {
            e.width = std::max(e.width, line);
            line = 0;
            ++e.lines;
            continue;
        }
        // A surrogate pair is one character: skipping its low half makes it advance once, at the
        // full font size.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) ++i;
        float advance = (c < 0x1100 ? 0.5f : 1.0f) * static_cast<float>(fontSize);
        // Without `line > 0`, a character wider than `maxWidth` would first close an empty line.
        // At size 14 and `maxWidth` 15, "abcd" advances 7 each: two fit (14), the third would
        // reach 21, so the result is 2 lines of width 14.
        if (line > 0 && line + advance > maxWidth) {
            e.width = std::max(e.width, line);
            line = 0;
            ++e.lines;
        }
        line += advance;
    }
    e.width = std::max(e.width, line);
    return e;
}

// Needs a non-empty stack, which is why the public calls test InOnGUI first. The reference dies
// when a scope is pushed, so callers finish reading the parent before push_back.
Scope& Top() { return State().scopes.back(); }

bool InOnGUI() { return !State().scopes.empty(); }

void Record(GUIControlKind kind, const Rect& screenRect, std::string text, int fontSize) {
    GUIState& s = State();
    // Layout and MouseDown walks run the same control code but must leave no entries, or each
    // control would be listed several times.
    if (s.event != GUIEventType::Repaint || s.scopes.empty()) return;
    const Scope& top = s.scopes.back();
    s.recording.push_back({kind, screenRect, std::move(text), s.contentColor, fontSize, top.clip, top.windowId});
}

// True once per MouseDown walk, for the first button whose visible part holds the press.
bool TakePress(const Rect& screenRect) {
    GUIState& s = State();
    if (s.event != GUIEventType::MouseDown || !s.press || s.scopes.empty()) return false;
    // The clip is applied first, so a button scrolled out of view cannot take a press at its
    // hidden position.
    if (!Intersect(screenRect, s.scopes.back().clip).Contains(*s.press)) return false;
    // Consuming the point keeps later buttons that overlap this one from firing in the same walk.
    s.press.reset();
    return true;
}

struct Options {
    std::optional<float> width, height, minWidth, maxWidth, minHeight, maxHeight;
    explicit Options(GUILayoutOptions list) {
        for (const GUILayoutOption& o : list) {
            // Negative sizes count as zero, and when an option type is given twice the later one
            // wins.
            float v = std::max(0.0f, o.value);
            switch (o.type) {
                case GUILayoutOption::Type::Width: width = v; break;
                case GUILayoutOption::Type::Height: height = v; break;
                case GUILayoutOption::Type::MinWidth: minWidth = v; break;
                case GUILayoutOption::Type::MaxWidth: maxWidth = v; break;
                case GUILayoutOption::Type::MinHeight: minHeight = v; break;
                case GUILayoutOption::Type::MaxHeight: maxHeight = v; break;
            }
        }
    }
    // The minimum is applied last and beats the maximum: natural 50 with MaxHeight 20 and
    // MinHeight 30 gives 30.
    float Height(float natural) const {
        float h = height ? *height : natural;
        if (maxHeight) h = std::min(h, *maxHeight);
        if (minHeight) h = std::max(h, *minHeight);
        return h;
    }
};

// The width a control gets in the current group.
float LayoutWidth(const Options& o, float natural) {
    const Group& g = Top().group;
    float w;
    // An explicit Width skips both MaxWidth and the space left in the row; only MinWidth can still
    // raise it.
    if (o.width) {
        w = *o.width;
    } else if (g.horizontal) {
        float left = std::max(0.0f, g.area.xMax() - g.cursorX);
        // With 50 pixels left, a control of natural width 70 gets 50.
        w = std::min(o.maxWidth ? *o.maxWidth : natural, left);
    } else {
        w = g.area.width;
        if (o.maxWidth) w = std::min(w, *o.maxWidth);
    }
    // This comes after the limit to the remaining space, so a control may stick out of its group:
    // 50 left with MinWidth 60 gives 60.
    if (o.minWidth) w = std::max(w, *o.minWidth);
    return w;
}

// Places a control of width w and height h at the group's cursor.
Rect Advance(Group& g, float w, float h) {
    // The rect is taken before the cursor moves. In a row, a control of width 34 at x = 0 puts the
    // next one at 38; in a vertical group the height moves the cursor down in the same way.
    Rect r(g.cursorX, g.cursorY, w, h);
    if (g.horizontal) {
        g.cursorX += w + GUI::kSpacing;
        g.rowHeight = std::max(g.rowHeight, h);
    } else {
        g.cursorY += h + GUI::kSpacing;
    }
    return r;
}

// A text control laid out from its font size.
Rect PlaceText(std::string_view text, int fontSize, const Options& o) {
    const float pad2 = 2 * GUI::kTextPadding;
    // Text is measured twice: unwrapped to learn its natural width, then at the width actually
    // granted to count lines. "abcd" at size 14 is naturally 28 + 6 = 34 wide and 14 + 6 = 20
    // high; with Width 20 the inner width is 14, so it wraps to 2 lines and is 28 + 6 = 34 high.
    Extent natural = Measure(text, fontSize, kUnbounded);
    float w = LayoutWidth(o, natural.width + pad2);
    Extent wrapped = Measure(text, fontSize, std::max(0.0f, w - pad2));
    float h = o.Height(static_cast<float>(wrapped.lines * fontSize) + pad2);
    return Advance(Top().group, w, h);
}

Rect PlaceButton(std::string_view text, int fontSize, const Options& o) {
    float w = LayoutWidth(o, Measure(text, fontSize, kUnbounded).width + 2 * GUI::kTextPadding);
    return Advance(Top().group, w, o.Height(GUI::kButtonHeight));
}

// Copies the parent so that clip, origin and window id carry over unless the caller replaces them.
// The height options are cleared because a child must not inherit those of an enclosing row.
Scope ChildScope(ScopeKind kind) {
    Scope c = Top();
    c.kind = kind;
    c.fixedHeight = c.minHeight = c.maxHeight = std::nullopt;
    return c;
}

Group VerticalGroup(const Rect& area) {
    Group g;
    g.area = area;
    g.cursorX = area.x;
    g.cursorY = area.y;
    return g;
}

// Pops the top scope when it is of `kind` (an End without its Begin does nothing).
std::optional<Scope> Pop(ScopeKind kind) {
    GUIState& s = State();
    // The root always stays, so Top() is still valid after a successful Pop. An End whose scope is
    // not on top leaves the stack as it is.
    if (s.scopes.size() < 2 || s.scopes.back().kind != kind) return std::nullopt;
    Scope top = std::move(s.scopes.back());
    s.scopes.pop_back();
    return top;
}

void RunEvent(GUIEventType type, const std::function<void()>& walk) {
    GUIState& s = State();
    s.event = type;
    Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Scope root;
    root.clip = screen;
    root.group = VerticalGroup(screen);
    // A fresh root for each walk puts the layout cursor back at the top left, which lets all
    // events of a frame compute the same rects.
    s.scopes.assign(1, root);
    walk();
    s.scopes.clear();
    // Outside a walk the event reads Repaint, but Record still ignores calls because the scope
    // stack is empty.
    s.event = GUIEventType::Repaint;
}

}  // namespace

const char* GUIControlKindName(GUIControlKind kind) {
    switch (kind) {
        case GUIControlKind::Window: return "Window";
        case GUIControlKind::Button: return "Button";
        case GUIControlKind::Label: return "Label";
        case GUIControlKind::Box: return "Box";
        case GUIControlKind::TextArea: return "TextArea";
        case GUIControlKind::ScrollView: return "ScrollView";
    }
    return "Label";
}

Rect GUI::Window(int id, Rect rect, std::string_view title, const std::function<void(int)>& content) {
    if (!InOnGUI()) return rect;
    GUIState& s = State();
    const Scope& parent = Top();
    Rect screenRect(rect.x + parent.origin.x, rect.y + parent.origin.y, rect.width, rect.height);
    // Recorded before the window's scope is pushed, so its clip is the parent's and not its own
    // content clip.
    Record(GUIControlKind::Window, screenRect, std::string(title), FontSize(s.skin.window));
    // Record filled in the enclosing window's id; this replaces it. The entry is sure to exist, as
    // Record always appends on Repaint while a scope is open.
    if (s.event == GUIEventType::Repaint) s.recording.back().windowId = id;
    Scope w = ChildScope(ScopeKind::Window);
    w.origin = screenRect.position();
    w.clip = Intersect(screenRect, parent.clip);
    w.windowId = id;
    // A 200 x 100 window leaves a content area of 188 x 74, starting 6 right and 20 down from its
    // corner.
    w.group = VerticalGroup(Rect(screenRect.x + kWindowPadding, screenRect.y + kWindowTitleHeight,
                                 std::max(0.0f, rect.width - 2 * kWindowPadding),
                                 std::max(0.0f, rect.height - kWindowTitleHeight - kWindowPadding)));
    // Taken before the push, so shrinking back to it removes the window's own scope too.
    const size_t depth = s.scopes.size();
    s.scopes.push_back(std::move(w));
    // Groups the content left open (or a throw) close with the window.
    struct Close {
        size_t depth;
        ~Close() {
            auto& scopes = State().scopes;
            if (scopes.size() > depth) scopes.resize(depth);
        }
    } close{depth};
    if (content) content(id);
    return rect;
}

bool GUI::Button(Rect rect, std::string_view text) {
    if (!InOnGUI()) return false;
    const Scope& top = Top();
    Rect r(rect.x + top.origin.x, rect.y + top.origin.y, rect.width, rect.height);
    Record(GUIControlKind::Button, r, std::string(text), FontSize(State().skin.button));
    // Both calls run in every walk; Record and TakePress each ignore the events that are not
    // theirs.
    return TakePress(r);
}

void GUI::Label(Rect rect, std::string_view text) {
    if (!InOnGUI()) return;
    const Scope& top = Top();
    Record(GUIControlKind::Label, Rect(rect.x + top.origin.x, rect.y + top.origin.y, rect.width, rect.height),
           std::string(text), FontSize(State().skin.label));
}

void GUI::Box(Rect rect, std::string_view text) {
    if (!InOnGUI()) return;
    const Scope& top = Top();
    Record(GUIControlKind::Box, Rect(rect.x + top.origin.x, rect.y + top.origin.y, rect.width, rect.height),
           std::string(text), FontSize(State().skin.box));
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect) {
    // A 500 high view in a 200 high position can scroll by at most 300, so 400 becomes 300.
    // Content smaller than the position always gives 0.
    Vector2 p(std::clamp(scrollPosition.x, 0.0f, std::max(0.0f, viewRect.width - position.width)),
              std::clamp(scrollPosition.y, 0.0f, std::max(0.0f, viewRect.height - position.height)));
    if (!InOnGUI()) return p;
    const Scope& parent = Top();
    Rect visible(position.x + parent.origin.x, position.y + parent.origin.y, position.width, position.height);
    Record(GUIControlKind::ScrollView, visible, {}, 0);
    Scope v = ChildScope(ScopeKind::Scroll);
    v.origin = Vector2(visible.x + viewRect.x - p.x, visible.y + viewRect.y - p.y);
    v.clip = Intersect(visible, parent.clip);
    v.group = VerticalGroup(Rect(v.origin.x, v.origin.y, viewRect.width, kUnbounded));
    State().scopes.push_back(std::move(v));
    return p;
}

void GUI::EndScrollView() { Pop(ScopeKind::Scroll); }

Color GUI::contentColor() { return State().contentColor; }
void GUI::set_contentColor(Color c) { State().contentColor = c; }
GUISkin& GUI::skin() { return State().skin; }
GUIEventType GUI::currentEventType() { return State().event; }

void GUI::InjectPress(Vector2 screenPoint) { State().pendingPresses.push_back(screenPoint); }

// Works on the last finished repaint, so the button must have been recorded there. Aiming at the
// centre of the clipped part keeps the point inside what TakePress tests, though an earlier button
// covering that point takes the press instead.
bool GUI::PressButton(std::string_view label) {
    for (const GUIControl& c : State().last) {
        if (c.kind != GUIControlKind::Button || c.text != label) continue;
        Rect visible = Intersect(c.rect, c.clip);
        if (visible.width <= 0 || visible.height <= 0) continue;
        InjectPress(visible.center());
        return true;
    }
    return false;
}

const std::vector<GUIControl>& GUI::lastRepaint() { return State().last; }

// The pointer refers into the `last` list and is no longer valid once the next repaint replaces
// that list.
const GUIControl* GUI::FindControl(GUIControlKind kind, std::string_view text) {
    for (const GUIControl& c : State().last)
        if (c.kind == kind && c.text == text) return &c;
    return nullptr;
}

void GUI::RunFrameEvents(const std::function<void()>& walk) {
    GUIState& s = State();
    if (!s.scopes.empty()) return;  // not from inside OnGUI
    // Taken out before any walk, so a press injected from inside OnGUI waits for the next frame
    // instead of extending this loop.
    std::vector<Vector2> presses = std::move(s.pendingPresses);
    s.pendingPresses.clear();
    RunEvent(GUIEventType::Layout, walk);
    for (const Vector2& p : presses) {
        s.press = p;
        RunEvent(GUIEventType::MouseDown, walk);
        // Drops a press that hit no button, so it cannot reach a later walk.
        s.press.reset();
    }
    s.recording.clear();
    RunEvent(GUIEventType::Repaint, walk);
    s.last = std::move(s.recording);
    s.recording.clear();
}

void GUI::ResetForTests() { State() = GUIState(); }

// ---- GUILayout ----

bool GUILayout::Button(std::string_view text, GUILayoutOptions options) {
    if (!InOnGUI()) return false;
    int size = FontSize(State().skin.button);
    // Placement happens on every event, even when nothing is recorded: the cursor must move alike
    // in all walks for a press to meet the rect that was drawn.
    Rect r = PlaceButton(text, size, Options(options));
    Record(GUIControlKind::Button, r, std::string(text), size);
    return TakePress(r);
}

void GUILayout::Label(std::string_view text, GUILayoutOptions options) {
    if (!InOnGUI()) return;
    int size = FontSize(State().skin.label);
    Record(GUIControlKind::Label, PlaceText(text, size, Options(options)), std::string(text), size);
}

void GUILayout::Box(std::string_view text, GUILayoutOptions options) {
    if (!InOnGUI()) return;
    int size = FontSize(State().skin.box);
    Record(GUIControlKind::Box, PlaceText(text, size, Options(options)), std::string(text), size);
}

std::string GUILayout::TextArea(std::string_view text, int maxLength, GUILayoutOptions options) {
    std::string shown(text);
    if (maxLength >= 0) {
        std::u16string u = base::text::ToUtf16(text);
        if (u.size() > static_cast<size_t>(maxLength)) {
            size_t cut = static_cast<size_t>(maxLength);
            // With `maxLength` 2, an "a" followed by a surrogate pair would end on the pair's
            // first half, so the cut moves back to 1 and only "a" is shown.
            if (cut > 0 && u[cut - 1] >= 0xD800 && u[cut - 1] <= 0xDBFF) --cut;  // keep pairs whole
            shown = base::text::ToUtf8(std::u16string_view(u).substr(0, cut));
        }
    }
    if (!InOnGUI()) return shown;
    int size = FontSize(State().skin.textArea);
    Record(GUIControlKind::TextArea, PlaceText(shown, size, Options(options)), shown, size);
    return shown;
}

void GUILayout::BeginHorizontal(GUILayoutOptions options) {
    if (!InOnGUI()) return;
    Options o(options);
    const Group& pg = Top().group;
    // In a vertical parent LayoutWidth uses the group's width by itself; the natural width passed
    // here matters only for a row inside a row, which asks for all the space left.
    float w = LayoutWidth(o, pg.horizontal ? std::max(0.0f, pg.area.xMax() - pg.cursorX) : pg.area.width);
    Scope h = ChildScope(ScopeKind::Horizontal);
    h.outer = Rect(pg.cursorX, pg.cursorY, w, 0);
    h.fixedHeight = o.height;
    h.minHeight = o.minHeight;
    h.maxHeight = o.maxHeight;
    h.group.horizontal = true;
    // The parent's cursor stays put until EndHorizontal, so the row starts exactly there; its
    // height is open because its controls decide it.
    h.group.area = Rect(pg.cursorX, pg.cursorY, w, kUnbounded);
    h.group.cursorX = pg.cursorX;
    h.group.cursorY = pg.cursorY;
    h.group.rowHeight = 0;
    State().scopes.push_back(std::move(h));
}

void GUILayout::EndHorizontal() {
    std::optional<Scope> h = Pop(ScopeKind::Horizontal);
    if (!h) return;
    // Controls of height 20 and 34 make the row 34 high; with MaxHeight 30 it takes 30 and the
    // parent's cursor moves on by 34, spacing included.
    float height = h->fixedHeight ? *h->fixedHeight : h->group.rowHeight;
    if (h->maxHeight) height = std::min(height, *h->maxHeight);
    if (h->minHeight) height = std::max(height, *h->minHeight);
    Advance(Top().group, h->outer.width, height);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options) {
    // The content's height is not known before its controls run, so only the lower bound can be
    // enforced.
    Vector2 p(std::max(0.0f, scrollPosition.x), std::max(0.0f, scrollPosition.y));
    if (!InOnGUI()) return p;
    Options o(options);
    const Scope& parent = Top();
    const Group& pg = parent.group;
    float w = LayoutWidth(o, pg.horizontal ? std::max(0.0f, pg.area.xMax() - pg.cursorX) : pg.area.width);
    // A row or a scrolled content has no height left to fill: only the options size it.
    const bool bounded = !pg.horizontal && pg.area.height < kUnbounded;
    // In a 74 high group with the cursor 24 down, 50 is left to fill; MaxHeight 30 would cut that
    // to 30.
    float h = o.Height(bounded ? std::max(0.0f, pg.area.yMax() - pg.cursorY) : 0.0f);
    Rect visible(pg.cursorX, pg.cursorY, w, h);
    Record(GUIControlKind::ScrollView, visible, {}, 0);
    Scope v = ChildScope(ScopeKind::LayoutScroll);
    v.outer = visible;
    v.clip = Intersect(visible, parent.clip);
    // Content starts above the visible top by the scroll amount: at scroll 40 the first control
    // sits 40 higher, and the clip hides what sticks out.
    v.group = VerticalGroup(Rect(visible.x - p.x, visible.y - p.y, w, kUnbounded));
    State().scopes.push_back(std::move(v));
    return p;
}

void GUILayout::EndScrollView() {
    std::optional<Scope> v = Pop(ScopeKind::LayoutScroll);
    if (!v) return;
    // The parent moves on by the view's visible size, however long the content was.
    Advance(Top().group, v->outer.width, v->outer.height);
}

}  // namespace engine
