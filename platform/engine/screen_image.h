#pragma once
// The picture on the screen, as the player keeps it: Screen::width() x
// Screen::height() pixels, row 0 at the bottom. Until something draws into it
// it reads as the main camera's background colour (opaque black without a main
// camera), taken at the time of reading. A change of the screen size drops
// what was drawn. Owned by the player (Player::screenImage()); main thread only.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/texture2d.h"

namespace engine {

class ScreenImage {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool drawn() const { return drawn_; }

    // The colour of the undrawn screen now.
    static Color32 ClearColor();

    // base::ArgumentOutOfRangeException off the screen.
    Color32 GetPixel(int x, int y) const;
    // Drawing: the first one fills the screen with the clear colour first.
    void SetPixel(int x, int y, Color32 c);
    // The part of the rectangle that lies on the screen.
    void FillRect(int x, int y, int w, int h, Color32 c);
    // The pixels to draw into (materialised first), width * height, bottom
    // row first; null on an empty screen. Valid until the next Clear or Fit.
    Color32* MutablePixels();
    // Back to undrawn.
    void Clear();

    // Follows the screen size; a new size drops the picture. The player calls it.
    void Fit(int width, int height);

private:
    void Materialise();

    int width_ = 0;
    int height_ = 0;
    bool drawn_ = false;
    std::vector<Color32> pixels_;  // empty until drawn
};

}  // namespace engine
