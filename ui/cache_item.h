#pragma once
// The records that wrap the rich text's overlay objects (images, buttons,
// link areas, faces), and the invisible image of the link areas.
//
// Lifetime: records are shared (std::shared_ptr) by the text that shows them
// and the free lists of EmojiText; their objects are engine objects held
// through Ref, so an object destroyed with the text it was attached to reads
// as null and the record counts as lost (lost() - it is never handed out
// again). A record without an object yet is still loading its template.
//
// Parking (SetActive(false)) moves the object under the pool node
// "EmojiTextPool/<kind>" at anchored position (0, 0). Without that node the
// object stays where it is, switched inactive, and the missing node is
// logged once (EmojiText::ResetForTests forgets that).
#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

namespace EmojiText {

// Draws nothing but takes pointer hits, so a button on its object can be pressed.
class DummyImage : public engine::UI::Image {
protected:
    void OnPopulateMesh(std::vector<engine::UI::UIQuad>& quads) override { quads.clear(); }
};

class CacheItem {
public:
    static constexpr engine::Vector3 HIDE_POSITION{0, 0, 0};

    virtual ~CacheItem() = default;

    // Takes `go` (may be null) and attaches it to `parent`, placed from the
    // parent's lower-left corner; then the kind's own step.
    virtual void Init(engine::GameObject* go, engine::Transform* parent);
    virtual std::string GetPoolPath() const { return {}; }
    virtual void SetActive(bool active);
    virtual void InitFromPool(engine::Transform* parent);

    // Size and anchored position, kept for an object that is still loading.
    void Place(engine::Vector2 size, engine::Vector3 position);
    // The object was made and has since been destroyed (or its template came
    // too late for a destroyed text).
    bool lost() const { return lost_ || (made_ && !Go); }
    void MarkLost() { lost_ = true; }

    bool Used = false;
    engine::Ref<engine::GameObject> Go;
    engine::Ref<engine::RectTransform> RectTrans;
    // The text that uses or last used the record.
    engine::Ref<engine::Transform> owner;

protected:
    void Attach(engine::Transform* parent);
    engine::Transform* PoolTransform();

    engine::Ref<engine::Transform> _poolTransform;
    engine::Vector2 size_;
    engine::Vector3 position_;
    bool placed_ = false;
    bool made_ = false;
    bool lost_ = false;
    bool switchedOff_ = false;  // parked in place for want of a pool node
};

class CacheImage : public CacheItem {
public:
    void Init(engine::GameObject* go, engine::Transform* parent) override;
    std::string GetPoolPath() const override { return "EmojiTextPool/Image"; }
    // Kept pending until the image component exists.
    void SetSprite(engine::Sprite* s);

    engine::Ref<engine::Sprite> sprite;
    engine::Ref<engine::UI::Image> Image;
    // Numbers the sprite requests: an answer to an older one is ignored.
    int request = 0;

private:
    bool pending_ = false;
};

// Items with a button keep their click action and give it to the button when
// the object arrives, so an overlay made while its template loads is pressable.
class ClickableItem : public CacheItem {
public:
    void SetClick(std::function<void()> action);
    engine::Ref<engine::UI::Button> Button;

protected:
    void ApplyClick();
    std::function<void()> click_;
};

class CacheButton : public ClickableItem {
public:
    void Init(engine::GameObject* go, engine::Transform* parent) override;
    std::string GetPoolPath() const override { return "EmojiTextPool/Button"; }
    // Put on the image now or when it arrives; null empties it.
    void SetSprite(engine::Sprite* s);

    engine::Ref<engine::UI::Image> Image;

private:
    engine::Ref<engine::Sprite> sprite_;
    bool spriteSet_ = false;
};

class CacheDummyImage : public ClickableItem {
public:
    void Init(engine::GameObject* go, engine::Transform* parent) override;
    std::string GetPoolPath() const override { return "EmojiTextPool/DummyImage"; }
};

class CacheEmoji : public CacheItem {
public:
    std::string GetPoolPath() const override { return "EmojiTextPool/Emoji"; }
    void SetActive(bool active) override;
    void InitFromPool(engine::Transform* parent) override;

    int Key = 0;
};

}  // namespace EmojiText
