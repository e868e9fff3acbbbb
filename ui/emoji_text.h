#pragma once
// A label whose text may carry inline tags "<t=...>": icons, faces, buttons
// and links. Each tag is replaced by a placeholder in the displayed text; the
// mesh pass finds where the placeholders landed, and the next frame lays
// pooled overlay objects (cache_item.h) over them.
//
// Tags: "<t=" up to the first ">" after it (it may span lines), split at ",":
//   1,id  icon      "<quad Size=S Width=1.2>", overlay 1.2 S x 1.2 S
//   2,id  face      "<quad Size=S Width=2>",   overlay 2 S x 2 S
//   3,id  button    "<quad Size=S, Width=2>",  overlay 2 S x S
//   4,text,colour   link "<color=#colour>text</color>", one click area per line
// with S the font size when the text was assigned. Keys and lengths count
// UTF-16 units of the displayed text.
//
// Failure: assigning a text with a malformed tag (type or id not a decimal
// integer, too few parts, type outside 1 to 4) throws base::FormatException
// (base::OverflowException for a number beyond int) and changes nothing: displayed text, remembered text, tags and overlays
// stay as they were.
//
// Overlay objects come from templates loaded through the "ResourceManager"
// of the facade; a load that answers after its record moved on follows the
// record's present state: parked when it is free, destroyed when its text is
// gone, else placed at its present tag. Icon sprites carry the record's
// request number; a stale answer is ignored. Everything runs on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/bundle_file.h"
#include "platform/engine/math.h"
#include "platform/engine/ui/text.h"
#include "ui/cache_item.h"
#include "ui/emoji_pool.h"

namespace EmojiText {

enum class TagType : int { icon = 1, emoji = 2, button = 3, hyperlink = 4 };

class TagData {
public:
    static constexpr float ICON_SCALE = 1.2f;
    static constexpr float EMOJI_SCALE = 2.0f;
    static constexpr float BUTTON_SCALE = 2.0f;

    // `param` is the text between "<t=" and ">". Throws base::FormatException
    // or base::OverflowException.
    TagData(std::u16string_view param, int size);

    TagType Type = TagType::icon;
    int Id = 0;
    int Length = 0;                // UTF-16 units of PopulateText
    std::string PopulateText;      // UTF-8
    engine::Vector3 StartPosition; // from the text's lower-left corner
    float Width = 0, Height = 0;
    int Size = 0;
    bool Valid = false;

    int GetEndIndex() const { return _startIndex + Length; }
    std::string GetPrefabPath() const;
    // Logs "result====" and the path; empty for faces and links.
    std::string GetIconPath() const;
    // Lowered by half the overlay's excess height over the font size, plus 2.
    void SetStartPosition(engine::Vector3 position);
    bool UseQuad() const { return Type != TagType::hyperlink; }
    // (min x, min y, max x, max y).
    void AddBound(engine::Vector4 bound);
    void ClearBound();
    void SetStartIndex(int index) { _startIndex = index; }
    int startIndex() const { return _startIndex; }
    void SetValid(bool valid) { Valid = valid; }
    // Null until the first AddBound.
    const std::vector<engine::Vector4>* boundList() const { return _boundList ? &*_boundList : nullptr; }

private:
    int _startIndex = 0;
    std::optional<std::vector<engine::Vector4>> _boundList;
};

class EmojiText : public engine::UI::Text {
public:
    void set_text(std::string value) override;
    void Update() override;
    void OnDestroy() override;

    // Preferred width and height (wrapped at the rect's width) in units.
    engine::Vector2 GetTextRealWidthAndHeight() const;

    // The tags of the current text by start index (empty without tags).
    const std::map<int, TagData>& tags() const { return _tagDict; }
    // What the text shows now (null lists: nothing of that kind yet).
    const std::shared_ptr<std::vector<std::shared_ptr<CacheImage>>>& shownImages() const { return _showImageList; }
    const std::shared_ptr<std::vector<std::shared_ptr<CacheButton>>>& shownButtons() const { return _showButtonList; }
    const std::shared_ptr<std::vector<std::shared_ptr<CacheDummyImage>>>& shownLinkAreas() const {
        return _showDummyImageList;
    }
    const std::shared_ptr<std::vector<std::shared_ptr<CacheEmoji>>>& shownEmojis() const { return _showEmojiList; }

    // ---- the shared pools (all texts) ----
    template <class T>
    using PoolList = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

    // A free item of the list (most recent first), or a new one whose
    // template is requested; marked used and placed at the tag.
    template <class T>
    std::shared_ptr<T> GetFromPool(PoolList<T>& poolList, const TagData& tag);
    // Marks the shown items free and appends them to the pool list (made when
    // absent); empties the show list.
    template <class T>
    static PoolList<T>& PushListToPool(PoolList<T>& poolList, PoolList<T>& showList);
    void PushEmojiToPool();
    // Parks every item of the list that no text uses.
    template <class T>
    static void HideUnuse(const PoolList<T>& poolList);
    static void HideUnuseEmoji();

    static PoolList<CacheImage>& imagePool();
    static PoolList<CacheButton>& buttonPool();
    static PoolList<CacheDummyImage>& dummyImagePool();
    static std::map<int, PoolList<CacheEmoji>>& emojiPool();

    // Where templates and icon sprites are loaded from; empty (the default):
    // the facade's "ResourceManager", priority 0. The path is already lower case.
    using LoadCallback = std::function<void(const std::vector<engine::Ref<engine::Object>>&)>;
    using AssetLoader =
        std::function<void(const std::string& path, LoadCallback done, std::optional<engine::AssetType> type)>;
    static AssetLoader& assetLoaderForTests();

    // Logs a missing pool node the first time only.
    static void NoteMissingPoolNode(const std::string& path);
    static void ResetForTests();

protected:
    void OnPopulateMesh(std::vector<engine::UI::UIQuad>& quads) override;

private:
    struct Parsed {
        std::string display;
        std::map<int, TagData> tags;
    };
    static Parsed Parse(const std::string& source, int size);
    void CreateOverlays();
    void ShowIcon(const TagData& tag);
    void ShowEmoji(const TagData& tag);
    void ShowButton(const TagData& tag);
    void ShowLink(const TagData& tag);
    template <class T>
    void RequestTemplate(const std::shared_ptr<T>& item, const std::string& path);

    std::map<int, TagData> _tagDict;
    PoolList<CacheImage> _showImageList;
    PoolList<CacheButton> _showButtonList;
    PoolList<CacheDummyImage> _showDummyImageList;
    PoolList<CacheEmoji> _showEmojiList;
    engine::Vector2 _zero{0, 0};
    bool _dirty = false;
    std::string _lastText;
    int _lastSize = -1;
};

}  // namespace EmojiText
