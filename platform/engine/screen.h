/*
 * Holds the plain description of a display and the static functions that code calls to read or
 * change it. ScreenInfo carries the values and starts as a full-screen portrait display of 1080 by
 * 1920; the width, height, orientation and timeout accessors of Screen use the same types.
 */
#pragma once
// Screen facts of the current player (PlayerConfig::screen).
#include "platform/engine/math.h"

namespace engine {

// Both named values are negative, so neither can equal a timeout of zero or more.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 440;
    Rect safeArea;  // zero size: the whole screen
    int sleepTimeout = SleepTimeout::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    bool fullScreen = true;
};

struct Screen {
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static int sleepTimeout();
    static void set_sleepTimeout(int value);
    static ScreenOrientation orientation();
    static void set_orientation(ScreenOrientation o);
    static bool fullScreen();
    static void SetResolution(int width, int height, bool fullScreen);  // sizes must be > 0
};

}  // namespace engine
