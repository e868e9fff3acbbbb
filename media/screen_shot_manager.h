#pragma once
// The screenshot manager: captures the main camera (or a given one) through
// an off-screen target, scales pictures, and saves PNGs into the photo folder.
// It has a registry name but no script binding, and the start-up flow does
// not add it.
//
// Every capture renders synchronously. Its render target is freed and the
// camera and the active target are put back on every path, failures
// included, and so are the pictures made on the way (a capture that is only
// saved, the scaled and the half-stamped copies). File-system errors reach
// the caller as exceptions from the writing call. The time stamp of
// generated names comes from localTime() (the local clock; tests inject one).
#include <ctime>
#include <functional>
#include <string>

#include "core/manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/image.h"
#include "platform/script/script_function.h"

namespace AppFramework {

class ScreenShotManager : public Manager {
public:
    // Results are file paths ("" when nothing was saved).
    std::string CaptureScreenshot(const std::string& name, engine::UI::RawImage* preview);
    // The screen (or `tex`, which is left as it was) scaled to 1920 x 1080,
    // the logo stamped 10 pixels in from the upper-left corner and the QR
    // code 10 pixels in from the lower-right one. The result is kept, with
    // the name "ScreenshotImage_<time stamp>.png", for
    // SaveTextureWithLogoAndQRCode, and shown in `preview` when given.
    // Nothing is saved: both return "". A null logo, QR code or tex is
    // logged as an error and returns "" with nothing captured or kept (an
    // earlier kept picture stays). The picture a new one replaces is not
    // freed: a preview may still show it.
    std::string CaptureScreenshotWithLogoAndQRCode(engine::Texture2D* logo, engine::Texture2D* QRcode,
                                                   engine::UI::RawImage* preview);
    std::string CaptureTextureWithLogoAndQRCode(engine::Texture2D* logo, engine::Texture2D* QRcode,
                                                engine::UI::RawImage* preview, engine::Texture2D* tex);
    // Nothing kept yet: "" with an error.
    std::string SaveTextureWithLogoAndQRCode();
    std::string SaveTexture(engine::Texture2D* tex, const script::ScriptFunction& saveCallBack);
    // Bilinear resampling into a new texture of the source's format, stretched
    // to the target's aspect ratio. Sizes below one pixel (or not finite) are
    // an ArgumentException.
    static engine::Texture2D* ScaleTexture(engine::Texture2D* source, float targetWidth, float targetHeight);
    // Renders `camera` off-screen at the screen's size and reads `rect` into a
    // new RGB24 texture. A side that cannot be an int is an ArgumentException.
    engine::Texture2D* CaptureCamera(engine::Camera* camera, engine::Rect rect);

    // The stamped picture kept for SaveTextureWithLogoAndQRCode.
    engine::Texture2D* keptTexture() const { return textureWithLogoAndQRCode.get(); }

    // "yyyyMMddHHmmss" of localTime().
    static std::string GetCurTime();
    static std::string GetPhotoPath();
    static std::function<std::tm()>& localTime();
    static void ResetForTests();

private:
    // The texture is freed after the save unless `preview` shows it.
    std::string CutImage(const std::string& name, engine::UI::RawImage* preview);
    // The main camera's picture of the whole screen, as a new RGB24 texture
    // of the screen's size.
    engine::Texture2D* CaptureMain();
    // False, with an error, when the logo or the QR code is null.
    static bool CanStamp(engine::Texture2D* logo, engine::Texture2D* QRcode);
    // Scales and stamps `source` and keeps the result.
    void StampAndKeep(engine::Texture2D& source, engine::Texture2D& logo, engine::Texture2D& QRcode,
                      engine::UI::RawImage* preview);
    // Renders `camera` into a new target of w x h and reads `source` into
    // `into` at (0, 0); the target is gone when this returns or throws.
    void RenderAndRead(engine::Camera& camera, int w, int h, engine::Rect source, engine::Texture2D& into);
    std::string SavePhoto(const std::vector<uint8_t>& bytes, const std::string& fileName);

    engine::Rect rect{0, 0, 100, 100};
    engine::Ref<engine::RenderTexture> _renderTexture;
    engine::Ref<engine::Texture2D> textureWithLogoAndQRCode;
    std::string textureWithLogoAndQRCodeName;
};

}  // namespace AppFramework
