/*
 * At start, sets the depth texture mode of the camera on the same object, replacing the mode it
 * had.
 */
#include "scene/camera_depth.h"

#include "platform/engine/game_object.h"
#include "platform/engine/camera.h"

void CameraDepth::Start() {
    engine::Ref<engine::Camera> cam = GetComponent<engine::Camera>();
    cam->set_depthTextureMode(engine::DepthTextureMode::Depth);
}
