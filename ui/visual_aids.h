#pragma once
// Small visual aids of the UI: grey images and groups through one shared grey
// material each ("Custom/UI-Gray"), a toggle that swaps foreground and
// background objects, a blinking object, a flip-book over a raw image and a
// capture of a screen region into a texture shown on a raw image.
//
// Everything runs on the main thread. The shared grey materials are made on
// first use and kept in GrayState (ResetForTests drops them); a destroyed one
// is made again. The components hold the objects they show through Ref, so a
// destroyed one is skipped (ToggleExt) or raises base::NullReferenceException
// (which the player logs). UICapture owns its texture and destroys it with
// itself or with the next capture.
#include <functional>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/routine.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/toggle.h"

struct GrayState {
    static void ResetForTests();
};

class UIImageGray {
public:
    static constexpr const char* kShaderName = "Custom/UI-Gray";
    // A null image is a base::NullReferenceException.
    static void SetUIGray(engine::UI::Image* img);
    static void Recovery(engine::UI::Image* img);
    // Null (after the log line "null") while the shader is not registered.
    static engine::Material* GetGrayMat();
};

class GrayGroup : public engine::GameBehaviour {
public:
    // Every graphic of `group` and its descendants, inactive ones too; a
    // null group does nothing.
    static void SetGray(engine::GameObject* group, bool gray);
    void set_Gray(bool v) { SetGray(gameObject(), v); }
    // As UIImageGray's, without the log line.
    static engine::Material* GetGrayMat();
};

class ToggleExt : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> ForegroundObj, FG1, FG2;
    engine::Ref<engine::GameObject> BackgroundObj, BG1, BG2;

    void FreshState();
    void OnValueChanged(bool on) { (void)on, FreshState(); }

    // Needs a toggle on the object (base::NullReferenceException otherwise).
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::UI::Toggle> toggle;
    int listener_ = 0;
};

class HideSel : public engine::GameBehaviour {
public:
    float hideTimer = 2;

    void Awake() override;
    void Update() override;

private:
    bool show = true;
    float delTime = 0;
    engine::Vector3 scale;
};

class RawImageAnimation : public engine::GameBehaviour {
public:
    int TileX = 4;
    int TileY = 4;
    int Fps = 24;

    void Awake() override;
    void Update() override;

    struct Cell {
        int frame, column, row;
        engine::Rect uv;
    };
    // The cell shown at `seconds`; tile counts below 1 count as 1.
    Cell CellAt(float seconds) const;

private:
    engine::Ref<engine::UI::RawImage> image;
};

class UICapture : public engine::GameBehaviour {
public:
    bool capture = false;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::UI::Canvas> canvas;
    engine::Ref<engine::RectTransform> range;
    engine::Ref<engine::UI::RawImage> img;
    std::function<void()> CallBack;

    // Hides img, makes a texture of range's size x the canvas's scale factor
    // (rounded half to even) and, at the end of this frame, reads the screen
    // under range into it and shows it. A size under one pixel on either side
    // (or one no texture can take) logs a warning and keeps the last picture.
    void Capture();
    engine::Texture2D* texture() const { return tex.get(); }

    void Update() override;
    void OnDestroy() override;

private:
    static engine::Routine ShowWhenDrawn(UICapture* self, engine::Ref<engine::Texture2D> shot);
    engine::Ref<engine::Texture2D> tex;
};

// Template classes (names and fields) for the scene loader.
void RegisterVisualAidClasses();
