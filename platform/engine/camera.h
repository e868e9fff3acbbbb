#pragma once
// A camera: projection and the point conversions between world, viewport
// (0..1 over the camera's pixel rect, z = distance along the view) and
// screen pixels (origin bottom-left). It looks along its transform's forward
// (+z). Cameras are components owned by their scene object.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/physics/ray.h"
#include "platform/engine/render_texture.h"

namespace engine {

// Bit flags of the extra textures a camera renders.
enum class DepthTextureMode : int { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class Camera : public Behaviour {
public:
    // The first enabled camera on an active object tagged "MainCamera", in
    // creation order; null when there is none.
    static Camera* main();
    static int allCamerasCount();

    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool v) { orthographic_ = v; }
    // Half the view height in world units.
    float orthographicSize() const { return orthoSize_; }
    void set_orthographicSize(float v) { orthoSize_ = v; }
    // Vertical, degrees; kept inside (0, 180).
    float fieldOfView() const { return fov_; }
    void set_fieldOfView(float v);
    float nearClipPlane() const { return near_; }
    void set_nearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void set_farClipPlane(float v) { far_ = v; }
    float depth() const { return depth_; }
    void set_depth(float v) { depth_ = v; }
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int v) { cullingMask_ = v; }
    Color backgroundColor() const { return background_; }
    void set_backgroundColor(Color c) { background_ = c; }
    DepthTextureMode depthTextureMode() const { return depthTextureMode_; }
    void set_depthTextureMode(DepthTextureMode m) { depthTextureMode_ = m; }
    // Normalised viewport rectangle on the screen.
    Rect rect() const { return rect_; }
    void set_rect(Rect r) { rect_ = r; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // pixelWidth / pixelHeight (1 on an empty screen).
    float aspect() const;

    // Null: the camera draws on the screen.
    RenderTexture* targetTexture() const { return target_.get(); }
    void set_targetTexture(RenderTexture* rt) { target_ = rt; }
    // Renders now (render/screen_renderer.h): clears the target to the
    // background colour and draws the canvases tied to this camera.
    void Render();

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane (orthographic) or the camera position (perspective).
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

private:
    bool orthographic_ = false;
    float orthoSize_ = 5;
    float fov_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    float depth_ = 0;
    int cullingMask_ = -1;
    Color background_{0.19215687f, 0.3019608f, 0.4745098f, 0};
    Rect rect_{0, 0, 1, 1};
    DepthTextureMode depthTextureMode_ = DepthTextureMode::None;
    Ref<RenderTexture> target_;
};

}  // namespace engine
