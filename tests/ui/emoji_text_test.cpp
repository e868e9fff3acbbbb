// The rich text: tag parsing, the mesh pass, overlay objects and their pool.
// Templates and sprites are answered by a fake loader that records each
// request, so a test chooses when (and in which order) loads come back.
#include "ui/emoji_text.h"
#include "ui/bind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

using namespace engine;
using ET = EmojiText::EmojiText;

namespace {

struct Request {
    std::string path;
    ET::LoadCallback done;
    std::optional<AssetType> type;
};

class EmojiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEmojiTextBindings();  // the link area's class, for copies of templates
        ET::ResetForTests();
        logSub = Debug::rawMessageReceived().Add([this](const std::string& m, const std::string&, LogType t) {
            (t == LogType::Error ? errors : infos).push_back(m);
        });
        ET::assetLoaderForTests() = [this](const std::string& path, ET::LoadCallback done, std::optional<AssetType> type) {
            requests.push_back({path, std::move(done), type});
        };
        auto* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>()->set_sizeDelta({1080, 1920});
        root->AddComponent<UI::Canvas>();
        canvas = root->transform();
        templates["assets/_resource/textures/emoji/prefab/image.prefab"] = Template<UI::Image>("ImageTemplate");
        GameObject* button = Template<UI::Image>("ButtonTemplate");
        button->AddComponent<UI::Button>();
        templates["assets/_resource/textures/emoji/prefab/button.prefab"] = button;
        GameObject* area = Template<EmojiText::DummyImage>("AreaTemplate");
        area->AddComponent<UI::Button>();
        templates["assets/_resource/textures/emoji/prefab/dummyimage.prefab"] = area;
        for (int face : {1, 2})
            templates["assets/_resource/textures/emoji/face/face_" + std::to_string(face) + ".prefab"] =
                Template<RectTransform>("Face" + std::to_string(face));
        for (int icon : {5, 6})
            sprites["assets/_resource/textures/emoji/currency/" + std::to_string(icon) + ".png"] =
                Sprite::Create(Texture2D::Create(4, 4), {0, 0, 4, 4});
    }
    void TearDown() override {
        Debug::rawMessageReceived().Remove(logSub);
        ET::ResetForTests();
    }

    template <class C>
    GameObject* Template(const std::string& name) {
        auto* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        if constexpr (!std::is_same_v<C, RectTransform>) go->AddComponent<C>();
        go->transform()->set_position({5000, 5000, 0});  // out of the way
        return go;
    }
    void MakePoolNodes(std::vector<std::string> children = {"Image", "Button", "DummyImage", "Emoji"}) {
        auto* pool = GameObject::Create("EmojiTextPool");
        pool->AddComponent<RectTransform>();
        for (const auto& c : children) {
            auto* child = GameObject::Create(c);
            child->AddComponent<RectTransform>();
            child->transform()->SetParent(pool->transform(), false);
        }
    }
    ET* MakeText(Vector2 size = {400, 100}) {
        auto* go = GameObject::Create("Label");
        go->AddComponent<RectTransform>()->set_sizeDelta(size);
        go->transform()->SetParent(canvas, false);
        ET* t = go->AddComponent<ET>();
        t->set_fontSize(20);
        return t;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) player.Frame(1.0 / 60);
    }
    // Answers the requests in order; those answered are dropped.
    void AnswerAll() {
        std::vector<Request> now = std::exchange(requests, {});
        for (Request& r : now) Answer(r);
    }
    void Answer(Request& r) {
        std::vector<Ref<Object>> objs;
        if (auto t = templates.find(r.path); t != templates.end()) objs.emplace_back(t->second);
        else if (auto s = sprites.find(r.path); s != sprites.end()) objs.emplace_back(s->second);
        r.done(objs);
    }
    // Set, mesh pass, overlays, loads answered.
    void Show(ET* t, const std::string& text) {
        t->set_text(text);
        Frame(2);
        AnswerAll();
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : requests) out.push_back(r.path);
        return out;
    }
    bool Logged(const std::vector<std::string>& lines, const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    Player player;
    Transform* canvas = nullptr;
    std::map<std::string, GameObject*> templates;
    std::map<std::string, Sprite*> sprites;
    std::vector<Request> requests;
    std::vector<std::string> errors, infos;
    int logSub = 0;
};

}  // namespace

TEST(EmojiTag, PlaceholdersFollowTheFontSize) {
    struct Case {
        const char16_t* param;
        const char* text;
        int length;
        float width, height, lowered;
    };
    const Case cases[] = {
        {u"1,5", "<quad Size=20 Width=1.2>", 24, 24, 24, 4},
        {u"2,3", "<quad Size=20 Width=2>", 22, 40, 40, 12},
        {u"3,7", "<quad Size=20, Width=2>", 23, 40, 20, 2},
        {u"4,abc,ff0000", "<color=#ff0000>abc</color>", 26, 0, 0, -8},
        {u"1,5,extra", "<quad Size=20 Width=1.2>", 24, 24, 24, 4},  // parts beyond are ignored
        {u" 2 ,+3", "<quad Size=20 Width=2>", 22, 40, 40, 12},    // white space and signs as integers allow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EmojiText::TagData tag(c.param, 20);
        EXPECT_EQ(tag.PopulateText, c.text);
        EXPECT_EQ(tag.Length, c.length);
        EXPECT_FLOAT_EQ(tag.Width, c.width);
        EXPECT_FLOAT_EQ(tag.Height, c.height);
        EXPECT_EQ(tag.Size, 20);
        tag.SetStartPosition({10, 100, 0});
        EXPECT_FLOAT_EQ(tag.StartPosition.y, 100 - c.lowered);
    }
    EXPECT_EQ(EmojiText::TagData(u"2,3", 20).GetPrefabPath(), "Assets/_Resource/Textures/Emoji/Face/Face_3.prefab");
    EXPECT_EQ(EmojiText::TagData(u"3,7", 20).GetIconPath(), "Assets/_Resource/Textures/Emoji/Button/7.prefab");
    EXPECT_FALSE(EmojiText::TagData(u"4,a,ff", 20).UseQuad());
}

TEST(EmojiTag, MalformedTagsThrow) {
    const char16_t* bad[] = {u"x,1", u"1", u"9,1", u"1,y", u"4,abc", u"", u"99999999999,1"};
    for (const char16_t* p : bad) {
        SCOPED_TRACE(base::text::ToUtf8(p));
        EXPECT_THROW(EmojiText::TagData(p, 20), base::Exception);
    }
}

TEST(EmojiPool, ReleasingTwiceLogsAndKeepsOneEntry) {
    std::vector<std::string> errors;
    int sub = Debug::rawMessageReceived().Add(
        [&](const std::string& m, const std::string&, LogType t) { if (t == LogType::Error) errors.push_back(m); });
    EmojiText::ObjectPool<std::vector<int>> pool(nullptr, [](std::vector<int>& l) { l.clear(); });
    auto a = pool.Get();
    a->push_back(1);
    pool.Release(a);
    EXPECT_TRUE(a->empty());
    pool.Release(a);
    EXPECT_EQ(errors, std::vector<std::string>{"Internal error. Trying to destroy object that is already released to pool."});
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_NE(pool.Get(), a);  // not handed out twice
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
    Debug::rawMessageReceived().Remove(sub);
}

TEST_F(EmojiTextTest, AnIconTagIsReplacedAndItsOverlayPlaced) {
    MakePoolNodes();
    ET* t = MakeText();
    t->set_text("a<t=1,5>b");
    EXPECT_EQ(t->text(), "a<quad Size=20 Width=1.2>b");
    ASSERT_EQ(t->tags().size(), 1u);
    EXPECT_EQ(t->tags().begin()->first, 1);
    Frame();  // mesh pass
    const EmojiText::TagData& tag = t->tags().at(1);
    EXPECT_TRUE(tag.Valid);
    // The rect is 400 x 100 around its middle; "a" is 10 wide, the line's
    // baseline 4 above its bottom at 80: the box's lower-left is (10, 84).
    EXPECT_FLOAT_EQ(tag.StartPosition.x, 10);
    EXPECT_FLOAT_EQ(tag.StartPosition.y, 80);
    ASSERT_GE(t->mesh().size(), 2u);
    for (const auto& v : t->mesh()[1]) EXPECT_EQ(v.uv0, (Vector2{0, 0}));
    EXPECT_TRUE(Paths().empty());
    Frame();  // overlays
    EXPECT_EQ(Paths(), (std::vector<std::string>{"assets/_resource/textures/emoji/prefab/image.prefab",
                                                 "assets/_resource/textures/emoji/currency/5.png"}));
    EXPECT_EQ(requests[1].type, AssetType::Sprite);
    EXPECT_TRUE(Logged(infos, "result====Assets/_Resource/Textures/Emoji/Currency/5.png"));
    AnswerAll();
    ASSERT_TRUE(t->shownImages());
    ASSERT_EQ(t->shownImages()->size(), 1u);
    const auto& icon = t->shownImages()->front();
    ASSERT_TRUE(icon->RectTrans);
    EXPECT_EQ(icon->RectTrans->parent(), t->transform());
    EXPECT_EQ(icon->RectTrans->anchoredPosition(), (Vector2{10, 80}));
    EXPECT_EQ(icon->RectTrans->sizeDelta(), (Vector2{24, 24}));
    EXPECT_EQ(icon->RectTrans->pivot(), (Vector2{0, 0}));
    ASSERT_TRUE(icon->Image);
    EXPECT_EQ(icon->Image->sprite(), sprites.begin()->second);
}

TEST_F(EmojiTextTest, PlainTextIsShownAsGivenWithoutOverlays) {
    ET* t = MakeText();
    t->set_text("plain <b>text</b>");
    Frame(3);
    EXPECT_EQ(t->text(), "plain <b>text</b>");
    EXPECT_TRUE(t->tags().empty());
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(t->shownImages());
}

TEST_F(EmojiTextTest, AMalformedTagChangesNothing) {
    MakePoolNodes();
    ET* t = MakeText();
    Show(t, "a<t=1,5>b");
    ASSERT_EQ(t->shownImages()->size(), 1u);
    for (const char* bad : {"x<t=x,1>", "x<t=1>", "x<t=9,1>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(t->set_text(bad), base::FormatException);
        EXPECT_EQ(t->text(), "a<quad Size=20 Width=1.2>b");
        ASSERT_EQ(t->tags().size(), 1u);
        EXPECT_TRUE(t->tags().at(1).Valid);
    }
    // A font-size change re-parses the last good text, not the refused one.
    t->set_fontSize(10);
    Frame();
    EXPECT_EQ(t->text(), "a<quad Size=10 Width=1.2>b");
    Frame(2);
    EXPECT_EQ(t->shownImages()->size(), 1u);
    EXPECT_TRUE(errors.empty());

    // A link whose text spans a line break parses.
    t->set_text("<t=4,a\nb,ff0000>");
    EXPECT_EQ(t->text(), "<color=#ff0000>a\nb</color>");
}

TEST_F(EmojiTextTest, LinkAreasCoverTheLinkLinesOnly) {
    MakePoolNodes();
    ET* t = MakeText({400, 100});
    // A link of four letters and a space on one line, then an icon.
    t->set_text("<t=4,ab cd,00ff00><t=1,6>");
    Frame();
    const auto& link = t->tags().at(0);
    ASSERT_TRUE(link.boundList());
    ASSERT_EQ(link.boundList()->size(), 1u);
    const Vector4 b = link.boundList()->front();
    // From the lower-left corner: x 0 to 50, y from 84 to 100 (glyphs 0.8 x 20).
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.z, 50);
    EXPECT_FLOAT_EQ(b.y, 84);
    EXPECT_FLOAT_EQ(b.w, 100);
    ASSERT_TRUE(t->tags().at(link.GetEndIndex()).Valid);  // the icon after it
    Frame();
    AnswerAll();
    ASSERT_TRUE(t->shownLinkAreas());
    ASSERT_EQ(t->shownLinkAreas()->size(), 1u);
    EXPECT_EQ(t->shownLinkAreas()->front()->RectTrans->sizeDelta(), (Vector2{50, 16}));
    ASSERT_TRUE(t->shownImages());
    EXPECT_EQ(t->shownImages()->size(), 1u);

    // Wrapped at 40 (4 letters): "ab " and "cd", one area per line.
    ET* narrow = MakeText({40, 100});
    narrow->set_text("<t=4,ab cd,00ff00>");
    Frame();
    const auto& wrapped = narrow->tags().at(0);
    ASSERT_TRUE(wrapped.boundList());
    ASSERT_EQ(wrapped.boundList()->size(), 2u);
    EXPECT_FLOAT_EQ((*wrapped.boundList())[0].y, 84);
    EXPECT_FLOAT_EQ((*wrapped.boundList())[1].y, 64);
    EXPECT_FLOAT_EQ((*wrapped.boundList())[1].z, 20);
}

TEST_F(EmojiTextTest, ClicksOnButtonsAndLinksAreLogged) {
    MakePoolNodes();
    ET* t = MakeText();
    Show(t, "<t=3,7> <t=4,go,ff0000>");
    ASSERT_TRUE(t->shownButtons());
    ASSERT_EQ(t->shownButtons()->size(), 1u);
    EXPECT_TRUE(Logged(infos, "result====Assets/_Resource/Textures/Emoji/Button/7.prefab"));
    ASSERT_TRUE(t->shownButtons()->front()->Button);
    t->shownButtons()->front()->Button->Press();
    ASSERT_TRUE(t->shownLinkAreas());
    t->shownLinkAreas()->front()->Button->Press();
    EXPECT_EQ(errors, (std::vector<std::string>{"OnClick:7", "OnHyperlinkClick:<color=#ff0000>go</color>"}));
    EXPECT_EQ(t->shownButtons()->front()->RectTrans->sizeDelta(), (Vector2{40, 20}));
    // The link area draws nothing, but takes the pointer.
    Frame();
    auto* area = t->shownLinkAreas()->front()->Go->GetComponent<EmojiText::DummyImage>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->mesh().empty());
    EXPECT_TRUE(area->raycastTarget());
    EXPECT_EQ(t->shownButtons()->front()->Image->mesh().size(), 1u);
}

TEST_F(EmojiTextTest, UnusedItemsAreParkedAndFacesKeepTheirNumber) {
    MakePoolNodes();
    ET* t = MakeText();
    Show(t, "<t=2,1><t=1,5>");
    auto face = t->shownEmojis()->front();
    auto icon = t->shownImages()->front();
    ASSERT_TRUE(face->Go && icon->Go);
    // The same tags again: its own items come back, nothing is requested.
    t->set_text("<t=2,1> <t=1,5>");
    Frame(2);
    EXPECT_EQ(t->shownEmojis()->front(), face);
    EXPECT_EQ(t->shownImages()->front(), icon);
    EXPECT_EQ(Paths(), std::vector<std::string>{"assets/_resource/textures/emoji/currency/5.png"});
    AnswerAll();

    // Another face number makes a new face; the old one and the icon are parked.
    Show(t, "<t=2,2>");
    ASSERT_EQ(t->shownEmojis()->size(), 1u);
    EXPECT_NE(t->shownEmojis()->front(), face);
    EXPECT_FALSE(t->shownImages() && !t->shownImages()->empty());
    EXPECT_EQ(face->RectTrans->parent()->name(), "Emoji");
    EXPECT_FALSE(face->Go->activeSelf());
    EXPECT_EQ(icon->RectTrans->parent()->name(), "Image");
    EXPECT_EQ(icon->RectTrans->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(icon->Go->activeSelf());

    // A second text takes the parked face of its number, active again.
    ET* other = MakeText();
    Show(other, "<t=2,1>");
    EXPECT_EQ(other->shownEmojis()->front(), face);
    EXPECT_EQ(face->RectTrans->parent(), other->transform());
    EXPECT_TRUE(face->Go->activeSelf());
}

TEST_F(EmojiTextTest, LateLoadsFollowTheirRecord) {
    MakePoolNodes();
    // A sprite given before the object loads shows once it exists.
    ET* t = MakeText();
    t->set_text("<t=1,5>");
    Frame(2);
    ASSERT_EQ(requests.size(), 2u);
    Answer(requests[1]);  // the sprite first
    Answer(requests[0]);
    requests.clear();
    auto icon = t->shownImages()->front();
    ASSERT_TRUE(icon->Image);
    EXPECT_EQ(icon->Image->sprite(), sprites["assets/_resource/textures/emoji/currency/5.png"]);

    // An older sprite answer after the item moved to another icon is ignored.
    t->set_text("<t=1,5>x");
    Frame(2);
    t->set_text("<t=1,6>");
    Frame(2);
    ASSERT_EQ(requests.size(), 2u);
    Answer(requests[1]);  // icon 6
    Answer(requests[0]);  // icon 5, stale
    requests.clear();
    EXPECT_EQ(icon->Image->sprite(), sprites["assets/_resource/textures/emoji/currency/6.png"]);

    // A template that loads after its item went back to the pool is parked;
    // one that loads for a text already destroyed is not made at all.
    ET* a = MakeText();
    a->set_text("<t=2,2>");
    Frame(2);
    ASSERT_EQ(requests.size(), 1u);
    a->set_text("plain");
    Frame(2);  // the face goes back to the pool, unloaded
    AnswerAll();
    auto& faces = ET::emojiPool()[2];
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 1u);
    ASSERT_TRUE(faces->front()->Go);
    EXPECT_EQ(faces->front()->RectTrans->parent()->name(), "Emoji");
    EXPECT_FALSE(faces->front()->Go->activeSelf());

    ET* gone = MakeText();
    gone->set_text("<t=2,1>");
    Frame(2);
    ASSERT_EQ(requests.size(), 1u);
    DestroyImmediate(gone->gameObject());
    AnswerAll();
    EXPECT_EQ(GameObject::Find("Face1(Clone)"), nullptr);
}

TEST_F(EmojiTextTest, WithoutPoolNodesItemsStayHiddenUnderTheirText) {
    MakePoolNodes({"Button", "DummyImage", "Emoji"});  // no "Image"
    ET* t = MakeText();
    Show(t, "<t=1,5>");
    auto icon = t->shownImages()->front();
    Show(t, "none");
    Show(t, "still none");
    EXPECT_EQ(icon->RectTrans->parent(), t->transform());
    EXPECT_FALSE(icon->Go->activeSelf());
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("EmojiTextPool/Image") != std::string::npos; }),
              1);
    // Taken again, it is switched back on.
    Show(t, "<t=1,6>");
    EXPECT_EQ(t->shownImages()->front(), icon);
    EXPECT_TRUE(icon->Go->activeSelf());
}

TEST_F(EmojiTextTest, ItemsLostWithTheirTextAreNotHandedOut) {
    // Parked in place (no pool node), an item goes with its text; the next
    // text must get a live one.
    ET* t = MakeText();
    Show(t, "<t=1,5>");
    Show(t, "none");
    DestroyImmediate(t->gameObject());
    ET* next = MakeText();
    Show(next, "<t=1,5>");
    ASSERT_TRUE(next->shownImages());
    ASSERT_TRUE(next->shownImages()->front()->Go);
    EXPECT_EQ(next->shownImages()->front()->RectTrans->parent(), next->transform());
}

TEST_F(EmojiTextTest, ATemplateTakesItsItemsPresentTag) {
    MakePoolNodes();
    ET* t = MakeText();
    t->set_text("<t=2,1>");
    Frame(2);
    ASSERT_EQ(requests.size(), 1u);
    // Before the face arrives, the text moves it two letters on.
    t->set_text("ab<t=2,1>");
    Frame(2);
    EXPECT_EQ(requests.size(), 1u);  // the loading item is taken again, not requested twice
    AnswerAll();
    auto face = t->shownEmojis()->front();
    ASSERT_TRUE(face->RectTrans);
    EXPECT_EQ(face->RectTrans->parent(), t->transform());
    EXPECT_EQ(face->RectTrans->anchoredPosition(), (Vector2{20, 72}));
    EXPECT_EQ(face->RectTrans->sizeDelta(), (Vector2{40, 40}));
    EXPECT_TRUE(face->Go->activeSelf());
}

TEST_F(EmojiTextTest, RealSizeIsThePreferredSizeAtTheRectWidth) {
    ET* t = MakeText({40, 100});
    t->set_text("aaaaaa");
    EXPECT_EQ(t->GetTextRealWidthAndHeight(), (Vector2{60, 40}));
    t->set_text("a<t=1,5>");
    EXPECT_EQ(t->GetTextRealWidthAndHeight(), (Vector2{34, 20}));
}
