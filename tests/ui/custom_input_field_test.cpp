// Name-width limits: the four cutting rules of CustomInputField and the
// typed-character guard InputLimit, with pairs of surrogates kept whole.
#include "ui/custom_input_field.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/json.h"
#include "platform/engine/scene.h"
#include "tests/platform/engine/ui_test_support.h"
#include "ui/bind.h"

using namespace engine;
using Split = CustomInputField::SplitType;

namespace {

// Six characters of two places each, twelve in all: over a limit of ten, yet exactly what
// InputLimit allows.
const std::string kSixCjk = "名字名字名字";
const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, two units

class NameWidthTest : public ::testing::Test, public enginetest::UiFixture {
protected:
    // A field under the canvas, selected so that typed text reaches it.
    template <class T>
    T* Field(Vector2 at) {
        return Add(root(), "Field", at)->gameObject()->template AddComponent<T>();
    }
};

}  // namespace

// Each case gives a text, a limit and a rule, and expects the longest start of the text whose
// places fit. Under ASCII a Latin letter takes one place and a CJK character two, so six CJK at
// limit 10 are cut to five. Under GB the places are UTF-8 bytes: in the mixed case a and é take 1
// + 2 = 3, and the next character's three would pass 4.
TEST_F(NameWidthTest, SplitNameCutsToTheLimitByEachRule) {
    struct Case {
        const char* what;
        int limit;
        Split rule;
        std::string text;
        std::string cut;
    };
    const Case cases[] = {
        {"eleven Latin letters, ASCII", 10, Split::ASCII, "abcdefghijk", "abcdefghij"},
        {"six CJK, ASCII", 10, Split::ASCII, kSixCjk, "名字名字名"},
        {"a question mark counts two", 10, Split::ASCII, "abcdefghi?", "abcdefghi"},
        {"a question mark that fits", 10, Split::ASCII, "abcdefgh?", "abcdefgh?"},
        {"a text that fits stays whole", 10, Split::ASCII, "ab名", "ab名"},
        // Units of a pair count two each, and go together.
        {"a pair past the limit goes whole, ASCII", 10, Split::ASCII, "abcdefgh" + kEmoji, "abcdefgh"},
        {"a pair past the limit goes whole, UTF8", 5, Split::UTF8, "abc" + kEmoji, "abc"},
        {"a pair whose first half is past the limit", 5, Split::UTF8, "abcd" + kEmoji, "abcd"},
        {"a pair that fits stays", 6, Split::Unicode, "ab" + kEmoji, "ab" + kEmoji},
        {"Latin-1 is one place under Unicode", 4, Split::Unicode, "éééééé", "éééé"},
        {"Latin-1 is two places under UTF8", 4, Split::UTF8, "éééééé", "éé"},
        {"GB: the default encoding is UTF-8", 4, Split::GB, "aé名b", "aé"},
        {"limit 0, ASCII", 0, Split::ASCII, "abc", ""},
        {"limit 0, GB", 0, Split::GB, "abc", ""},
        {"limit 0, Unicode", 0, Split::Unicode, "名", ""},
        {"limit 0, UTF8", 0, Split::UTF8, "abc", ""},
        {"an unknown rule", 10, static_cast<Split>(7), "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = Field<CustomInputField>({300, 300});
        f->SetTextWithoutNotify(c.text);
        f->set_characterLimit(c.limit);
        // GetSplitName only returns the cut text; replacing the field's text is left to
        // CheckLimit.
        EXPECT_EQ(f->GetSplitName(c.rule), c.cut);
    }
}

TEST_F(NameWidthTest, CheckLimitReplacesTheTextByItsOwnRule) {
    auto* f = Field<CustomInputField>({300, 300});
    EXPECT_EQ(f->splitType, Split::ASCII);
    f->set_characterLimit(10);
    // Six characters are below ten in number but take twelve places, so the cut to five comes from
    // CheckLimit counting places.
    f->set_text(kSixCjk);
    std::string seen;
    // Added after set_text, so what it records is the notification sent by CheckLimit.
    f->onValueChanged.Add([&](const std::string& t) { seen = t; });
    f->CheckLimit();
    EXPECT_EQ(f->text(), "名字名字名");
    EXPECT_EQ(seen, "名字名字名");
}

// CalculatePlaces returns the total and leaves the count per class in its fields. In these cases
// the total is 2 * numChinese + numChar + 2 * numOther.
TEST_F(NameWidthTest, CalculatePlacesCountsByClass) {
    struct Case {
        const char* what;
        std::string text;
        int places, chinese, chars, other;
    };
    const Case cases[] = {
        {"empty", "", 0, 0, 0, 0},
        {"Latin and Latin-1", "aé", 2, 0, 2, 0},
        {"the ends of the CJK block", "\xE4\xB8\x80\xE9\xBE\xA5", 4, 2, 0, 0},  // U+4E00, U+9FA5
        {"beyond Latin-1 counts two", "\xC4\x80\xEF\xBC\x81", 4, 0, 0, 2},    // U+0100, U+FF01
        {"a pair is two units of two", kEmoji, 4, 0, 0, 2},
    };
    // One object serves all cases, so the counts must start from zero on each call; otherwise the
    // earlier cases would add up.
    InputLimit* limit = Field<InputLimit>({300, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(limit->CalculatePlaces(c.text), c.places);
        EXPECT_EQ(limit->numChinese, c.chinese);
        EXPECT_EQ(limit->numChar, c.chars);
        EXPECT_EQ(limit->numOther, c.other);
    }
}

// The guard is installed when it wakes, as a template makes it.
class InputLimitTest : public NameWidthTest {
protected:
    // The bindings are registered before the template is built, since it names its component
    // classes by string. Building and waking are separate steps, and the field is activated last
    // so that typed text goes to it.
    void SetUp() override {
        RegisterUiBindings();
        const char* kTemplate = R"({
          "name": "Name",
          "components": [
            {"type": "engine.RectTransform", "fields": {"sizeDelta": [200, 50]}},
            {"type": "engine.UI.InputField"},
            {"type": "InputLimit", "fields": {"inputField": {"ref": "", "component": "engine.UI.InputField"}}}
          ]
        })";
        GameObject* go = player.scenes().BuildObject(base::ParseOrderedJson(kTemplate), nullptr, nullptr, "name.prefab");
        player.scenes().AwakeTree(go);
        field = go->GetComponent<UI::InputField>();
        limit = go->GetComponent<InputLimit>();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(limit, nullptr);
        field->ActivateInputField();
        Frame();
    }
    // The injected text is taken up while a frame runs, so a test may look at the field only after
    // that frame.
    void Type(const std::string& s) {
        InputInjector::TypeText(s);
        Frame();
    }
    UI::InputField* field = nullptr;
    InputLimit* limit = nullptr;
};

TEST_F(InputLimitTest, TwelvePlacesTakeSixCjkOrTwelveLetters) {
    EXPECT_EQ(limit->MaxLimit, 12);
    EXPECT_EQ(limit->inputField.get(), field);
    Type(kSixCjk);
    EXPECT_EQ(field->text(), kSixCjk);
    // All twelve places are taken, so both a two-place character and a one-place letter are
    // refused and the text stays as it was.
    Type("名");
    EXPECT_EQ(field->text(), kSixCjk);
    Type("a");
    EXPECT_EQ(field->text(), kSixCjk);

    field->set_text("");
    // Thirteen letters at one place each: the first twelve fit and m is refused.
    Type("abcdefghijklm");
    EXPECT_EQ(field->text(), "abcdefghijkl");
}

// A pair needs four places: 8 + 4 = 12 fits, 9 + 4 = 13 does not. With nine or ten letters the
// first half alone would still fit, at 11 or 12, so a guard that judged each unit by itself would
// leave half a character in the text.
TEST_F(InputLimitTest, APairIsTakenOrRefusedWhole) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"four places left: taken", "abcdefgh", "abcdefgh" + kEmoji},
        {"three places left: refused whole", "abcdefghi", "abcdefghi"},
        {"two places left: refused whole", "abcdefghij", "abcdefghij"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->SetTextWithoutNotify(c.before);
        Type(kEmoji);
        EXPECT_EQ(field->text(), c.after);
    }
}

TEST_F(InputLimitTest, AFieldThatOutlivesItsGuardTakesEverything) {
    // The field keeps working after its guard is gone and must not call into the destroyed object:
    // all fourteen letters go in, two more than the guard would allow.
    DestroyImmediate(limit);
    Type("abcdefghijklmn");
    EXPECT_EQ(field->text(), "abcdefghijklmn");
}
