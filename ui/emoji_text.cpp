/*
 * Turns rich text with "<t=...>" tags into plain display text plus overlay objects laid over it.
 * set_text parses the tags, keyed by their UTF-16 index in the displayed text, and swaps each one
 * for a quad placeholder or coloured text. The mesh pass then finds those indices among the
 * laid-out quads, records where each tag landed and raises _dirty. The next Update takes overlay
 * records from pools shared by all texts, places them and hides the ones left over. Prefabs and
 * icon sprites may arrive later through callbacks, so these hold weak references and check the
 * record again.
 */
#include "ui/emoji_text.h"

#include <cstdint>
#include <limits>

#include "core/app_facade.h"
#include "core/manager_name.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/engine/resources_api.h"
#include "platform/engine/ui/text_generator.h"
#include "resources/resource_manager.h"

namespace EmojiText {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::UI::UIQuad;

// ---------------------------------------------------------------- shared state

namespace {

// State shared by every text in the process. Emoji records are pooled per id because each id has
// its own prefab; an icon, button or link record can serve any tag of its type. A loader that is
// set takes the place of the resource manager.
struct Statics {
    EmojiText::PoolList<CacheImage> imagePool;
    EmojiText::PoolList<CacheButton> buttonPool;
    EmojiText::PoolList<CacheDummyImage> dummyImagePool;
    std::map<int, EmojiText::PoolList<CacheEmoji>> emojiDict;
    bool missingNodeLogged = false;
    EmojiText::AssetLoader loader;
};
// Built on first use, so the pools do not depend on the order in which other statics are
// initialised.
Statics& S() {
    static Statics s;
    return s;
}

template <class T>
using List = std::vector<std::shared_ptr<T>>;

template <class T>
std::shared_ptr<List<T>> NewList() {
    // The list comes from the process-wide ListPool, so it may be a reused one; release has
    // already emptied it.
    return ListPool<std::shared_ptr<T>>::Get();
}

// int.Parse: white space around, an optional sign, decimal digits.
int ParseInt(std::u16string_view part) {
    const std::u16string s = base::text::Trim(part);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    // Empty input, or a sign with nothing after it, is a format error and not zero.
    if (i == s.size()) throw base::FormatException();
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9') throw base::FormatException();
        v = v * 10 + (s[i] - u'0');
        // Checked at each digit, so a very long number throws before the 64-bit value can
        // overflow. 2147483648 is let through here because with a minus sign it is the smallest
        // int.
        if (v > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1)
            throw base::OverflowException("Value was either too large or too small for an Int32.");
    }
    if (negative) v = -v;
    // Catches the one value the loop lets through without a minus sign: "2147483648" throws here,
    // while "-2147483648" passes.
    if (v > std::numeric_limits<int>::max())
        throw base::OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int>(v);
}

// Splits at each comma and keeps empty parts: "1,5" gives "1" and "5", and an empty string gives
// one empty part, so parts[0] always exists. The views point into the caller's string and must not
// outlive it.
std::vector<std::u16string_view> SplitParts(std::u16string_view s) {
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(u',', start);
        if (comma == std::u16string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

AppFramework::ResourceManager* ResourceManager() {
    return AppFacade::Instance()->GetManager<AppFramework::ResourceManager>(AppFramework::ManagerName::Resource);
}

// Asks the facade's resource manager; without one the request is logged and
// nothing comes back.
void LoadAsset(const std::string& path, AppFramework::ResourceManager::ArrayCallback done,
               std::optional<engine::AssetType> type) {
    // The override is asked first and gets the same lower-cased path as the resource manager
    // would.
    if (S().loader) {
        S().loader(base::text::AsciiLower(path), std::move(done), type);
        return;
    }
    AppFramework::ResourceManager* res = ResourceManager();
    if (!res) {
        engine::Debug::LogError("EmojiText: no resource manager for " + path);
        return;
    }
    res->LoadAsset(base::text::AsciiLower(path), std::move(done), type, 0);
}

// A scene object, or a prefab asset that becomes one when copied.
bool IsTemplate(engine::Object* o) {
    // A null object fails both casts and so is no template; RequestTemplate relies on this when a
    // load comes back empty.
    if (dynamic_cast<engine::GameObject*>(o)) return true;
    auto* asset = dynamic_cast<engine::Asset*>(o);
    return asset && asset->type() == engine::AssetType::Prefab;
}

}  // namespace

EmojiText::PoolList<CacheImage>& EmojiText::imagePool() { return S().imagePool; }
EmojiText::PoolList<CacheButton>& EmojiText::buttonPool() { return S().buttonPool; }
EmojiText::PoolList<CacheDummyImage>& EmojiText::dummyImagePool() { return S().dummyImagePool; }
std::map<int, EmojiText::PoolList<CacheEmoji>>& EmojiText::emojiPool() { return S().emojiDict; }

EmojiText::AssetLoader& EmojiText::assetLoaderForTests() { return S().loader; }

void EmojiText::NoteMissingPoolNode(const std::string& path) {
    // Logged once per process, not once per overlay or text; ResetForTests arms it again.
    if (S().missingNodeLogged) return;
    S().missingNodeLogged = true;
    engine::Debug::LogError("EmojiText: the scene has no pool node " + path +
                            "; unused overlays stay hidden under their text");
}

void EmojiText::ResetForTests() {
    // Clears the pools, the logged flag and the loader together. The ListPools are separate
    // statics, one for each record type, so each must be reset by itself.
    S() = Statics{};
    ListPool<std::shared_ptr<CacheImage>>::ResetForTests();
    ListPool<std::shared_ptr<CacheButton>>::ResetForTests();
    ListPool<std::shared_ptr<CacheDummyImage>>::ResetForTests();
    ListPool<std::shared_ptr<CacheEmoji>>::ResetForTests();
}

// ---------------------------------------------------------------- TagData

TagData::TagData(std::u16string_view param, int size) : Size(size) {
    // `param` is the text between "<t=" and ">", such as "1,5": first the type number, then what
    // that type needs. Any bad part throws, so a tag that exists has been fully read.
    const std::vector<std::u16string_view> parts = SplitParts(param);
    const int type = ParseInt(parts[0]);
    // Checked before the cast, since the switches on Type have no default branch.
    if (type < 1 || type > 4)
        throw base::FormatException("Unknown rich-text tag type " + std::to_string(type) + " in \"<t=" +
                                    base::text::ToUtf8(param) + ">\".");
    Type = static_cast<TagType>(type);
    // A link needs its type, its text and its colour; the others need a type and an id. Further
    // parts are ignored.
    const size_t needed = Type == TagType::hyperlink ? 3 : 2;
    if (parts.size() < needed)
        throw base::FormatException("The rich-text tag \"<t=" + base::text::ToUtf8(param) + ">\" needs " +
                                    std::to_string(needed) + " parts.");
    const float s = static_cast<float>(size);
    switch (Type) {
        // The quad tag makes the text generator leave a gap of the right width, and Width and
        // Height give the overlay the matching size. Both come from the font size, so a new font
        // size means parsing again.
        case TagType::icon:
            Id = ParseInt(parts[1]);
            PopulateText = base::Format("<quad Size={0} Width={1}>", size, ICON_SCALE);
            Width = Height = ICON_SCALE * s;
            break;
        case TagType::emoji:
            Id = ParseInt(parts[1]);
            PopulateText = base::Format("<quad Size={0} Width={1}>", size, EMOJI_SCALE);
            Width = Height = EMOJI_SCALE * s;
            break;
        case TagType::button:
            Id = ParseInt(parts[1]);
            PopulateText = base::Format("<quad Size={0}, Width={1}>", size, BUTTON_SCALE);
            Width = BUTTON_SCALE * s;
            Height = s;
            break;
        // No quad here: the link's text is drawn by the text itself, and Width and Height are not
        // set. Its click areas come from the bounds measured in the mesh pass.
        case TagType::hyperlink:
            PopulateText = base::Format("<color=#{1}>{0}</color>", base::text::ToUtf8(parts[1]),
                                        base::text::ToUtf8(parts[2]));
            break;
    }
    // Counted in UTF-16 units, like the keys in Parse; UTF-8 bytes would shift every later tag
    // after a non-ASCII link text.
    Length = static_cast<int>(base::text::Utf16Length(PopulateText));
}

// Only the emoji path depends on the id, which is why emoji records cannot be swapped between ids
// and the other types can.
std::string TagData::GetPrefabPath() const {
    switch (Type) {
        case TagType::icon: return "Assets/_Resource/Textures/Emoji/Prefab/Image.prefab";
        case TagType::emoji: return base::Format("Assets/_Resource/Textures/Emoji/Face/Face_{0}.prefab", Id);
        case TagType::button: return "Assets/_Resource/Textures/Emoji/Prefab/Button.prefab";
        case TagType::hyperlink: return "Assets/_Resource/Textures/Emoji/Prefab/DummyImage.prefab";
    }
    return {};
}

// Empty for emoji and links, which have no separate sprite to load.
std::string TagData::GetIconPath() const {
    std::string path;
    if (Type == TagType::icon) path = base::Format("Assets/_Resource/Textures/Emoji/Currency/{0}.png", Id);
    else if (Type == TagType::button) path = base::Format("Assets/_Resource/Textures/Emoji/Button/{0}.prefab", Id);
    else return path;
    engine::Debug::Log("result====" + path);
    return path;
}

void TagData::SetStartPosition(Vector3 p) {
    // Lowers the overlay by half of what it exceeds the font size by, plus 2 units. With Height
    // 30, Size 20 and p.y 100 the result is 100 - (5 + 2) = 93. A button is as high as the font
    // size and moves down by just 2.
    StartPosition = {p.x, p.y - ((Height - static_cast<float>(Size)) * 0.5f + 2.0f), p.z};
}

void TagData::AddBound(Vector4 bound) {
    // The list is made with the first rectangle, so tags that are not links carry none.
    if (!_boundList) _boundList.emplace();
    _boundList->push_back(bound);
}

void TagData::ClearBound() {
    if (_boundList) _boundList->clear();
}

// ---------------------------------------------------------------- parsing

// Built aside: the caller commits only when every tag parsed.
EmojiText::Parsed EmojiText::Parse(const std::string& source, int size) {
    Parsed out;
    // Tags are located in UTF-16 units because the mesh pass looks them up by quad index.
    const std::u16string src = base::text::ToUtf16(source);
    std::u16string display;
    size_t pos = 0, search = 0;
    int key = 0;
    for (;;) {
        const size_t open = src.find(u"<t=", search);
        // The parameter holds at least one unit, so its '>' comes after that.
        if (open == std::u16string::npos || open + 4 > src.size()) break;
        const size_t close = src.find(u'>', open + 4);
        if (close == std::u16string::npos) break;
        // In "ab<t=1,5>c" the tag opens at 2 and closes at 8, so the parameter is the 3 units from
        // 5, "1,5". The tag gets key 2, its replacement text follows "ab", and reading goes on at
        // 9.
        TagData tag(std::u16string_view(src).substr(open + 3, close - open - 3), size);
        display.append(src, pos, open - pos);
        key += static_cast<int>(open - pos);
        tag.SetStartIndex(key);
        display += base::text::ToUtf16(tag.PopulateText);
        // Read before the tag is moved into the map. Replacement text is never empty, so two tags
        // side by side still get different keys.
        const int length = tag.Length;
        out.tags.emplace(key, std::move(tag));
        key += length;
        pos = search = close + 1;
    }
    // Without tags the source goes back as it came, with no conversion to UTF-16 and back.
    if (out.tags.empty()) {
        out.display = source;
        return out;
    }
    display.append(src, pos, std::u16string::npos);
    out.display = base::text::ToUtf8(display);
    return out;
}

void EmojiText::set_text(std::string value) {
    // Parsing comes first because it may throw; the old text, tags and overlays then stay as they
    // were.
    Parsed parsed = Parse(value, fontSize());
    _lastText = std::move(value);
    // The size is kept because it is written into the placeholders; Update compares it to notice a
    // change.
    _lastSize = fontSize();
    // A pending overlay pass would use the new tags before they have positions. The next mesh pass
    // raises the flag again.
    _dirty = false;
    _tagDict = std::move(parsed.tags);
    Text::set_text(std::move(parsed.display));
    // The new tags need their places even when the displayed text is unchanged.
    SetVerticesDirty();
}

void EmojiText::Update() {
    if (fontName().empty()) return;
    // A new font size makes the placeholders stale, so the source text is parsed again. Overlays
    // wait for the mesh pass that follows instead of being built from old positions.
    if (_lastSize != -1 && _lastSize != fontSize()) {
        _lastSize = fontSize();
        set_text(_lastText);
    } else if (_dirty) {
        _dirty = false;
        CreateOverlays();
    }
}

void EmojiText::OnDestroy() {
    // The objects go with the text; the records with the lists.
    ListPool<std::shared_ptr<CacheImage>>::Release(std::move(_showImageList));
    // A record on show is in no shared pool, so emptying these lists drops it, and a load still
    // under way finds its weak pointer expired. Lists never made are null, which Release ignores.
    ListPool<std::shared_ptr<CacheButton>>::Release(std::move(_showButtonList));
    ListPool<std::shared_ptr<CacheDummyImage>>::Release(std::move(_showDummyImageList));
    ListPool<std::shared_ptr<CacheEmoji>>::Release(std::move(_showEmojiList));
    _showImageList = nullptr;
    _showButtonList = nullptr;
    _showDummyImageList = nullptr;
    _showEmojiList = nullptr;
}

Vector2 EmojiText::GetTextRealWidthAndHeight() const {
    engine::RectTransform* rt = rectTransform();
    const engine::Rect r = rt ? rt->rect() : engine::Rect{};
    const engine::UI::TextGenerationSettings s = GetGenerationSettings({r.width, r.height});
    const std::u16string t = base::text::ToUtf16(text());
    // The generator answers in units: already divided by the pixels per unit.
    return {engine::UI::TextGenerator::GetPreferredWidth(t, s), engine::UI::TextGenerator::GetPreferredHeight(t, s)};
}

// ---------------------------------------------------------------- mesh pass

namespace {
struct CharRect {
    float minX, minY, maxX, maxY;
};
// Takes the extremes over all vertices, so it does not depend on their order in the quad.
CharRect RectOf(const UIQuad& q) {
    CharRect r{q[0].position.x, q[0].position.y, q[0].position.x, q[0].position.y};
    for (const auto& v : q) {
        r.minX = std::min(r.minX, v.position.x);
        r.minY = std::min(r.minY, v.position.y);
        r.maxX = std::max(r.maxX, v.position.x);
        r.maxY = std::max(r.maxY, v.position.y);
    }
    return r;
}
// All corners meet in one point, so nothing is drawn. Counting such a quad would stretch a link's
// rectangle towards that point.
bool IsCollapsed(const CharRect& r) { return r.minX == r.maxX && r.minY == r.maxY; }
}  // namespace

void EmojiText::OnPopulateMesh(std::vector<UIQuad>& quads) {
    if (fontName().empty()) return;
    // Quad i is taken as the character at index i of the displayed text; the tag keys depend on
    // this match.
    std::vector<UIQuad> laid = GenerateQuads();
    // Every tag starts as not shown, and only one whose first character got a quad is marked valid
    // again. A tag cut off by the layout therefore gets no overlay.
    for (auto& [key, tag] : _tagDict) tag.SetValid(false);
    engine::RectTransform* rt = rectTransform();
    const engine::Rect rect = rt ? rt->rect() : engine::Rect{};
    const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    // Vertices are relative to the pivot, overlays to the lower left corner of the rect. With
    // width 200 and pivot 0.5 the offset is 100, so a vertex at x = -100 becomes 0.
    const float xOffset = rect.width * pivot.x, yOffset = rect.height * pivot.y;
    constexpr float kMax = std::numeric_limits<float>::max();

    TagData* link = nullptr;
    // Turned inside out, so it holds no area until a visible character sets it. In the same way,
    // lastMinY at kMax means that no character has been measured yet.
    Vector4 bound{kMax, kMax, -kMax, -kMax};
    bool started = false;
    float lastMinY = kMax;
    auto closeLine = [&](TagData& tag) {
        tag.AddBound({bound.x + xOffset, bound.y + yOffset, bound.z + xOffset, bound.w + yOffset});
    };

    quads.reserve(laid.size());
    for (size_t i = 0; i < laid.size(); ++i) {
        UIQuad& q = laid[i];
        const int c = static_cast<int>(i);
        const CharRect r = RectOf(q);
        // While a link is open its characters only widen the bounds; the tag map is not searched
        // until it has closed.
        if (link) {
            if (!IsCollapsed(r)) {
                if (!started) {
                    bound = {r.minX, r.minY, r.maxX, r.maxY};
                    started = true;
                } else if (lastMinY != kMax && r.maxY < lastMinY) {
                    // The character opens a new line: close the one above.
                    closeLine(*link);
                    // A new line starts when the whole character lies below the bottom of the last
                    // visible one. If that one spanned y 10 to 30, a character from -15 to 5
                    // starts a new rectangle as 5 < 10, while one from 8 to 25 joins the old one.
                    bound = {r.minX, r.minY, r.maxX, r.maxY};
                } else {
                    bound = {std::min(bound.x, r.minX), std::min(bound.y, r.minY), std::max(bound.z, r.maxX),
                             std::max(bound.w, r.maxY)};
                }
                // Collapsed quads do not count, so the comparison is always with the last visible
                // character.
                lastMinY = r.minY;
            }
            // The end index is exclusive, so the link's last character is the one just before it.
            // A link without visible characters closes with no rectangle.
            if (link->GetEndIndex() == c + 1) {
                if (started) closeLine(*link);
                started = false;
                link = nullptr;
            }
        } else if (auto it = _tagDict.find(c); it != _tagDict.end()) {
            TagData& tag = it->second;
            tag.SetValid(true);
            if (tag.UseQuad()) {
                // Every vertex samples the same texture point, so the placeholder shows no glyph
                // shape under the overlay.
                for (auto& v : q) v.uv0 = _zero;
                tag.SetStartPosition({xOffset + r.minX, yOffset + r.minY, 0});
            } else {
                // The mesh is built again and again for the same tags; without this, rectangles of
                // earlier passes would pile up and get click areas of their own.
                tag.ClearBound();
                bound = {kMax, kMax, -kMax, -kMax};
                started = false;
                lastMinY = kMax;
                if (!IsCollapsed(r)) {
                    bound = {r.minX, r.minY, r.maxX, r.maxY};
                    started = true;
                    lastMinY = r.minY;
                }
                link = &tag;
            }
        }
        quads.push_back(q);
    }
    // Raised even when there are no tags, so that Update also clears away the overlays of the text
    // before.
    _dirty = true;
}

// ---------------------------------------------------------------- overlays

void EmojiText::CreateOverlays() {
    // All shown records go back before any is taken, so the same objects can serve again. Hiding
    // comes last and so touches only those nobody took; hiding first would switch reused objects
    // off and on.
    PushListToPool(imagePool(), _showImageList);
    PushListToPool(buttonPool(), _showButtonList);
    PushListToPool(dummyImagePool(), _showDummyImageList);
    PushEmojiToPool();
    for (auto& [key, tag] : _tagDict) {
        if (!tag.Valid) continue;
        switch (tag.Type) {
            case TagType::icon: ShowIcon(tag); break;
            case TagType::emoji: ShowEmoji(tag); break;
            case TagType::button: ShowButton(tag); break;
            case TagType::hyperlink: ShowLink(tag); break;
        }
    }
    HideUnuse(imagePool());
    HideUnuse(buttonPool());
    HideUnuse(dummyImagePool());
    HideUnuseEmoji();
}

void EmojiText::ShowIcon(const TagData& tag) {
    std::shared_ptr<CacheImage> item = GetFromPool(imagePool(), tag);
    if (!_showImageList) _showImageList = NewList<CacheImage>();
    _showImageList->push_back(item);
    // Numbers the load, because a record can be reused before its sprite arrives. If load 1 is
    // pending when the record gets another icon as load 2, the late answer 1 no longer matches and
    // is dropped.
    const int request = ++item->request;
    LoadAsset(
        tag.GetIconPath(),
        [weak = std::weak_ptr<CacheImage>(item), request](const std::vector<AppFramework::ResourceManager::ObjectRef>& objs) {
            std::shared_ptr<CacheImage> it = weak.lock();
            if (!it || it->request != request) return;  // the record moved on to another icon
            // An empty answer or one that is not a sprite clears the sprite, so the icon of an
            // earlier use does not stay.
            it->SetSprite(objs.empty() ? nullptr : dynamic_cast<engine::Sprite*>(objs[0].get()));
        },
        engine::AssetType::Sprite);
}

void EmojiText::ShowEmoji(const TagData& tag) {
    // A new id creates a null pool entry here, which GetFromPool accepts. The key set next tells
    // PushEmojiToPool which pool the record returns to.
    std::shared_ptr<CacheEmoji> item = GetFromPool(emojiPool()[tag.Id], tag);
    item->Key = tag.Id;
    if (!_showEmojiList) _showEmojiList = NewList<CacheEmoji>();
    _showEmojiList->push_back(item);
    item->Place({tag.Width, tag.Height}, tag.StartPosition);
}

void EmojiText::ShowButton(const TagData& tag) {
    std::shared_ptr<CacheButton> item = GetFromPool(buttonPool(), tag);
    if (!_showButtonList) _showButtonList = NewList<CacheButton>();
    _showButtonList->push_back(item);
    // The id is copied into the handler, since the tag goes with the next set_text while the
    // button may still exist.
    const int id = tag.Id;
    item->SetClick([id] { engine::Debug::LogError("OnClick:" + std::to_string(id)); });
    item->SetSprite(dynamic_cast<engine::Sprite*>(engine::Resources::Load(tag.GetIconPath(), engine::ResourceType::Sprite)));
    item->Place({tag.Width, tag.Height}, tag.StartPosition);
}

void EmojiText::ShowLink(const TagData& tag) {
    const std::vector<Vector4>* bounds = tag.boundList();
    if (!bounds) return;
    std::function<void()> click = [text = tag.PopulateText] { engine::Debug::LogError("OnHyperlinkClick:" + text); };
    // One click area per line: a link broken over two lines gets two records sharing the same
    // handler.
    for (const Vector4& b : *bounds) {
        std::shared_ptr<CacheDummyImage> item = GetFromPool(dummyImagePool(), tag);
        if (!_showDummyImageList) _showDummyImageList = NewList<CacheDummyImage>();
        _showDummyImageList->push_back(item);
        item->SetClick(click);
        // Replaces the placement GetFromPool made from the tag, which has no size for a link. The
        // bound {10, 0, 70, 20} becomes a 60 x 20 area at (10, 0).
        item->Place({b.z - b.x, b.w - b.y}, {b.x, b.y, 0});
    }
}

// ---------------------------------------------------------------- pool

template <class T>
std::shared_ptr<T> EmojiText::GetFromPool(PoolList<T>& poolList, const TagData& tag) {
    if (poolList) {
        List<T>& list = *poolList;
        // Runs from the back so that erasing does not disturb the entries still to be visited. A
        // record that is taken leaves the pool, so no other text can get it too.
        for (size_t i = list.size(); i-- > 0;) {
            std::shared_ptr<T> item = list[i];
            if (item->lost()) {  // its object went with an earlier text
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (item->Used) continue;
            item->Used = true;
            item->owner = transform();
            item->InitFromPool(transform());
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            item->Place({tag.Width, tag.Height}, tag.StartPosition);
            return item;
        }
    }
    auto item = std::make_shared<T>();
    item->Used = true;
    item->owner = transform();
    item->Place({tag.Width, tag.Height}, tag.StartPosition);
    // Asked for last: a loader may answer at once, and the callback reads Used and owner. The
    // record is returned in any case and gets its object when the template arrives.
    RequestTemplate(item, tag.GetPrefabPath());
    return item;
}

// The answer follows the record as it is then, not as it was asked for.
template <class T>
void EmojiText::RequestTemplate(const std::shared_ptr<T>& item, const std::string& path) {
    LoadAsset(
        path,
        [weak = std::weak_ptr<T>(item), path](const std::vector<AppFramework::ResourceManager::ObjectRef>& objs) {
            engine::Object* first = objs.empty() ? nullptr : objs[0].get();
            std::shared_ptr<T> it = weak.lock();
            if (!IsTemplate(first) || !it) return;  // not a template, or the record went with its text
            engine::Transform* owner = it->owner.get();
            // In use, but the text it belongs to is gone. Marking it lost lets the pools drop it
            // instead of handing it out again.
            if (it->Used && !owner) {
                it->MarkLost();
                return;
            }
            engine::GameObject* copy = nullptr;
            try {
                engine::Object* made = engine::Instantiate(first);
                copy = dynamic_cast<engine::GameObject*>(made);
                // A copy that is not a game object would belong to nobody, so it is destroyed at
                // once.
                if (!copy && made) engine::DestroyImmediate(made);
            } catch (const std::exception& e) {
                engine::Debug::LogError("EmojiText: the template " + path + " cannot be copied: " + e.what());
            }
            if (!copy) return;
            it->Init(copy, owner);
            // The record may have gone back to the pool while the template was loading; its new
            // object then starts hidden.
            it->SetActive(it->Used);
        },
        std::nullopt);
}

template <class T>
EmojiText::PoolList<T>& EmojiText::PushListToPool(PoolList<T>& poolList, PoolList<T>& showList) {
    // Nothing was shown, so the pool is left as it is and may still be null; the callers accept
    // that.
    if (!showList) return poolList;
    if (!poolList) poolList = std::make_shared<List<T>>();
    for (auto& item : *showList) {
        item->Used = false;
        poolList->push_back(item);
    }
    // The pool now shares the records, so the list can be emptied and kept for the next overlays.
    showList->clear();
    return poolList;
}

void EmojiText::PushEmojiToPool() {
    if (!_showEmojiList) return;
    for (auto& item : *_showEmojiList) {
        item->Used = false;
        // Each record goes back under the id it was shown with, so a later tag never gets the
        // prefab of another emoji.
        PoolList<CacheEmoji>& list = emojiPool()[item->Key];
        if (!list) list = NewList<CacheEmoji>();
        list->push_back(item);
    }
    _showEmojiList->clear();
}

template <class T>
void EmojiText::HideUnuse(const PoolList<T>& poolList) {
    if (!poolList) return;
    // Lost records go first, since they have no object left to hide. The pool is shared, so this
    // also drops records that other texts returned.
    std::erase_if(*poolList, [](const std::shared_ptr<T>& item) { return item->lost(); });
    for (auto& item : *poolList)
        if (!item->Used) item->SetActive(false);
}

void EmojiText::HideUnuseEmoji() {
    for (auto& [key, list] : emojiPool()) HideUnuse(list);
}

// The template bodies are in this source file, so other translation units can link only to the
// instantiations listed here. PushListToPool has none for CacheEmoji because emoji return through
// PushEmojiToPool.
template std::shared_ptr<CacheImage> EmojiText::GetFromPool(PoolList<CacheImage>&, const TagData&);
template std::shared_ptr<CacheButton> EmojiText::GetFromPool(PoolList<CacheButton>&, const TagData&);
template std::shared_ptr<CacheDummyImage> EmojiText::GetFromPool(PoolList<CacheDummyImage>&, const TagData&);
template std::shared_ptr<CacheEmoji> EmojiText::GetFromPool(PoolList<CacheEmoji>&, const TagData&);
template EmojiText::PoolList<CacheImage>& EmojiText::PushListToPool(PoolList<CacheImage>&, PoolList<CacheImage>&);
template EmojiText::PoolList<CacheButton>& EmojiText::PushListToPool(PoolList<CacheButton>&, PoolList<CacheButton>&);
template EmojiText::PoolList<CacheDummyImage>& EmojiText::PushListToPool(PoolList<CacheDummyImage>&,
                                                                         PoolList<CacheDummyImage>&);
template void EmojiText::HideUnuse(const PoolList<CacheImage>&);
template void EmojiText::HideUnuse(const PoolList<CacheButton>&);
template void EmojiText::HideUnuse(const PoolList<CacheDummyImage>&);
template void EmojiText::HideUnuse(const PoolList<CacheEmoji>&);

}  // namespace EmojiText
