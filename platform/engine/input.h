#pragma once
// Pointer, touch, key and typed-text state of the current frame, fed by the
// InputInjector (tests and host scripts; there is no device headless).
//
// Injected events queue up and are taken at frame step 4, before the event
// system runs. One frame takes at most one press or release per pointer and
// per key: a second one stays queued for the next frame, so a press and a
// release injected together become a press frame and a release frame. Moves,
// scrolls and other events queued before such a stop are taken with it.
//
// Pointer ids: -1, -2, -3 are the left, right and middle mouse buttons (one
// shared mouse position); 0 and up are touches (finger ids).
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1;
    float maximumPossiblePressure = 1;
    int tapCount = 1;
};

// Letter keys; the values are the letters' lower-case ASCII codes.
enum class KeyCode : int {
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z
};

struct Input {
    static Vector3 mousePosition();
    // 0 left, 1 right, 2 middle; other numbers read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();
    // A mouse event has arrived since the start: before that no pointer
    // hovers anywhere (the position reads (0, 0) without being one).
    static bool mouseUsed();
    static bool mousePresent() { return true; }
    static bool touchSupported() { return true; }
    static int touchCount();
    // base::ArgumentOutOfRangeException outside [0, touchCount).
    static Touch GetTouch(int index);
    // True in the frame the key went down (a key already held does not go
    // down again until it is released). Unknown codes read false.
    static bool GetKeyDown(KeyCode key);
    // Text typed this frame (UTF-8).
    static const std::string& inputString();
    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool v);

    // Step 4: takes the queued events of this frame (see the header comment).
    static void BeginFrame();
    static void ResetForTests();
};

struct InputInjector {
    // Throws base::ArgumentException for an id below -3 or a non-finite position.
    static void PointerDown(int pointerId, Vector2 position, float pressure = 1);
    static void PointerMove(int pointerId, Vector2 position, float pressure = 1);
    static void PointerUp(int pointerId, Vector2 position);
    static void Scroll(Vector2 delta);
    // A key press and its release. base::ArgumentException for a code that is
    // not a KeyCode.
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // UTF-8; delivered to the selected input field.
    static void TypeText(std::string text);
    static size_t pendingCount();
};

}  // namespace engine
