#pragma once
// An off-screen colour target that cameras render into (Camera::targetTexture).
// Pixels are Color32, row 0 at the bottom, transparent black when made.
//
// Render textures are engine-owned like textures: make them with Create, let
// go with Release / Destroy / DestroyImmediate; callers hold Ref<RenderTexture>.
// `active` is the target ReadPixels reads from before the screen image; it is
// a Ref, so a destroyed target stops being active by itself.
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/texture2d.h"

namespace engine {

class RenderTexture : public Object {
public:
    // base::ArgumentException when a side is <= 0 or the pixels would not fit
    // 2^31-1 bytes. `depth` (bits of the depth buffer) is only recorded.
    static RenderTexture* Create(int width, int height, int depth = 24);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    // width * height colours; a released target gets fresh transparent ones.
    std::vector<Color32>& pixels();

    // Null when none is set (ReadPixels then reads the screen).
    static RenderTexture* active();
    static void set_active(RenderTexture* rt);

    // Drops the pixels now (the target stays usable); the object itself goes
    // with Destroy / DestroyImmediate.
    void Release();

protected:
    void OnObjectDestroyed() override;

private:
    RenderTexture(int width, int height, int depth);
    int width_;
    int height_;
    int depth_;
    std::vector<Color32> pixels_;
};

}  // namespace engine
