/*
 * Holds small visual helpers: greying of images and whole groups, objects switched by a toggle,
 * blinking, a flip-book of texture cells, and a capture of a screen region into a texture. The two
 * grey materials are made on demand and shared through one process-wide state. The capture is the
 * only part that spans frames: it prepares a texture, then a routine fills and shows it at the end
 * of the frame. Destroying that texture is also how a pending capture is called off.
 */
#include "ui/visual_aids.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"

using namespace engine;
using namespace engine::UI;

namespace {

struct GrayMaterials {
    Ref<Material> image;  // UIImageGray's
    Ref<Material> group;  // GrayGroup's
};
GrayMaterials& Grays() {
    static GrayMaterials s;
    return s;
}

// Creates the material once and returns the stored one afterwards. A failed shader lookup is not
// remembered, so the next call tries again, and a destroyed material is made anew.
Material* MakeGray(Ref<Material>& slot, bool logMissing) {
    if (slot) return slot.get();
    Shader* shader = Shader::Find(UIImageGray::kShaderName);
    if (!shader) {
        if (logMissing) Debug::Log("null");
        return nullptr;
    }
    slot = Material::Create(shader);
    return slot.get();
}

Image& Checked(Image* img) {
    if (!img) throw base::NullReferenceException("The image is null.");
    return *img;
}

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Whole pixels, halves to the even neighbour; NaN and sizes past int as -1.
int64_t RoundHalfEven(double v) {
    // The negated comparison also catches NaN, for which every ordinary comparison is false.
    if (!(std::abs(v) < 1e15)) return -1;
    // Relies on the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace

void GrayState::ResetForTests() { Grays() = GrayMaterials{}; }

// ---- grey ----

void UIImageGray::SetUIGray(Image* img) {
    Image& image = Checked(img);
    // Without the shader this passes null, which is the same call Recovery makes.
    image.set_material(GetGrayMat());
    image.SetMaterialDirty();
}

void UIImageGray::Recovery(Image* img) { Checked(img).set_material(nullptr); }

Material* UIImageGray::GetGrayMat() { return MakeGray(Grays().image, true); }

Material* GrayGroup::GetGrayMat() { return MakeGray(Grays().group, false); }

// All graphics of the group share one grey material. Turning grey off sets null on each; a
// material a graphic had before is not remembered or put back.
void GrayGroup::SetGray(GameObject* group, bool gray) {
    if (!group) return;
    Material* m = gray ? GetGrayMat() : nullptr;
    for (Graphic* g : group->GetComponentsInChildren<Graphic>(true)) g->set_material(m);
}

// ---- toggle ----

void ToggleExt::Awake() {
    toggle = gameObject()->GetComponent<Toggle>();
    if (toggle) {
        // The listener holds a Ref and tests it, so a change arriving after the component is gone
        // does nothing.
        Ref<ToggleExt> self(this);
        listener_ = toggle->onValueChanged.Add([self](bool on) {
            if (self) self->OnValueChanged(on);
        });
    }
    // Brings the objects in line with the toggle's initial state; the listener only covers later
    // changes.
    FreshState();
}

void ToggleExt::OnDestroy() {
    if (toggle && listener_) toggle->onValueChanged.Remove(listener_);
    // Zero means no listener is registered, so a second call removes nothing.
    listener_ = 0;
}

// The foreground and background sets are always switched to opposite states. Slots left empty are
// skipped by Show.
void ToggleExt::FreshState() {
    const bool on = toggle->isOn();
    Show(ForegroundObj, on);
    Show(FG1, on);
    Show(FG2, on);
    Show(BackgroundObj, !on);
    Show(BG1, !on);
    Show(BG2, !on);
}

// ---- blinking ----

void HideSel::Awake() { scale = transform()->localScale(); }

void HideSel::Update() {
    delTime += Time::deltaTime();
    // With hideTimer 0.5 and frames of 0.2 s the switch comes at 0.6. The count restarts from
    // zero, so the extra 0.1 is not carried over.
    if (delTime > hideTimer) {
        show = !show;
        // Hiding is done by zero scale and the object stays active, so this Update goes on
        // counting toward the next showing.
        transform()->set_localScale(show ? scale : Vector3{0, 0, 0});
        delTime = 0;
    }
}

// ---- flip-book ----

void RawImageAnimation::Awake() { image = gameObject()->GetComponent<RawImage>(); }

// Turns a time into one cell of a TileX by TileY sheet, read left to right from the top row. With
// 4 x 2 tiles at 10 Fps, 0.6 s is frame 6: column 2, row 1, rectangle x 0.5, y 0, width 0.25,
// height 0.5. Tile counts below 1 are taken as 1, which keeps the remainder and divisions away
// from zero.
RawImageAnimation::Cell RawImageAnimation::CellAt(float seconds) const {
    const int64_t tx = TileX < 1 ? 1 : TileX;
    const int64_t ty = TileY < 1 ? 1 : TileY;
    // Cut toward zero, kept inside int64 so the cast is defined.
    const double frames = static_cast<double>(seconds) * Fps;
    const int64_t whole = std::isnan(frames) ? 0 : static_cast<int64_t>(std::clamp(frames, -9e18, 9e18));
    const int64_t f = whole % (tx * ty);
    const int64_t column = f % tx, row = f / tx;
    const float fx = static_cast<float>(tx), fy = static_cast<float>(ty);
    return {static_cast<int>(f), static_cast<int>(column), static_cast<int>(row),
            Rect{column / fx, 1 - 1 / fy - row / fy, 1 / fx, 1 / fy}};
}

// The cell comes straight from engine time and not from a running count, so slow frames skip cells
// but cause no drift.
void RawImageAnimation::Update() { image->set_uvRect(CellAt(Time::time()).uv); }

// ---- capture ----

void UICapture::Update() {
    if (!capture) return;
    // Cleared before the call, so one request gives one attempt even if Capture throws.
    capture = false;
    Capture();
}

void UICapture::Capture() {
    const Rect r = range->rect();
    const double scaleFactor = canvas->scaleFactor();
    const int64_t w = RoundHalfEven(r.width * scaleFactor);
    const int64_t h = RoundHalfEven(r.height * scaleFactor);
    // Checked before anything changes: a failed capture keeps the last one.
    if (w < 1 || h < 1 || w * h > std::numeric_limits<int32_t>::max() / 4) {
        Debug::LogWarning(base::Format("UICapture: a region of {0} x {1} pixels cannot be captured; the last picture stays",
                                       r.width * scaleFactor, r.height * scaleFactor));
        return;
    }
    // The picture stays hidden until the routine has filled the new texture.
    img->gameObject()->SetActive(false);
    // Destroying the old texture also ends a routine still waiting to fill it, as its Ref then
    // reads null.
    if (tex) Destroy(tex);
    tex = Texture2D::Create(static_cast<int>(w), static_cast<int>(h), false);
    StartRoutine(ShowWhenDrawn(this, tex));
}

// The raw self pointer is used only after the texture test. OnDestroy destroys the texture, so a
// live one means the component is still there.
Routine UICapture::ShowWhenDrawn(UICapture* self, Ref<Texture2D> shot) {
    co_await WaitForEndOfFrame{};
    // A capture made since, or the component's end, took the texture.
    if (!shot) co_return;
    const Vector3 p = self->cam->WorldToScreenPoint(self->range->position());
    // The position of range is taken as the top left corner and the region reaches down from it: a
    // point at y 500 with height 150 reads from y 350.
    shot->ReadPixels(Rect{p.x, p.y - shot->height(), static_cast<float>(shot->width()),
                          static_cast<float>(shot->height())},
                     0, 0);
    shot->Apply();
    self->img->set_texture(shot.get());
    self->img->gameObject()->SetActive(true);
    // Runs last, so the callback finds the new picture already set and visible.
    if (self->CallBack) self->CallBack();
}

void UICapture::OnDestroy() {
    if (tex) Destroy(tex);
}

void RegisterVisualAidClasses() {
    // CallBack is not among the registered fields, so it has to be set in code.
    auto& r = ClassRegistry::Instance();
    r.RegisterComponent<GrayGroup>("GrayGroup");
    r.RegisterComponent<ToggleExt>("ToggleExt")
        .Field("ForegroundObj", &ToggleExt::ForegroundObj)
        .Field("FG1", &ToggleExt::FG1)
        .Field("FG2", &ToggleExt::FG2)
        .Field("BackgroundObj", &ToggleExt::BackgroundObj)
        .Field("BG1", &ToggleExt::BG1)
        .Field("BG2", &ToggleExt::BG2);
    r.RegisterComponent<HideSel>("HideSel").Field("hideTimer", &HideSel::hideTimer);
    r.RegisterComponent<RawImageAnimation>("RawImageAnimation")
        .Field("TileX", &RawImageAnimation::TileX)
        .Field("TileY", &RawImageAnimation::TileY)
        .Field("Fps", &RawImageAnimation::Fps);
    r.RegisterComponent<UICapture>("UICapture")
        .Field("capture", &UICapture::capture)
        .Field("cam", &UICapture::cam)
        .Field("canvas", &UICapture::canvas)
        .Field("range", &UICapture::range)
        .Field("img", &UICapture::img);
}
