#pragma once
// Components that fit UI layouts to the device, placed on object templates:
// away from a screen notch (UIPositionAdapter), to the screen's aspect ratio
// against a 1920 x 1080 design (AspectRatioAdpater), cropping pictures to
// cover a target (UICutRect), showing an object only on some platforms
// (VisbleControl) and setting the draw order of renderers (UIDepth); plus
// the canvas extension WorldToCanvas. They act when created or started; the
// two adapters act again every frame in the editor. Main thread only. The
// elements they move are engine objects held through Ref.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

class UIPositionAdapter : public engine::GameBehaviour {
public:
    enum class Anchor : int { Up = 0, Down = 1, Left = 2, Right = 3 };

    Anchor anchor = Anchor::Left;
    float _offset = 0;

    // The direction of `anchor`: Down (0, -1, 0), Left (-1, 0, 0),
    // Right (1, 0, 0), anything else (0, 1, 0).
    engine::Vector3 ori() const;
    // On a notched screen: the created position moved along ori by the notch
    // size's first component plus _offset; otherwise nothing.
    void AdaptUI();

    // Asks the scripts (SystemInfoUtil.IsiPhoneX, GetiPhoneXNotchSize);
    // without an answer the element stays. No rectangle transform: a
    // base::NullReferenceException; answers of the wrong kind an
    // InvalidCastException.
    void Awake() override;
    void Start() override { AdaptUI(); }
    void Update() override;

    bool isiPhoneX() const { return _isiPhoneX; }
    engine::Vector2 notchSize() const { return _notchSize; }

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Vector2 _uiPos;
    bool _isiPhoneX = false;
    engine::Vector2 _notchSize;
};

class AspectRatioAdpater : public engine::GameBehaviour {
public:
    enum class StretchType : int { Scale = 0, Anchor = 1 };
    enum class AspectMode : int { All = 0, Height = 1, Width = 2 };

    StretchType _stretchType = StretchType::Anchor;
    AspectMode _aspectMode = AspectMode::All;
    float _defaultScreenWidth = 1920;
    float _defaultScreenHeight = 1080;
    float _defaultAspectRatio = 1.7777778f;

    // Single-precision maths throughout. A screen height of 0 logs
    // "screenHeight:0" and changes nothing.
    void AdaptUI();
    // The element becomes x * design width by y * design height around its
    // anchors; nothing without a rectangle transform. z is not used.
    void AdaptAnchor(float x, float y, float z);

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
};

class UICutRect : public engine::GameBehaviour {
public:
    std::vector<engine::Ref<engine::RectTransform>> froms;
    engine::Ref<engine::RectTransform> to;

    // Crops one picture (a raw image's texture, else an image's sprite) to
    // cover `toRect`, through a new "UI/CullRect" material. A source with a
    // side of 0 is skipped with a warning. No picture: NullReferenceException;
    // the shader not registered: ArgumentNullException.
    static void ScaleTo(engine::RectTransform* from, engine::Vector2 toRect);
    void Start() override;
};

namespace FrameWorkUI {
struct UICanvasExternsions {
    // The offset of `worldPos` from the canvas centre, in canvas units, each
    // part cut toward zero; (0, 0) without a main camera. `canvas` is unused.
    static engine::Vector2 WorldToCanvas(engine::UI::Canvas* canvas, engine::RectTransform* rtCanvas,
                                         engine::Vector3 worldPos);
};
}  // namespace FrameWorkUI

class VisbleControl : public engine::GameBehaviour {
public:
    bool controlIOSShow = false;
    bool controlAndroidShow = false;
    bool controlEditorShow = true;

    void Start() override;
};

class UIDepth : public engine::GameBehaviour {
public:
    int order = 0;

    // Every renderer on the active objects of this object and below.
    void Start() override;
};
