#pragma once
// The software screen renderer.
//
// What is drawn, in hierarchy order (scenes in load order, then the
// persistent scene; children after their parent), tinted and alpha blended:
// Image (its sprite's texture rect, or its colour), RawImage (its texture
// through uvRect) and Text (DejaVu Sans glyphs placed in the text
// generator's quads; a glyph the font lacks is a box outline). Only the
// graphics' meshes of the last UI rebuild are used. 3D meshes are not drawn.
//
// Camera::Render clears the camera's target (its render texture, or its
// pixel rect of the screen image) to the background colour and draws the
// canvases tied to it: screen-space camera canvases fill its view as an
// overlay canvas fills the screen; world-space canvases go through its
// projection.
//
// DrawScreen makes the screen image of a frame: opaque black, then every
// enabled camera in depth order (render-texture cameras into their targets),
// then overlay canvases (and canvases whose camera is gone) by sorting order,
// with RectTransform roots without a canvas counting as overlay canvases, then
// the immediate-mode GUI's controls of the last repaint. InstallScreenRenderer
// has the player call it at the start of step 11, so end-of-frame routines and
// captures see the finished frame. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/render/raster.h"

namespace engine {
class Camera;
class Player;
}

namespace engine::render {

void RenderCamera(Camera& camera);
void DrawScreen(Player& player);
void InstallScreenRenderer(Player& player);

// PNG bytes of a Color32 image, row 0 at the bottom (written top row first).
// base::ArgumentException for an empty image or a failed encode.
std::vector<uint8_t> EncodePng(const Color32* pixels, int width, int height);
// The screen image as PNG (the undrawn screen as its clear colour).
std::vector<uint8_t> EncodeScreenPng(Player& player);

}  // namespace engine::render

namespace engine {

class ScreenCapture {
public:
    // Writes the screen as a PNG at the end of this frame (step 11, after the
    // drawing), or of the next one when called after step 11. A relative
    // path lies under the persistent-data folder. A failed write is logged as
    // an error; the frame goes on.
    static void CaptureScreenshot(std::string filename);
};

}  // namespace engine
