/*
 * Creates sprites over texture rectangles and sizes the picture graphics that show them. Sprites
 * from Create and CreateFromImage go through Keep into one process-wide list that owns them, while
 * FromImage hands ownership to its caller. Arguments are checked before anything is built, so a
 * throw leaves no entry in the list. The Image and RawImage setters store the new value and then
 * mark what has to be redone.
 */
#include "platform/engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/errors.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

namespace {
// Sprites made by Create; destroyed ones are dropped on the next Create,
// never from inside the destroy call.
std::vector<std::unique_ptr<Sprite>>& Sprites() {
    static std::vector<std::unique_ptr<Sprite>> v;
    return v;
}
Sprite* Keep(std::unique_ptr<Sprite> s) {
    auto& all = Sprites();
    // The list holds pointers, so erasing or growing it never moves a live sprite and the returned
    // address stays valid.
    std::erase_if(all, [](const auto& p) { return !p->IsAlive(); });
    all.push_back(std::move(s));
    return all.back().get();
}
}  // namespace

Sprite::Sprite(std::string path, std::vector<uint8_t> bytes, Texture2D* texture, Rect rect, Vector2 pivot, bool owns)
    : Asset(std::move(path), AssetType::Sprite, std::move(bytes)), texture_(texture), rect_(rect), pivot_(pivot),
      ownsTexture_(owns) {
    // Only a sprite without a path borrows its texture's name.
    if (texture && this->path().empty()) set_name(texture->name());
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(pixelsPerUnit > 0) || std::isinf(pixelsPerUnit))
        throw base::ArgumentException("Could not create sprite: pixelsPerUnit must be above 0.");
    Sprite* s = Create(texture, rect, pivot);
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

// For a 200x100 rect at 100 pixels per unit and pivot (0, 0), the size is (2, 1) and the centre
// (1, 0.5); a pivot of (0.5, 0.5) puts the centre at zero.
Bounds Sprite::bounds() const {
    const Vector3 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0};
    return Bounds({(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0}, size);
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot) {
    if (!texture || !texture->IsAlive()) throw base::ArgumentNullException("texture");
    // Edges may touch the texture's border, and an empty rect passes; a NaN in any field does not.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.xMax() <= texture->width() &&
          rect.yMax() <= texture->height()))
        throw base::ArgumentException("Could not create sprite: the rect lies outside the texture.");
    return Keep(std::unique_ptr<Sprite>(new Sprite({}, {}, texture, rect, pivot, false)));
}

std::unique_ptr<Sprite> Sprite::FromImage(std::string path, std::vector<uint8_t> bytes) {
    // Decoded into a scratch texture first so a bad image leaves nothing behind.
    Texture2D* tex = Texture2D::Create(1, 1);
    if (!tex->LoadImage(bytes)) {
        DestroyImmediate(tex);
        return nullptr;
    }
    // Read after LoadImage, since the scratch texture began as 1x1.
    Rect r{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    auto s = std::unique_ptr<Sprite>(new Sprite(std::move(path), std::move(bytes), tex, r, {0.5f, 0.5f}, true));
    tex->set_name(s->name());
    return s;
}

Sprite* Sprite::CreateFromImage(std::string path, std::vector<uint8_t> bytes) {
    auto s = FromImage(std::move(path), std::move(bytes));
    return s ? Keep(std::move(s)) : nullptr;
}

void Sprite::OnObjectDestroyed() {
    MarkDestroyed();
    if (ownsTexture_) DestroyImmediate(texture_.get());
}

namespace UI {

void Image::set_sprite(Sprite* s) {
    sprite_ = s;
    SetAllDirty();
}

void Image::set_overrideSprite(Sprite* s) {
    overrideSprite_ = s;
    SetAllDirty();
}

void Image::set_fillAmount(float v) {
    // NaN is turned into 0 here, so the stored amount always lies in [0, 1].
    fillAmount_ = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
    SetVerticesDirty();
}

float Image::preferredWidth() const { return overrideSprite() ? overrideSprite()->rect().width : 0; }
float Image::preferredHeight() const { return overrideSprite() ? overrideSprite()->rect().height : 0; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!overrideSprite() || !rt) return;
    // Joining the anchors first takes the parent's size out of the result, so sizeDelta alone
    // gives the size.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({preferredWidth(), preferredHeight()});
}

void RawImage::set_texture(Texture2D* t) {
    texture_ = t;
    SetMaterialDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) return;
    rt->set_anchorMax(rt->anchorMin());
    // A 256x128 texture with a uv rect 0.5 wide and 1 high gives 128x128.
    rt->set_sizeDelta({std::round(texture_->width() * uvRect_.width), std::round(texture_->height() * uvRect_.height)});
}

}  // namespace UI
}  // namespace engine
