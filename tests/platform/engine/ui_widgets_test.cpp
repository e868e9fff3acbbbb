// Widgets over the event system: toggles, event triggers, input fields,
// images and label sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "tests/platform/engine/ui_test_support.h"

using namespace engine;

namespace {
class WidgetTest : public ::testing::Test, public enginetest::UiFixture {
protected:
    // A field at the centre, selected by a tap.
    UI::InputField* Field(int limit = 0) {
        // The graphic gives the tap something to hit; the input field sits on the same object.
        auto* g = Add(root(), "Field", {540, 960}, {400, 80});
        auto* f = g->gameObject()->AddComponent<UI::InputField>();
        // Set before any typing. A limit of 0 means none: the cases below type into such fields
        // and keep the text.
        f->set_characterLimit(limit);
        f->onValueChanged.Add([this](const std::string& s) { log.push_back("changed:" + s); });
        f->onEndEdit.Add([this](const std::string& s) { log.push_back("end:" + s); });
        Tap({540, 960});
        return f;
    }
    // The whole string is handled in a single frame, so a control character in it acts on what was
    // typed just before.
    void Type(const std::string& s) {
        InputInjector::TypeText(s);
        Frame();
    }
};
}  // namespace

TEST_F(WidgetTest, AToggleFlipsOnClickAndNotifiesOnlyThroughIsOn) {
    auto* g = Add(root(), "Toggle", {540, 960});
    auto* t = g->gameObject()->AddComponent<UI::Toggle>();
    std::vector<bool> heard;
    t->onValueChanged.Add([&](bool v) { heard.push_back(v); });
    // A new toggle starts on, so the first tap turns it off and is heard as false.
    Tap({540, 960});
    EXPECT_FALSE(t->isOn());
    t->SetIsOnWithoutNotify(true);
    // The tap on a disabled toggle changes nothing, but set_isOn still works on it and notifies.
    // Together with the first tap that makes the two false entries; the silent set in between
    // leaves none.
    t->set_interactable(false);
    Tap({540, 960});
    EXPECT_TRUE(t->isOn());
    t->set_isOn(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

TEST_F(WidgetTest, AnEventTriggerCallsTheEntriesOfEachEventType) {
    auto* g = Add(root(), "Trigger", {540, 960});
    auto* trigger = g->gameObject()->AddComponent<UI::EventTrigger>();
    for (auto id : {UI::EventTriggerType::PointerDown, UI::EventTriggerType::PointerClick,
                    UI::EventTriggerType::PointerDown}) {
        auto entry = std::make_shared<UI::EventTrigger::Entry>();
        entry->eventID = id;
        // Each listener keeps its own id, so the log tells which entry was called and whether the
        // event carried pointer data.
        entry->callback.AddListener([this, id](UI::BaseEventData& e) {
            auto* p = dynamic_cast<UI::PointerEventData*>(&e);
            log.push_back(std::to_string(static_cast<int>(id)) + (p ? " pointer" : " other"));
        });
        trigger->triggers().push_back(entry);
    }
    // The press calls both PointerDown entries, logged as 2, and the release brings the click,
    // logged as 4. Two entries for one type both run.
    Tap({540, 960});
    EXPECT_EQ(log, (std::vector<std::string>{"2 pointer", "2 pointer", "4 pointer"}));
}

TEST_F(WidgetTest, TypedTextGoesToTheSelectedFieldThroughItsValidator) {
    auto* f = Field(5);
    ASSERT_TRUE(f->isFocused());
    // Returning 0 refuses the character. At index 0 a lower-case letter is raised by subtracting
    // 32, so 'a' (97) becomes 'A' (65).
    f->onValidateInput = [](const std::string&, int index, char16_t c) -> char16_t {
        return c == u'x' ? 0 : (index == 0 ? static_cast<char16_t>(c - 32) : c);
    };
    // 'x' is refused and takes no room, so A, b, c, d and e fill the limit of 5, and f and g are
    // dropped. Only the accepted characters are reported as changes.
    Type("axbcdefg");
    EXPECT_EQ(f->text(), "Abcde");
    Type("\b");
    EXPECT_EQ(f->text(), "Abcd");
    Tap({100, 100});  // elsewhere: the edit ends
    Type("z");
    EXPECT_EQ(f->text(), "Abcd");
    EXPECT_EQ(log, (std::vector<std::string>{"changed:A", "changed:Ab", "changed:Abc", "changed:Abcd", "changed:Abcde",
                                             "changed:Abcd", "end:Abcd"}));
}

TEST_F(WidgetTest, NoFieldTextEndsInHalfASurrogatePair) {
    struct Case {
        const char* what;
        int limit;
        std::string typed;
        std::string text;
        bool refuseLowHalf;
    };
    // The limit counts UTF-16 units, and the emoji takes two: "ab" plus the emoji is 4 units, too
    // many for 3 and just right for 4.
    const Case cases[] = {
        {"a pair that does not fit is dropped", 3, "ab\xF0\x9F\x98\x80", "ab", false},
        {"a pair that fits is kept", 4, "ab\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80", false},
        {"a refused low half drops the high one too", 0, "a\xF0\x9F\x98\x80" "b", "ab", true},
        {"backspace removes both halves", 0, "a\xF0\x9F\x98\x80\b", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = Field(c.limit);
        if (c.refuseLowHalf)
            f->onValidateInput = [](const std::string&, int, char16_t u) -> char16_t {
                // 0xDC00 to 0xDFFF are the low halves. The high half has already passed the
                // validator by then and must be taken back.
                return u >= 0xDC00 && u <= 0xDFFF ? 0 : u;
            };
        Type(c.typed);
        EXPECT_EQ(f->text(), c.text);
        // Setting a text cuts at the limit the same way.
        f->set_text("");
        f->set_text("abc\xF0\x9F\x98\x80");
        // "abc" plus the emoji is 5 units, so a limit of 4 would cut between the halves; the whole
        // emoji goes instead.
        if (c.limit == 4) {
            EXPECT_EQ(f->text(), "abc");
        }
        // The next case puts its field at the same point, so this one has to be gone before that
        // tap.
        DestroyImmediate(f->gameObject());
        log.clear();
    }
}

TEST_F(WidgetTest, ANewlineEndsTheEdit) {
    auto* f = Field();
    // The rest of the string arrives in the same frame as the newline, yet must not reach the
    // field once the edit has ended.
    Type("hi\nmore");
    EXPECT_EQ(f->text(), "hi");
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(log.back(), "end:hi");
}

TEST_F(WidgetTest, LabelPreferredSizesFollowTheAdvanceRule) {
    struct Case {
        const char* text;
        int size;
        float width, height;
    };
    // A narrow character advances half the font size and a wide one all of it: "a中" at 10 is 5 +
    // 10 = 15. Width is that of the longest line, so "ab\nabcd" gives 4 * 5 = 20. Each line is one
    // font size high, and an empty text still counts as one line.
    const Case cases[] = {
        {"", 20, 0, 20},
        {"abc", 20, 30, 20},
        {"中文", 20, 40, 20},
        {"a中", 10, 15, 10},
        {"\xF0\x9F\x98\x80", 10, 10, 10},  // one emoji, two units
        {"ab\nabcd", 10, 20, 20},
    };
    auto* t = Add<UI::Text>(root(), "Label", {540, 960});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t->set_text(c.text);
        t->set_fontSize(c.size);
        EXPECT_FLOAT_EQ(t->preferredWidth(), c.width);
        EXPECT_FLOAT_EQ(t->preferredHeight(), c.height);
    }
}

TEST_F(WidgetTest, SpritesCoverAPartOfALiveTexture) {
    Texture2D* tex = Texture2D::Create(64, 32);
    EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 1, 1}), base::ArgumentNullException);
    // 32 + 64 = 96 reaches past the texture's width of 64.
    EXPECT_THROW(Sprite::Create(tex, {32, 0, 64, 32}), base::ArgumentException);
    Sprite* s = Sprite::Create(tex, {0, 0, 48, 16});
    auto* img = Add<UI::Image>(root(), "Picture", {540, 960});
    img->set_sprite(s);
    img->SetNativeSize();
    // The native size is that of the sprite's rect, not of the 64 x 32 texture behind it.
    EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vector2{48, 16}));
    DestroyImmediate(s);
    // The image must notice that its sprite was destroyed and answer null, not a stale pointer.
    EXPECT_EQ(img->sprite(), nullptr);
    EXPECT_TRUE(tex->IsAlive());  // a sprite made over a texture does not own it

    std::vector<uint8_t> png = tex->EncodeToPNG();
    Sprite* decoded = Sprite::CreateFromImage("Assets/ui/icon.png", png);
    ASSERT_NE(decoded, nullptr);
    // The name is the path without folder and extension.
    EXPECT_EQ(decoded->name(), "icon");
    EXPECT_EQ(decoded->rect(), (Rect{0, 0, 64, 32}));
    // Taken while the sprite is alive; the reference turns false once the texture is destroyed
    // with it.
    Ref<Texture2D> own = decoded->texture();
    DestroyImmediate(decoded);
    EXPECT_FALSE(own);  // a decoded sprite takes its texture with it
    EXPECT_EQ(Sprite::CreateFromImage("bad.png", {1, 2, 3}), nullptr);
}

TEST_F(WidgetTest, RawImagesSizeToTheirUvRect) {
    auto* raw = Add<UI::RawImage>(root(), "Raw", {540, 960});
    raw->SetNativeSize();  // no texture: nothing
    EXPECT_EQ(raw->rectTransform()->sizeDelta(), (Vector2{100, 100}));
    raw->set_texture(Texture2D::Create(200, 100));
    raw->set_uvRect({0, 0, 0.5f, 1});
    // The uv rect covers half the width and the full height of a 200 x 100 texture: 200 * 0.5 =
    // 100 by 100 * 1 = 100.
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->sizeDelta(), (Vector2{100, 100}));
    EXPECT_TRUE(raw->raycastTarget());
}
