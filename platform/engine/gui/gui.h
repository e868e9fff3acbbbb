#pragma once
// The immediate-mode GUI: controls drawn from OnGUI, in screen pixels with the
// origin at the top left and y growing downwards.
//
// Events of a frame (step 10 of Player::Frame, after the UI rebuild): the
// OnGUI list is walked once for a Layout event, once per press injected since
// the previous frame (MouseDown, oldest first), and once for a Repaint event.
// Only the Repaint walk records controls; its list (kind, screen rect, text,
// content colour, font size, clip) replaces the previous frame's and stays
// readable until the next repaint. Only a MouseDown walk makes a Button return
// true, for the first button whose visible part holds the press point.
//
// Layout (GUILayout) is one pass, so every event of a frame places the same
// controls at the same rects:
//  - inside a window the content starts kWindowPadding in from the sides and
//    kWindowTitleHeight below the top; controls stack downwards, kSpacing apart;
//  - a button is kButtonHeight high, clamped by its height options; labels,
//    boxes and text areas are lines x font size + 2 x kTextPadding high, the
//    text wrapped greedily at the control's inner width (advance 0.5 x size
//    below U+1100, 1.0 x size above, as the engine's text generator);
//  - in a vertical group a control takes the group's width; in a horizontal
//    row it takes its Width, else min(MaxWidth, the width left in the row),
//    else its text width + 2 x kTextPadding; the row is as high as its highest
//    control, clamped by the row's MaxHeight, and as wide as its MaxWidth
//    allows within the parent;
//  - a layout scroll view fills the rest of its group's height (in a row or
//    inside scrolled content only its height options size it); its content
//    stacks from its top minus the scroll position and is clipped to it.
// There is no dragging: GUI scroll views return the position clamped to their
// content, layout scroll views clamped at zero; windows stay where put.
//
// State (skin, content colour, pending presses, the last repaint) is one
// process-wide struct, reset by every new Player. Main thread only.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class GUIEventType : int { Layout = 0, MouseDown = 1, Repaint = 2 };

enum class GUIControlKind : int { Window, Button, Label, Box, TextArea, ScrollView };

const char* GUIControlKindName(GUIControlKind kind);

// One control as the repaint drew it.
struct GUIControl {
    GUIControlKind kind = GUIControlKind::Label;
    Rect rect;         // screen pixels
    std::string text;  // a window's title; a text area's text as shown (cut at its maximum length)
    Color color;       // the content colour at the call
    int fontSize = 0;  // the effective size (the skin's, or kDefaultFontSize when that is 0)
    Rect clip;         // the visible part of the screen where it was drawn
    int windowId = -1; // the window it sits in (a window: its own id), -1 outside any
};

struct GUIStyle {
    int fontSize = 0;  // 0: kDefaultFontSize
};

struct GUISkin {
    GUIStyle box, button, label, textArea, window;
};

struct GUILayoutOption {
    enum class Type : int { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight };
    Type type;
    float value;
};
using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

class GUI {
public:
    static constexpr int kDefaultFontSize = 14;
    static constexpr float kButtonHeight = 20;
    static constexpr float kTextPadding = 3;
    static constexpr float kSpacing = 4;
    static constexpr float kWindowPadding = 6;
    static constexpr float kWindowTitleHeight = 20;

    // Window `id` at `rect` titled `title`; `content(id)` draws its controls
    // (GUI coordinates relative to the window's top left, GUILayout inside
    // its content area). Returns the window's rect.
    static Rect Window(int id, Rect rect, std::string_view title, const std::function<void(int)>& content);
    static bool Button(Rect rect, std::string_view text);
    static void Label(Rect rect, std::string_view text);
    static void Box(Rect rect, std::string_view text);
    // A view of `viewRect`'s content through `position`; returns the scroll
    // position clamped to the content. Pair with EndScrollView.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static void EndScrollView();

    static Color contentColor();
    static void set_contentColor(Color c);
    static GUISkin& skin();

    // The event being handled (Repaint outside OnGUI).
    static GUIEventType currentEventType();

    // Tests and the host: a press at `screenPoint`, handled next frame.
    static void InjectPress(Vector2 screenPoint);
    // Injects a press at the centre of the last repaint's first visible
    // button labelled `label`; false when there is none.
    static bool PressButton(std::string_view label);
    // The controls of the last repaint, in drawing order.
    static const std::vector<GUIControl>& lastRepaint();
    // First control of the last repaint of `kind` whose text is `text`; null if none.
    static const GUIControl* FindControl(GUIControlKind kind, std::string_view text);

    // Player step 10: runs `walk` (the OnGUI list) for each event of the frame.
    static void RunFrameEvents(const std::function<void()>& walk);

    static void ResetForTests();
};

class GUILayout {
public:
    static bool Button(std::string_view text, GUILayoutOptions options = {});
    static void Label(std::string_view text, GUILayoutOptions options = {});
    static void Box(std::string_view text, GUILayoutOptions options = {});
    // Shows `text` cut at `maxLength` UTF-16 units (a pair is never split;
    // negative: no limit); returns what it shows (there is no keyboard input).
    static std::string TextArea(std::string_view text, int maxLength, GUILayoutOptions options = {});
    static void BeginHorizontal(GUILayoutOptions options = {});
    static void EndHorizontal();
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
    static void EndScrollView();

    static GUILayoutOption Width(float v) { return {GUILayoutOption::Type::Width, v}; }
    static GUILayoutOption Height(float v) { return {GUILayoutOption::Type::Height, v}; }
    static GUILayoutOption MinWidth(float v) { return {GUILayoutOption::Type::MinWidth, v}; }
    static GUILayoutOption MaxWidth(float v) { return {GUILayoutOption::Type::MaxWidth, v}; }
    static GUILayoutOption MinHeight(float v) { return {GUILayoutOption::Type::MinHeight, v}; }
    static GUILayoutOption MaxHeight(float v) { return {GUILayoutOption::Type::MaxHeight, v}; }
};

}  // namespace engine
