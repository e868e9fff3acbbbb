/*
 * Keeps overlay objects usable while they load, while they are shown and while they wait for
 * reuse. Size, sprite and click action are stored in the record when they arrive before the
 * object, and Init applies them once it exists. After that a record alternates between
 * SetActive(false), which parks its object, and InitFromPool, which attaches it to a new parent.
 */
#include "ui/cache_item.h"

#include "ui/emoji_text.h"

namespace EmojiText {

using engine::Vector2;
using engine::Vector3;

// A null object leaves made_ false, so the record still counts as loading, not lost. A transform
// of another kind leaves RectTrans null, and attaching, placing and parking then do nothing.
void CacheItem::Init(engine::GameObject* go, engine::Transform* parent) {
    Go = go;
    if (!go) return;
    made_ = true;
    RectTrans = dynamic_cast<engine::RectTransform*>(go->transform());
    Attach(parent);
}

void CacheItem::Attach(engine::Transform* parent) {
    engine::RectTransform* rt = RectTrans.get();
    if (!rt) return;
    rt->SetParent(parent, true);
    rt->set_localScale(Vector3::one());
    rt->set_localRotation(engine::Quaternion::identity());
    rt->set_pivot({0, 0});
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    // The stored placement goes on last, after the anchors it is measured from. A pooled record
    // gets its previous placement back here until Place is called again.
    if (placed_) {
        rt->set_sizeDelta(size_);
        rt->set_anchoredPosition(Vector2(position_));
    }
}

void CacheItem::InitFromPool(engine::Transform* parent) {
    if (!RectTrans) return;
    Attach(parent);
    // Only an object that parking itself switched off is switched on again.
    if (switchedOff_ && Go) {
        switchedOff_ = false;
        Go->SetActive(true);
    }
}

engine::Transform* CacheItem::PoolTransform() {
    // A failed search is not remembered, so a pool node created later is still found by the next
    // parking.
    if (!_poolTransform) {
        const std::string path = GetPoolPath();
        if (engine::GameObject* node = engine::GameObject::Find(path)) _poolTransform = node->transform();
        else EmojiText::NoteMissingPoolNode(path);
    }
    return _poolTransform.get();
}

void CacheItem::SetActive(bool active) {
    // Activating does nothing at this level; InitFromPool brings the object back.
    if (active || !RectTrans) return;
    if (engine::Transform* pool = PoolTransform()) {
        RectTrans->SetParent(pool, true);
        RectTrans->set_anchoredPosition(Vector2(HIDE_POSITION));
    } else if (Go && Go->activeSelf()) {
        // Parked in place: hidden under its text until it is taken again.
        switchedOff_ = true;
        Go->SetActive(false);
    }
}

void CacheItem::Place(Vector2 size, Vector3 position) {
    size_ = size;
    position_ = position;
    placed_ = true;
    if (engine::RectTransform* rt = RectTrans.get()) {
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(Vector2(position));
    }
}

void CacheImage::Init(engine::GameObject* go, engine::Transform* parent) {
    CacheItem::Init(go, parent);
    Image = go ? go->GetComponent<engine::UI::Image>() : nullptr;
    // The flag, not the pointer, marks a waiting sprite, because null is a valid request that
    // empties the image.
    if (Image && pending_) {
        Image->set_sprite(sprite.get());
        sprite = nullptr;
        pending_ = false;
    }
}

void CacheImage::SetSprite(engine::Sprite* s) {
    if (!Image) {
        sprite = s;
        pending_ = true;
        return;
    }
    Image->set_sprite(s);
}

void ClickableItem::SetClick(std::function<void()> action) {
    click_ = std::move(action);
    ApplyClick();
}

void ClickableItem::ApplyClick() {
    engine::UI::Button* b = Button.get();
    if (!b || !click_) return;
    // Clearing first keeps a reused button from running the actions of its earlier uses as well.
    b->onClick().RemoveAllListeners();
    b->onClick().AddListener(click_);
}

void CacheButton::Init(engine::GameObject* go, engine::Transform* parent) {
    CacheItem::Init(go, parent);
    Image = go ? go->GetComponent<engine::UI::Image>() : nullptr;
    Button = go ? go->GetComponent<engine::UI::Button>() : nullptr;
    ApplyClick();
    if (Image && spriteSet_) Image->set_sprite(sprite_.get());
}

void CacheButton::SetSprite(engine::Sprite* s) {
    sprite_ = s;
    spriteSet_ = true;
    if (Image) Image->set_sprite(s);
}

void CacheDummyImage::Init(engine::GameObject* go, engine::Transform* parent) {
    CacheItem::Init(go, parent);
    Button = go ? go->GetComponent<engine::UI::Button>() : nullptr;
    ApplyClick();
}

void CacheEmoji::SetActive(bool active) {
    CacheItem::SetActive(active);
    if (Go) Go->SetActive(active);
}

void CacheEmoji::InitFromPool(engine::Transform* parent) {
    CacheItem::InitFromPool(parent);
    // Needed even with a pool node: parking a face also switches it off, and the base class does
    // not record that in switchedOff_.
    SetActive(true);
}

}  // namespace EmojiText
