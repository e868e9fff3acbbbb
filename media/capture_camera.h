#pragma once
// A debug component for taking pictures by hand. After animation each frame
// it checks the key L: pressed this frame, the engine writes the screen to
// the data folder as "fileName0<indxs>.png" at the end of the frame, and
// indxs counts on. CaptureCameraCat renders a camera into a JPG that lands
// beside the data folder ("<data folder>Screenshot<indxs>.jpg").
//
// Main thread only; every capture renders inside the call. The render
// target is freed, and the camera's target and the active target are put
// back as they were, on every path. File-system errors reach the caller as
// exceptions from the writing call (the texture made for it is then freed).
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/texture2d.h"

class CaptureCamera : public engine::GameBehaviour {
public:
    // The running picture number; 1 once the component has started.
    int indxs = 0;

    void Start() override;
    void LateUpdate() override;

    // Renders `camera` into a target of rect's size and reads `rect` into a
    // new engine-owned RGBA32 texture of that size, which is also saved as a
    // JPG (the engine's default quality). A null camera throws
    // base::ArgumentNullException, a size that does not make a texture
    // base::ArgumentException.
    engine::Texture2D* CaptureCameraCat(engine::Camera* camera, engine::Rect rect);
};
