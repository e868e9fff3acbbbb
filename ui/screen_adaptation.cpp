/*
 * Fits interface elements to the screen they run on. The position and aspect adapters compute a
 * shift or a scale factor when the object wakes or starts, and repeat it each frame in the editor
 * so that a changed window shows at once. The position adapter works from values stored in Awake,
 * which must run before its AdaptUI has an effect. The picture cropper resizes an element until it
 * covers a target and passes the visible window to a shader. The rest turns a world point into a
 * canvas offset and applies visibility and draw order once at start.
 */
#include "ui/screen_adaptation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui/image.h"
#include "platform/script/value_convert.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// ---- UIPositionAdapter ----

Vector3 UIPositionAdapter::ori() const {
    switch (anchor) {
        case Anchor::Down: return {0, -1, 0};
        case Anchor::Left: return {-1, 0, 0};
        case Anchor::Right: return {1, 0, 0};
        default: return {0, 1, 0};
    }
}

// Starts from the stored position every time, so repeated calls do not add up. Anchored Left with
// a notch of 80 and an offset of 10, the element sits 90 left of where it was.
void UIPositionAdapter::AdaptUI() {
    if (!_isiPhoneX) return;
    const Vector3 move = ori() * (_notchSize.x + _offset);
    _rectTransform->set_anchoredPosition(_uiPos + Vector2{move.x, move.y});
}

void UIPositionAdapter::Awake() {
    // Outside play mode nothing is stored; _isiPhoneX stays false, which keeps AdaptUI away from
    // the unset transform.
    if (!engine::Application::isPlaying()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) throw base::NullReferenceException("UIPositionAdapter needs a RectTransform on '" + gameObject()->name() + "'");
    _rectTransform = rt;
    _uiPos = rt->anchoredPosition();
    const auto notched = AppFramework::Util::CallMethod("SystemInfoUtil", "IsiPhoneX");
    if (!notched || notched->empty()) return;
    const bool isNotched = notched->front().AsBool();
    const auto notch = AppFramework::Util::CallMethod("SystemInfoUtil", "GetiPhoneXNotchSize");
    if (!notch || notch->empty())
        throw base::InvalidCastException("SystemInfoUtil.GetiPhoneXNotchSize gave no notch size");
    // Both answers or neither: a failed question leaves the element alone.
    _notchSize = script::ValueOf<Vector2>::From(notch->front());
    // Set last, so a conversion that throws leaves the flag false.
    _isiPhoneX = isNotched;
}

void UIPositionAdapter::Update() {
    if (engine::Application::isEditor()) AdaptUI();
}

// ---- AspectRatioAdpater ----

void AspectRatioAdpater::Awake() {
    // May be null; AdaptAnchor then leaves the element as it is.
    _rectTransform = GetComponent<RectTransform>();
    AdaptUI();
}

void AspectRatioAdpater::Update() {
    if (engine::Application::isEditor()) AdaptUI();
}

void AspectRatioAdpater::AdaptUI() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (h == 0) {
        engine::Debug::Log("screenHeight:0");
        return;
    }
    const float a = w / h;
    const float r = _defaultAspectRatio;
    // The factor is at least 1 on both wider and narrower screens, and exactly 1 on a match. A
    // 2340 x 1080 screen has ratio 2.1667, giving 1.21875 + 0.001; the small extra makes the
    // element slightly larger than the bare ratio asks.
    float f = 1;
    if (a > r)
        f = a / r + 0.001f;
    else if (a < r)
        f = r / a + 0.001f;
    const Vector3 scale = transform()->localScale();
    // Height mode keeps the current x scale and Width mode the current y scale; All applies the
    // factor to both.
    const float sx = _aspectMode == AspectMode::Height ? scale.x : f;
    const float sy = _aspectMode == AspectMode::Width ? scale.y : f;
    if (_stretchType == StretchType::Anchor) {
        // The factor goes into the size here, so the scale is reset to 1 or it would count twice.
        // The old scale was read above, before this reset.
        transform()->set_localScale({1, 1, 1});
        AdaptAnchor(sx, sy, 1);
    } else {
        transform()->set_localScale({sx, sy, 1});
    }
}

void AspectRatioAdpater::AdaptAnchor(float x, float y, float) {
    RectTransform* rt = _rectTransform.get();
    if (!rt) return;
    // Half the size on each side of the anchors: a factor of 1.21975 on 1920 gives offsets of
    // about 1171 and -1171.
    const Vector2 half{x * _defaultScreenWidth * 0.5f, y * _defaultScreenHeight * 0.5f};
    rt->set_offsetMax(half);
    rt->set_offsetMin(Vector2{-half.x, -half.y});
}

// ---- UICutRect ----

void UICutRect::Start() {
    RectTransform* target = to.get();
    if (!target) throw base::NullReferenceException("UICutRect has no target rectangle");
    const engine::Rect r = target->rect();
    // Elements are handled in order, so one that throws leaves those before it cropped and those
    // after it untouched.
    for (const auto& from : froms) ScaleTo(from.get(), {r.width, r.height});
}

void UICutRect::ScaleTo(RectTransform* from, Vector2 toRect) {
    if (!from) throw base::NullReferenceException("UICutRect: an element to crop is missing");
    engine::UI::Graphic* picture = nullptr;
    Vector2 source;
    std::string shown;
    // A raw image takes precedence when the object has both kinds; only its path fills the text
    // that is logged below.
    if (auto* raw = from->gameObject()->GetComponent<engine::UI::RawImage>()) {
        engine::Texture2D* tex = raw->texture();
        if (!tex) throw base::NullReferenceException("'" + from->gameObject()->name() + "' shows no texture");
        source = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
        picture = raw;
        shown = tex->ToString() + source.ToString();
    } else {
        auto* image = from->gameObject()->GetComponent<engine::UI::Image>();
        engine::Sprite* sprite = image ? image->sprite() : nullptr;
        if (!sprite) throw base::NullReferenceException("'" + from->gameObject()->name() + "' shows no sprite");
        source = {sprite->rect().width, sprite->rect().height};
        picture = image;
    }
    // A side of 0 would scale by an infinite factor.
    if (!(source.x > 0) || !(source.y > 0)) {
        engine::Debug::LogWarning("UICutRect: '" + from->gameObject()->name() + "' has a picture of size " +
                                  source.ToString() + ", skipped");
        return;
    }
    // A new material for each call, because the crop values set below belong to this one element.
    engine::Material* material = engine::Material::Create(engine::Shader::Find("UI/CullRect"));
    picture->set_material(material);
    if (!shown.empty()) engine::Debug::Log(shown);

    // The larger ratio makes the picture cover the target on both sides. A 1000 x 500 source on a
    // 400 x 400 target has ratios 0.4 and 0.8, so it becomes 800 x 400.
    const float k = std::max(toRect.x / source.x, toRect.y / source.y);
    const Vector2 s{k * source.x, k * source.y};
    from->SetSizeWithCurrentAnchors(0, s.x);
    from->SetSizeWithCurrentAnchors(1, s.y);
    material->SetFloat("_OriWigth", s.x);
    material->SetFloat("_OriHigh", s.y);
    // The overhang is split evenly between opposite edges. In the 800 x 400 example it is 400 by
    // 0, so the window is 200..600 across and 0..400 up.
    const Vector2 e{s.x - toRect.x, s.y - toRect.y};
    material->SetVector("_CullRect", {e.x / 2, toRect.x + e.x / 2, e.y / 2, toRect.y + e.y / 2});
}

// ---- WorldToCanvas ----

namespace FrameWorkUI {

// A missing camera is checked first, so it gives (0, 0) even when the canvas transform is null
// too.
Vector2 UICanvasExternsions::WorldToCanvas(engine::UI::Canvas*, RectTransform* rtCanvas, Vector3 worldPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {0, 0};
    if (!rtCanvas) throw base::NullReferenceException("WorldToCanvas needs the canvas's RectTransform");
    const Vector3 vp = cam->WorldToViewportPoint(worldPos);
    const engine::Rect r = rtCanvas->rect();
    // Viewport coordinates run from 0 to 1 with the centre at 0.5: x = 0.75 on a canvas 1920 wide
    // gives 480.
    return {std::trunc((vp.x - 0.5f) * r.width), std::trunc((vp.y - 0.5f) * r.height)};
}

}  // namespace FrameWorkUI

// ---- VisbleControl, UIDepth ----

void VisbleControl::Start() {
    // The editor setting also applies to every platform other than the two named below.
    bool show = controlEditorShow;
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::IPhonePlayer: show = controlIOSShow; break;
        case engine::RuntimePlatform::Android: show = controlAndroidShow; break;
        default: break;
    }
    gameObject()->SetActive(show);
}

void UIDepth::Start() {
    // Applied once: a renderer added later keeps its own order.
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(false)) r->set_sortingOrder(order);
}
