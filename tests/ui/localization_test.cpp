// Localised labels, the broadcast, the script lookups and the byte reader.
#include "ui/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/json.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/scene.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/core/managers_fixture.h"
#include "ui/bind.h"
#include "ui/byte_reader.h"

namespace {

using engine::GameObject;
using engine::UI::Text;

// The bytes carry no terminating zero, so the reader has to find the end by length.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// ---- ByteReader ----

TEST(ByteReader, ReadLineSkipsControlBytesOrKeepsEmptyLines) {
    // By default, control bytes before a line are skipped, so the \n after \r does not produce a
    // line of its own.
    ByteReader skip(Bytes("ab\r\ncd"));
    EXPECT_EQ(skip.ReadLine(), "ab");
    EXPECT_EQ(skip.ReadLine(), "cd");
    EXPECT_EQ(skip.ReadLine(), std::nullopt);
    EXPECT_FALSE(skip.canRead());

    // With false, \r and \n each end a line, which leaves an empty line between the two.
    ByteReader keep(Bytes("ab\r\ncd"));
    EXPECT_EQ(keep.ReadLine(false), "ab");
    EXPECT_EQ(keep.ReadLine(false), "");
    EXPECT_EQ(keep.ReadLine(false), "cd");
    EXPECT_EQ(keep.ReadLine(false), std::nullopt);

    // The tab and the byte 1 in front are dropped as control bytes, and the two invalid bytes give
    // one replacement character each.
    ByteReader odd(Bytes("\t\x01x\xff\xfey\n"));
    EXPECT_EQ(odd.ReadLine(), "x\xEF\xBF\xBD\xEF\xBF\xBDy");  // invalid bytes become U+FFFD
    EXPECT_EQ(ByteReader(nullptr).ReadLine(), std::nullopt);
    // The numbers are start and count: from index 1, three bytes give "ell". In the next check 3 +
    // 3 goes past the five bytes, which throws instead of shortening the result.
    EXPECT_EQ(ByteReader::ReadLine(Bytes("hello"), 1, 3), "ell");
    EXPECT_THROW(ByteReader::ReadLine(Bytes("hello"), 3, 3), base::ArgumentOutOfRangeException);
}

TEST(ByteReader, ReadDictionaryTrimsSplitsOnceAndSkipsIncompleteLines) {
    // The doubled backslash puts a backslash and an n into the bytes, and the value gets a real
    // line break for them. The comment line is dropped even though it holds an equals sign, as are
    // "b=" without a value and "=lonely" without a key. The key c appears twice, and the later
    // line wins.
    ByteReader r(Bytes("// a comment = 1\na = x\\ny\nb=\nc=1=2\n=lonely\n c = later \n"));
    const std::map<std::string, std::string> expected = {{"a", "x\ny"}, {"c", "later"}};
    EXPECT_EQ(r.ReadDictionary(), expected);

    // Here c stays "1=2", because only the first equals sign splits. The last line has no line
    // break and is still read.
    ByteReader four(Bytes("// comment\na = x\\ny\nb=\nc=1=2"));
    const std::map<std::string, std::string> spec = {{"a", "x\ny"}, {"c", "1=2"}};
    EXPECT_EQ(four.ReadDictionary(), spec);
}

TEST(ByteReader, ReadCsvRecords) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::string>> records;
    };
    // Inside quotes a doubled quote stands for one quote, and a line break belongs to the field.
    // The line join row checks both together: the field a""\n""b becomes a", a break and "b, so
    // the open quote must survive the change of line.
    const Case cases[] = {
        {"plain", "a,b,c\nd", {{"a", "b", "c"}, {"d"}}},
        {"quoted comma", "\"x,y\",z", {{"x,y", "z"}}},
        {"doubled quote", "\"say \"\"hi\"\"\",2", {{"say \"hi\"", "2"}}},
        {"line break inside quotes", "\"l1\nl2\",3\nnext", {{"l1\nl2", "3"}, {"next"}}},
        {"doubled quotes at a line join", "\"a\"\"\n\"\"b\",c", {{"a\"\n\"b", "c"}}},
        {"escaped line break", "a\\nb,c", {{"a\nb", "c"}}},
        {"empty lines skipped", "\n\na\n\n", {{"a"}}},
        // An unclosed quote ends its field at the end of the buffer.
        {"unclosed quote", "x,\"abc", {{"x", "abc"}}},
        {"unclosed over lines", "\"abc\ndef", {{"abc\ndef"}}},
        // A quote opened last on a line goes on with the next one.
        {"quote opens at the line end", "a,\"\nb\",c", {{"a", "\nb", "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(Bytes(c.bytes));
        std::vector<std::vector<std::string>> got;
        // ReadCSV returns null once no record is left, which ends the loop.
        while (BetterList<std::string>* rec = r.ReadCSV()) {
            // The buffer can be longer than the record, so only its first size entries are copied.
            got.emplace_back(rec->buffer.begin(), rec->buffer.begin() + rec->size);
            // The largest case has two records; the limit stops a reader that fails to reach its
            // end from looping forever.
            ASSERT_LT(got.size(), 10u);
        }
        EXPECT_EQ(got, c.records);
    }
}

TEST(ByteReader, OpenReadsTheWholeFileOrFails) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qorv-byte-reader-test";
    // An existing directory is accepted, so one left behind by an aborted run does no harm.
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "lang.txt").string();
    {
        // Binary mode writes the line break unchanged on all platforms, and the fclose below
        // flushes the bytes before Open reads them.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("k=v\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(ByteReader::Open(path).ReadDictionary().at("k"), "v");
    EXPECT_THROW(ByteReader::Open((dir / "missing.txt").string()), base::FileNotFoundException);
    std::filesystem::remove_all(dir);
}

// ---- labels and the broadcast ----

class LocalizationTest : public ManagersTest {
protected:
    // The dictionary, the language and the broadcast list are static and outlive a test, so they
    // are reset before it and again after it. The classes are registered because one test builds
    // its label from a template that names them as text.
    LocalizationTest() {
        LocalizationManager::ResetForTests();
        Localization::ResetForTests();
        RegisterLocalizationClasses();
    }
    ~LocalizationTest() override {
        LocalizationManager::ResetForTests();
        Localization::ResetForTests();
    }
    // Gives a plain Text without any localising component; the tests add the one they need.
    static GameObject* Labelled(const std::string& name, const std::string& text) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<Text>()->set_text(text);
        return go;
    }
    // Key and text are set after the component has been added, so the given text stays until the
    // next broadcast replaces it with the looked-up key.
    static LocalizationText* LocText(const std::string& key, const std::string& text) {
        GameObject* go = GameObject::Create("L");
        go->AddComponent<engine::RectTransform>();
        auto* t = go->AddComponent<LocalizationText>();
        t->KeyString = key;
        t->set_text(text);
        return t;
    }
};

TEST_F(LocalizationTest, WithoutLuaGetGivesTheKeyAndEarlyLabelsShowIt) {
    // With no script runtime to ask, the key itself is the answer, which is why the labels below
    // show their keys.
    EXPECT_EQ(Localization::Get("hello"), "hello");
    GameObject* go = Labelled("Title", "old");
    auto* lang = go->AddComponent<LocalizatioLanguage>();
    lang->SetKey("k_title");
    EXPECT_EQ(go->GetComponent<Text>()->text(), "k_title");
    EXPECT_EQ(CountLog("t ========>KeyString k_title  tk_title  name Title", engine::LogType::Log), 1);
    lang->SetKey("");  // an empty key keeps the text
    EXPECT_EQ(go->GetComponent<Text>()->text(), "k_title");
}

TEST_F(LocalizationTest, ALabelWithoutTextLogsItsNameAndFailsOnAKey) {
    GameObject* go = GameObject::Create("Bare");
    auto* lang = go->AddComponent<LocalizatioLanguage>();
    // The missing Text is already reported when the component is added. That only logs; the
    // exception comes when a key has to be shown.
    EXPECT_EQ(CountLog("================={Bare }", engine::LogType::Error), 1);
    EXPECT_THROW(lang->SetKey("k"), base::NullReferenceException);
}

TEST_F(LocalizationTest, BroadcastsReachEnabledTextsOnly) {
    LocalizationText* early = LocText("k1", "one");
    LocalizationManager::SwitchLanguage();
    EXPECT_EQ(early->text(), "k1");

    LocalizationText* late = LocText("k2", "two");  // after the broadcast: keeps its text
    EXPECT_EQ(late->text(), "two");
    early->set_enabled(false);
    // The text is changed after disabling so that a broadcast still reaching this label would show
    // up as "k1".
    early->set_text("off");
    LocalizationManager::SwitchLanguage();
    EXPECT_EQ(late->text(), "k2");
    EXPECT_EQ(early->text(), "off");

    auto* closed = LocText("k3", "three");
    // This label stays enabled; the flag alone makes it keep its text.
    closed->IsOpenLocalize = false;
    LocalizationManager::SwitchLanguage();
    EXPECT_EQ(closed->text(), "three");
}

TEST_F(LocalizationTest, DestroyedLabelsLeaveTheBroadcast) {
    GameObject* go = Labelled("A", "a");
    go->AddComponent<LocalizatioLanguage>();
    LocalizationText* t = LocText("k", "x");
    ASSERT_NE(LocalizationManager::OnLocalize(), nullptr);
    // One entry for each label, whichever of the two component types it uses.
    EXPECT_EQ(LocalizationManager::OnLocalize()->count(), 2u);
    engine::DestroyImmediate(go);
    engine::DestroyImmediate(t->gameObject());
    // Removing the last entry leaves null and not an empty list, so code that reads OnLocalize has
    // to check it first.
    EXPECT_EQ(LocalizationManager::OnLocalize(), nullptr);
    LocalizationManager::SwitchLanguage();  // nothing to call
}

TEST_F(LocalizationTest, ALabelRemovingItselfDuringABroadcastDoesNotDisturbIt) {
    LocalizationText* a = LocText("a", "");
    LocalizationText* b = LocText("b", "");
    // The new entry goes to the end, after a and b, so both labels have their text before a
    // disables itself and leaves the list that is being called.
    auto list = LocalizationManager::GameVoidDelegate::Combine(LocalizationManager::OnLocalize(),
                                                               [a] { a->set_enabled(false); }, nullptr);
    LocalizationManager::OnLocalize() = list;
    LocalizationManager::SwitchLanguage();
    EXPECT_EQ(a->text(), "a");
    EXPECT_EQ(b->text(), "b");
    EXPECT_EQ(LocalizationManager::OnLocalize()->count(), 2u);  // b and the script entry
}

TEST_F(LocalizationTest, TextTakesItsCustomFont) {
    engine::Font* font = engine::Font::Create("Kai");
    const char* kTemplate = R"({"name": "T", "components": [{"type": "engine.RectTransform"},
        {"type": "LocalizationText", "fields": {"KeyString": "k", "fontSize": 20,
         "CustomFont": {"ref": "Fonts", "component": "UIFont"}}}],
        "children": [{"name": "Fonts", "components": [{"type": "UIFont"}]}]})";
    // BuildObject creates the tree and links CustomFont to the child "Fonts" but does not wake the
    // components. That leaves room to set UseFont, which has to happen before AwakeTree because
    // the label takes its font on waking.
    GameObject* go = player_->scenes().BuildObject(base::ParseOrderedJson(kTemplate), nullptr, nullptr, "t.prefab");
    go->transform()->Find("Fonts")->gameObject()->GetComponent<UIFont>()->UseFont = font;
    player_->scenes().AwakeTree(go);
    auto* t = go->GetComponent<LocalizationText>();
    EXPECT_EQ(t->font(), font);
    EXPECT_EQ(t->fontName(), "Kai");
    EXPECT_EQ(t->fontSize(), 20);
}

TEST_F(LocalizationTest, InitValueGreysSizesAndLayersTheLabel) {
    GameObject* go = Labelled("L", "");
    LocalizationManager::InitValue(go->GetComponent<Text>());
    const engine::Color c = go->GetComponent<Text>()->color();
    // The grey is given as 50 of 255 and read back as a float of about 0.196, hence the comparison
    // with tolerance.
    EXPECT_FLOAT_EQ(c.r, 50 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 1);
    EXPECT_EQ(go->GetComponent<engine::RectTransform>()->sizeDelta(), engine::Vector2(160, 30));
    EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("UI"));
}

TEST_F(LocalizationTest, ScriptsAnswerLookupsAndRaiseTheBroadcast) {
    RegisterScreensBBindings();
    // Two separate script lookups: Localization.Get asks Game.GetLanuageByKey, while LocalizeText
    // asks DictManager.ParseText. The different wrapping shows which one answered.
    StartLua(R"(
        Game = {GetLanuageByKey = function(k) if k == "none" then return nil end return "<" .. k .. ">" end}
        DictManager = {ParseText = function(k) return "dict " .. k end}
    )");
    EXPECT_EQ(Localization::Get("hi"), "<hi>");
    // A nil from the script throws. The key is used as a fallback only when there is no script
    // runtime.
    EXPECT_THROW(Localization::Get("none"), base::NullReferenceException);
    // The lookup comes first and the arguments are filled in afterwards: "n{0}" becomes "<n{0}>"
    // and then "<n3>".
    EXPECT_EQ(Localization::Format("n{0}", {script::Value(3)}), "<n3>");

    GameObject* go = Labelled("L", "old");
    go->AddComponent<LocalizeText>()->UIKey = "tip";
    player_->Frame(1.0 / 64);  // Start
    EXPECT_EQ(go->GetComponent<Text>()->text(), "dict tip");

    LocalizationText* t = LocText("k", "");
    // While the script's own delegate stands in OnLocalize, the labels are cut off from the
    // broadcast, so the old list is saved and put back. Of the three switches only the middle one
    // reaches the counter, which gives 1.
    lua_->lua->DoString(R"(
        calls = 0
        local old = LocalizationManager.OnLocalize
        LocalizationManager.SwitchLanguage()
        assert(LocalizationManager.kUILayerName == "UI")
        LocalizationManager.OnLocalize = LocalizationManager.GameVoidDelegate(function() calls = calls + 1 end)
        LocalizationManager.SwitchLanguage()
        LocalizationManager.OnLocalize = old
        LocalizationManager.SwitchLanguage()
    )");
    EXPECT_EQ(LuaText("calls"), "1");
    EXPECT_EQ(t->text(), "<k>");
}

TEST_F(LocalizationTest, LocalizeTextKeepsItsLabelWhenTheDictionaryGivesNoResult) {
    RegisterScreensBBindings();
    // For "silent" the function returns no value at all, which is not the same as returning nil,
    // so the caller must cope with an empty result list.
    StartLua(R"(
        DictManager = {ParseText = function(k) if k == "silent" then return end return "dict " .. k end}
    )");
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {{"silent", "old"}, {"tip", "dict tip"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GameObject* go = Labelled("L", "old");
        auto* loc = go->AddComponent<LocalizeText>();
        loc->UIKey = c.key;
        // Start is called directly, not through a frame, so that an exception would reach this
        // check.
        EXPECT_NO_THROW(loc->Start());
        EXPECT_EQ(go->GetComponent<Text>()->text(), c.text);
    }
}

TEST_F(LocalizationTest, LanguageFilesSetTheDictionaryAndThePreference) {
    // The source "Localization" lists the languages, one to a line, and the other source holds the
    // entries of one language. The empty line in the list is skipped, so knownLanguages has two
    // names.
    std::map<std::string, std::vector<uint8_t>> sources = {
        {"Localization", Bytes("en\n\nzh-Hans\n")},
        {"zh-Hans", Bytes("hello = ni hao\n")},
    };
    // The loader answers with no value for an unknown name, which is how a missing source is told
    // from an empty one.
    Localization::loadFunction() = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        auto it = sources.find(name);
        if (it == sources.end()) return std::nullopt;
        return it->second;
    };
    // Nothing was loaded before this call; reading the language picks one, fills the dictionary
    // and stores the choice in the preferences.
    EXPECT_EQ(Localization::language(), "zh-Hans");
    EXPECT_EQ(engine::Prefs::GetString("Language"), "zh-Hans");
    EXPECT_EQ(Localization::mOldDictionary().at("hello"), "ni hao");
    EXPECT_TRUE(Localization::Exists("hello"));
    EXPECT_TRUE(Localization::IsChineseSimple());
    EXPECT_EQ(Localization::GetCurrentLangageType(), Localization::LanguageType::ChineseSimplified);
    const std::vector<std::string> known = {"en", "zh-Hans"};
    EXPECT_EQ(Localization::knownLanguages(), known);

    Localization::set_language("en");  // a language is set: no change without the force flag
    EXPECT_EQ(Localization::language(), "zh-Hans");
    // A missing language source fails; the list's bytes are no language file.
    Localization::ResetForTests();
    Localization::loadFunction() = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        if (name == "Localization") return sources["Localization"];
        return std::nullopt;
    };
    EXPECT_FALSE(Localization::LoadDictionary("fr"));
    EXPECT_TRUE(Localization::mOldDictionary().empty());
}

TEST_F(LocalizationTest, SelectLanguagePicksAColumnOfTheKeyRow) {
    // The KEY row names the columns, and the other rows keep their values in the same order:
    // "zh-HMT" is at index 1, where "hi" has "nei hou".
    Localization::set_dictionary(std::map<std::string, std::vector<std::string>>{
        {"KEY", {"en", "zh-HMT"}}, {"hi", {"hi", "nei hou"}}});
    EXPECT_TRUE(Localization::SelectLanguage("zh-HMT"));
    EXPECT_EQ(Localization::languageIndex(), 1);
    EXPECT_FALSE(Localization::SelectLanguage("fr"));
    // A failed selection does not keep the earlier column; the index goes to -1, so it must be
    // checked before it is used to read a row.
    EXPECT_EQ(Localization::languageIndex(), -1);
    // Setting no dictionary at all also takes back the mark that localisation has been set.
    Localization::set_dictionary(std::nullopt);
    EXPECT_FALSE(Localization::localizationHasBeenSet());
}

}  // namespace
