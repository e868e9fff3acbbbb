#pragma once
// Sprites and the two picture graphics.
//
// A Sprite is a rectangle of a texture (pixels, origin bottom-left) with a
// pivot (0..1 of the rect). Sprites are engine-owned assets: Sprite::Create
// keeps them in a process-wide list until Destroy / DestroyImmediate; a sprite
// decoded from an image (bundle entry of type sprite, built-in resource)
// owns its texture and destroys it with itself. Images and raw images hold
// their sprite or texture as a Ref: a destroyed one reads as null.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/bounds.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

class Sprite : public Asset {
public:
    // base::ArgumentNullException for a null texture; base::ArgumentException
    // when the rect does not lie inside the texture.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f});
    // As above with the pixels that make one world unit (> 0, else
    // base::ArgumentException).
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit);
    // A sprite over a whole decoded PNG; null when the bytes are not one.
    static std::unique_ptr<Sprite> FromImage(std::string path, std::vector<uint8_t> bytes);
    // FromImage, kept in the process-wide list.
    static Sprite* CreateFromImage(std::string path, std::vector<uint8_t> bytes);

    Texture2D* texture() const { return texture_.get(); }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // In world units around the pivot: size = rect size / pixelsPerUnit, the
    // centre offset from the pivot toward the rect's middle.
    Bounds bounds() const;

protected:
    void OnObjectDestroyed() override;

private:
    Sprite(std::string path, std::vector<uint8_t> bytes, Texture2D* texture, Rect rect, Vector2 pivot, bool ownsTexture);
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    bool ownsTexture_;
    float pixelsPerUnit_ = 100;
};

namespace UI {

class Image : public Graphic {
public:
    enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

    Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(Sprite* s);
    // Shown instead of `sprite` while set (and alive); reading gives the
    // sprite shown, so it falls back to `sprite`. Setting null clears it.
    Sprite* overrideSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite_.get(); }
    void set_overrideSprite(Sprite* s);
    Type type() const { return type_; }
    void set_type(Type t) { type_ = t; SetVerticesDirty(); }
    // Kept in [0, 1].
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float v);
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool v) { preserveAspect_ = v; SetVerticesDirty(); }
    // The shown sprite's pixel size, (0, 0) without a sprite.
    float preferredWidth() const;
    float preferredHeight() const;
    // Sizes the rect to the sprite; nothing without one.
    void SetNativeSize();

private:
    Ref<Sprite> sprite_;
    Ref<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

class RawImage : public Graphic {
public:
    Texture2D* texture() const { return texture_.get(); }
    void set_texture(Texture2D* t);
    // Normalised texture coordinates shown.
    Rect uvRect() const { return uvRect_; }
    void set_uvRect(Rect r) { uvRect_ = r; SetVerticesDirty(); }
    // The texture size times the uv rect; nothing without a texture.
    void SetNativeSize();

private:
    Ref<Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace UI
}  // namespace engine
