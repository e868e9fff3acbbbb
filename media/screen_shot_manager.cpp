/*
 * Renders a camera into a texture, optionally stamps a logo and a QR code on it, and saves
 * pictures as PNG files. The captures go through RenderAndRead, and the files through SavePhoto,
 * which picks the folder by platform. Stamping and saving are separate steps: StampAndKeep leaves
 * the picture and its file name in two members, and SaveTextureWithLogoAndQRCode writes them
 * later. The stamping calls therefore return an empty string even when they succeed.
 */
#include "media/screen_shot_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/capture_support.h"
#include "media/texture_combine.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"

namespace AppFramework {

namespace {
struct Statics {
    std::function<std::tm()> localTime;
};
Statics& S() {
    static Statics s;
    return s;
}

// localtime_r fills the caller's struct, where plain localtime would return a buffer shared by the
// whole process.
std::tm SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}
}  // namespace

// Returned by reference so that a caller can assign another clock; while it is empty, GetCurTime
// uses the system's.
std::function<std::tm()>& ScreenShotManager::localTime() { return S().localTime; }
void ScreenShotManager::ResetForTests() { S() = Statics{}; }

std::string ScreenShotManager::GetCurTime() {
    const std::tm t = S().localTime ? S().localTime() : SystemLocalTime();
    char buf[32];
    // The parts are padded with zeros, so eight minutes and nine seconds past seven in the morning
    // ends in "070809", and names with this stamp sort by time. The resolution is one second: two
    // pictures taken within the same second get the same name.
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &t);
    return buf;
}

std::string ScreenShotManager::GetPhotoPath() {
    using engine::RuntimePlatform;
    const RuntimePlatform p = engine::Application::platform();
    // A data folder "/game/Data" gives "/game/Data/../Screenshots", a folder beside the data and
    // not inside it.
    if (!engine::Application::isMobilePlatform()) return engine::Application::dataPath() + "/../" + "Screenshots";
    if (p == RuntimePlatform::Android) return engine::Application::externalStoragePath() + "/DCIM/" + "Screenshots";
    if (p == RuntimePlatform::IPhonePlayer) return engine::Application::persistentDataPath() + "/" + "Screenshots";
    return "Screenshots";
}

std::string ScreenShotManager::SavePhoto(const std::vector<uint8_t>& bytes, const std::string& fileName) {
    const std::string folder = GetPhotoPath();
    // Earlier pictures stay, on iOS too.
    if (!base::file::DirectoryExists(folder)) base::file::CreateDirectories(folder);
    const std::string path = base::Format("{0}/{1}", folder, fileName);
    base::file::WriteAllBytes(path, bytes);
    return path;
}

// w and h size the render target, while source is the part of it that is copied to the lower
// corner of into. The two differ in CaptureCamera, which renders a full screen and reads a piece.
void ScreenShotManager::RenderAndRead(engine::Camera& camera, int w, int h, engine::Rect source,
                                      engine::Texture2D& into) {
    engine::RenderTexture* rt = engine::RenderTexture::Create(w, h, 24);
    // Held in a member because the destructor of Restore finds the target through self.
    _renderTexture = rt;
    engine::Ref<engine::Camera> cam(&camera);
    // Put back and freed however the capture ends.
    struct Restore {
        ScreenShotManager* self;
        engine::Ref<engine::Camera> cam;
        ~Restore() {
            // The order matters: the camera and the active slot let go of the target before it is
            // destroyed. Both are set to null, so the camera draws to the screen again.
            if (cam) cam->set_targetTexture(nullptr);
            engine::RenderTexture::set_active(nullptr);
            if (engine::RenderTexture* r = self->_renderTexture.get()) engine::DestroyImmediate(r);
            self->_renderTexture = nullptr;
        }
    } restore{this, cam};
    camera.set_targetTexture(rt);
    camera.Render();
    engine::RenderTexture::set_active(rt);
    into.ReadPixels(source, 0, 0);
    into.Apply();
}

// The caller owns the returned texture; both callers here put it straight into a ScopedObject.
engine::Texture2D* ScreenShotManager::CaptureMain() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) throw base::InvalidOperationException("There is no main camera to capture");
    rect = {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    // Held while rendering, so an exception from RenderAndRead frees the texture.
    media::ScopedObject<engine::Texture2D> tex(
        engine::Texture2D::Create(engine::Screen::width(), engine::Screen::height(), engine::TextureFormat::RGB24, false));
    RenderAndRead(*cam, static_cast<int>(rect.width), static_cast<int>(rect.height), rect, *tex);
    return tex.release();
}

std::string ScreenShotManager::CutImage(const std::string& name, engine::UI::RawImage* preview) {
    media::ScopedObject<engine::Texture2D> tex(CaptureMain());
    if (preview) preview->set_texture(tex.get());
    const std::string path = SavePhoto(tex->EncodeToPNG(), name);
    // A texture on show has to outlive this call, so the holder gives it up; without a preview it
    // is destroyed on return.
    if (preview) tex.release();
    return path;
}

std::string ScreenShotManager::CaptureScreenshot(const std::string& name, engine::UI::RawImage* preview) {
    // A given name is used as it stands, so it has to bring its own extension.
    return CutImage(name.empty() ? base::Format("Screenshot_{0}.png", GetCurTime()) : name, preview);
}

bool ScreenShotManager::CanStamp(engine::Texture2D* logo, engine::Texture2D* QRcode) {
    // A pointer can be non-null while its engine object is already destroyed, hence the second
    // test on each.
    if (logo && logo->IsAlive() && QRcode && QRcode->IsAlive()) return true;
    engine::Debug::LogError("ScreenShotManager: the logo or the QR code is null; nothing was stamped");
    return false;
}

// Works on a scaled copy, so the overlays never touch source, and the caller may free it
// afterwards.
void ScreenShotManager::StampAndKeep(engine::Texture2D& source, engine::Texture2D& logo, engine::Texture2D& QRcode,
                                     engine::UI::RawImage* preview) {
    using Corner = TextureCombine::WaterMarkConrner;
    // Each overlay changes its background and returns a new copy: the
    // scaled and the half-stamped pictures are ours to free.
    media::ScopedObject<engine::Texture2D> scaled(ScaleTexture(&source, 1920, 1080));
    media::ScopedObject<engine::Texture2D> withLogo(
        TextureCombine::TextureOverlay(scaled.get(), &logo, Corner::uperLeft, {10, 10}));
    media::ScopedObject<engine::Texture2D> stamped(
        TextureCombine::TextureOverlay(withLogo.get(), &QRcode, Corner::lowerRight, {10, 10}));
    // Built before the release: if formatting throws, the holder still frees the picture and the
    // two members keep their old values. After this line the name and the texture are replaced
    // together.
    std::string name = base::Format("ScreenshotImage_{0}.png", GetCurTime());
    textureWithLogoAndQRCode = stamped.release();
    textureWithLogoAndQRCodeName = std::move(name);
    if (preview) preview->set_texture(textureWithLogoAndQRCode.get());
}

std::string ScreenShotManager::CaptureScreenshotWithLogoAndQRCode(engine::Texture2D* logo, engine::Texture2D* QRcode,
                                                                  engine::UI::RawImage* preview) {
    // Tested before the capture, so a missing overlay costs no rendering.
    if (!CanStamp(logo, QRcode)) return "";
    media::ScopedObject<engine::Texture2D> shot(CaptureMain());
    StampAndKeep(*shot, *logo, *QRcode, preview);
    return "";
}

std::string ScreenShotManager::CaptureTextureWithLogoAndQRCode(engine::Texture2D* logo, engine::Texture2D* QRcode,
                                                               engine::UI::RawImage* preview, engine::Texture2D* tex) {
    if (!tex || !tex->IsAlive()) {
        engine::Debug::LogError("ScreenShotManager: there is no texture to stamp");
        return "";
    }
    if (!CanStamp(logo, QRcode)) return "";
    // The texture passed in remains the caller's; it is neither changed nor destroyed here.
    StampAndKeep(*tex, *logo, *QRcode, preview);
    return "";
}

std::string ScreenShotManager::SaveTextureWithLogoAndQRCode() {
    engine::Texture2D* tex = textureWithLogoAndQRCode.get();
    if (!tex) {
        engine::Debug::LogError("ScreenShotManager: there is no stamped picture to save; capture one first");
        return "";
    }
    // The picture and its name stay held, so saving again writes to the same file name.
    return SavePhoto(tex->EncodeToPNG(), textureWithLogoAndQRCodeName);
}

std::string ScreenShotManager::SaveTexture(engine::Texture2D* tex, const script::ScriptFunction& saveCallBack) {
    if (!tex || !tex->IsAlive()) throw base::ArgumentNullException("tex");
    const std::string path = SavePhoto(tex->EncodeToPNG(), base::Format("VorlemImage_{0}.png", GetCurTime()));
    // Reached only after the file is written; an exception from SavePhoto passes to the caller
    // without the callback being run.
    if (saveCallBack) saveCallBack.Call(path);
    return path;
}

// Scales with bilinear filtering: each target pixel is a weighted mix of the four source pixels
// around its position. The result is a new texture that the caller owns.
engine::Texture2D* ScreenShotManager::ScaleTexture(engine::Texture2D* source, float targetWidth, float targetHeight) {
    if (!source || !source->IsAlive()) throw base::ArgumentNullException("source");
    // Written as negated ranges so that NaN, which fails every comparison, is refused as well. The
    // lower bound of 1 keeps the size from being cut to 0 below.
    if (!(targetWidth >= 1 && targetWidth < 65536) || !(targetHeight >= 1 && targetHeight < 65536))
        throw base::ArgumentException(base::Format("Cannot scale to {0} x {1}", targetWidth, targetHeight));
    const int w = static_cast<int>(targetWidth), h = static_cast<int>(targetHeight);
    engine::Texture2D* out = engine::Texture2D::Create(w, h, source->format(), false);
    const int sw = source->width(), sh = source->height();
    const std::vector<uint8_t>& src = source->pixels();
    std::vector<engine::Color32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto at = [&](int x, int y, int ch) {
        // Neighbours past the edge repeat the edge pixel. Scaling a width of 2 up to 4 puts x = 3
        // at 1.5, so its right neighbour would be column 2 and is read as column 1.
        x = std::clamp(x, 0, sw - 1), y = std::clamp(y, 0, sh - 1);
        return static_cast<float>(src[(static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)) * 4 + ch]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at the normalised position (x / width, y / height).
            const float fx = static_cast<float>(x) / targetWidth * sw, fy = static_cast<float>(y) / targetHeight * sh;
            // Scaling 960 columns to 1920 puts x = 5 at 2.5: x0 is 2 and ax is 0.5, an equal mix
            // of columns 2 and 3.
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const float ax = fx - x0, ay = fy - y0;
            uint8_t c[4];
            for (int ch = 0; ch < 4; ++ch) {
                // Blends along x in the upper and lower row first, then between the two rows. With
                // 100 on the left, 200 on the right and ax = 0.25, a row gives 125.
                const float v = (at(x0, y0, ch) * (1 - ax) + at(x0 + 1, y0, ch) * ax) * (1 - ay) +
                                (at(x0, y0 + 1, ch) * (1 - ax) + at(x0 + 1, y0 + 1, ch) * ax) * ay;
                // Rounded, since a plain cast would cut 125.9 to 125; the clamp keeps the value
                // within a byte.
                c[ch] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            }
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {c[0], c[1], c[2], c[3]};
        }
    out->SetPixels32(px);
    out->Apply();
    return out;
}

engine::Texture2D* ScreenShotManager::CaptureCamera(engine::Camera* camera, engine::Rect r) {
    if (!camera || !camera->IsAlive()) throw base::ArgumentNullException("camera");
    const int w = media::PixelSide(r.width), h = media::PixelSide(r.height);
    media::ScopedObject<engine::Texture2D> tex(engine::Texture2D::Create(w, h, engine::TextureFormat::RGB24, false));
    // The target has the size of the screen, so r is a region in screen pixels. On a 1920 x 1080
    // screen, an r at (100, 50) with sides 640.9 and 360 gives a 640 x 360 texture read from that
    // point.
    RenderAndRead(*camera, engine::Screen::width(), engine::Screen::height(), r, *tex);
    return tex.release();
}

}  // namespace AppFramework
