/*
 * Takes pictures in two ways: a key press checked in LateUpdate has the engine write the screen to
 * a PNG, and CaptureCameraCat renders a given camera off screen, saves a JPG and returns the
 * texture. Both share the counter indxs but advance it at different points: the key path names its
 * file and then counts, the camera path counts first. After Start, pressing the key gives
 * "fileName01.png", and a CaptureCameraCat call after that gives "Screenshot3.jpg".
 */
#include "media/capture_camera.h"

#include <string>

#include "media/capture_support.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/render/screen_renderer.h"
#include "platform/engine/render_texture.h"

namespace {

// The counter wraps instead of overflowing.
int Next(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }

}  // namespace

void CaptureCamera::Start() { indxs = 1; }

void CaptureCamera::LateUpdate() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::L)) return;
    const std::string& data = engine::Application::dataPath();
    engine::ScreenCapture::CaptureScreenshot(data + "/fileName0" + std::to_string(indxs) + ".png");
    indxs = Next(indxs);
    engine::Debug::Log("您按下了W键" + data);
}

engine::Texture2D* CaptureCamera::CaptureCameraCat(engine::Camera* camera, engine::Rect rect) {
    if (!camera || !camera->IsAlive()) throw base::ArgumentNullException("camera");
    const int w = media::PixelSide(rect.width), h = media::PixelSide(rect.height);
    media::ScopedObject<engine::Texture2D> tex(engine::Texture2D::Create(w, h, engine::TextureFormat::RGBA32, false));
    {
        media::ScopedObject<engine::RenderTexture> rt(engine::RenderTexture::Create(w, h, 0));
        // Declared after the target, so the camera lets go of it before it is freed.
        struct Restore {
            engine::Ref<engine::Camera> cam;
            engine::Ref<engine::RenderTexture> target, active;
            ~Restore() {
                if (cam) cam->set_targetTexture(target.get());
                engine::RenderTexture::set_active(active.get());
            }
        } restore{camera, camera->targetTexture(), engine::RenderTexture::active()};
        // ReadPixels takes its pixels from the active target, so the camera has to render into rt
        // and rt has to be made active before the read.
        camera->set_targetTexture(rt.get());
        camera->Render();
        engine::RenderTexture::set_active(rt.get());
        tex->ReadPixels(rect, 0, 0);
        tex->Apply();
    }
    const std::vector<uint8_t> jpg = tex->EncodeToJPG();
    // Counted before the write, so a failed write still uses up its number.
    indxs = Next(indxs);
    const std::string path = engine::Application::dataPath() + "Screenshot" + std::to_string(indxs) + ".jpg";
    base::file::WriteAllBytes(path, jpg);
    engine::Debug::Log(base::Format("截屏了一张照片: {0}", path));
    // Released last: an exception from encoding or writing leaves the texture with its holder,
    // which destroys it.
    return tex.release();
}
