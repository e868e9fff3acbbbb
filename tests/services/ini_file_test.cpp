/*
 * Feeds text as byte streams to the INI parser and checks the values, comments and section order
 * that come out, then does the same for the wrapper and the manager built on it. Most tests go
 * through Parse, which loads UTF-8 text and hands back the file; those that need a failing load, a
 * second load or another encoding build the stream themselves. A comment line is held as pending
 * until a new section or a key takes it, which several tests trace. Warnings from the engine log
 * are gathered per test, and the shared manager is reset before and after each one.
 */
#include "services/ini_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "platform/base/text.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "services/ini_enum_data.h"
#include "services/ini_enum_data_manager.h"

namespace {

// Copies the bytes as they stand, so the text passed in must already be UTF-8.
std::vector<uint8_t> Utf8(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine player is created first, and the log handler is added after it.
        player_ = std::make_unique<engine::Player>();
        engine::Debug::messageReceived().Add(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                // Other kinds of message are dropped, so a test can compare the whole list with
                // the warnings it expects.
                if (type == engine::LogType::Warning) warnings_.push_back(message);
            });
        IniEnumDataManager::ResetForTests();
    }
    void TearDown() override { IniEnumDataManager::ResetForTests(); }

    IniFile Parse(const std::string& text) {
        IniFile ini;
        base::MemoryStream stream(Utf8(text), false);
        // Closes the stream itself, so a caller cannot read from it again.
        ini.LoadFromStream(stream);
        EXPECT_FALSE(stream.CanRead());  // closed
        return ini;
    }

    std::unique_ptr<engine::Player> player_;
    std::vector<std::string> warnings_;
};

}  // namespace

// "#c2" replaces "#c1" as the pending comment and [Main] takes it, so nothing is left for Speed.
TEST_F(IniTest, SectionsIgnoreCaseKeysDoNot) {
    IniFile ini = Parse("#c1\n#c2\n[Main]\nSpeed = 5\n");
    EXPECT_EQ(ini.GetValue("main", "Speed", "d"), "5");
    EXPECT_EQ(ini.GetValue("MAIN", "speed", "d"), "d");
    EXPECT_EQ(ini.GetValue("other", "Speed", "d"), "d");
    ASSERT_NE(ini.GetSection("main"), nullptr);
    EXPECT_EQ(ini.GetSection("main")->SectionComments(), "#c2");  // only the last pending comment
    EXPECT_EQ(ini.GetSection("main")->GetComments("Speed"), "");
    // Loading from a stream does not set this flag.
    EXPECT_FALSE(ini.checkLoaded());
}

// [a] finds the existing section A, adds y to it and keeps the first spelling of the name. A
// repeated header does not take the pending comment, and since y then does, [B] gets none.
TEST_F(IniTest, RepeatedHeaderJoinsTheSectionAndKeepsTheComment) {
    IniFile ini = Parse("[A]\nx=1\n#c\n[a]\ny=2\n[B]\n");
    EXPECT_EQ(ini.GetAllSectionName(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ini.GetValue("a", "x", ""), "1");
    EXPECT_EQ(ini.GetValue("A", "y", ""), "2");
    // "#c" stayed pending over [a] and went to y.
    EXPECT_EQ(ini.GetSection("A")->GetComments("y"), "#c");
    EXPECT_EQ(ini.GetSection("B")->SectionComments(), "");
}

// Covers the edge cases of a line in one text. The byte order mark is skipped, the first "="
// splits the line so that "a=b=c" gives "b=c", and outer blanks go while inner ones stay. ";"
// starts no comment but is part of the key, and "[]" is a section with an empty name.
TEST_F(IniTest, KeyLines) {
    IniFile ini = Parse(
        "\xEF\xBB\xBF  [Main]  \n"
        "a=b=c\n"
        "  spaced  =   v w  \n"
        "empty=\n"
        "; not=special\n"
        "#note\n"
        "dup=1\n"
        "dup=2\n"
        "[]\n"
        "k=in empty\n"
        "[Ünïcode]\n"
        "k=u\n");
    EXPECT_EQ(ini.GetValue("main", "a", ""), "b=c");
    EXPECT_EQ(ini.GetValue("main", "spaced", ""), "v w");
    EXPECT_EQ(ini.GetValue("main", "empty", "default"), "");
    EXPECT_EQ(ini.GetValue("main", "; not", ""), "special");
    EXPECT_EQ(ini.GetValue("main", "dup", ""), "2");
    // "#note" went to the first dup. The second dup has no comment before it and replaces both the
    // value and the comment.
    EXPECT_EQ(ini.GetSection("main")->GetComments("dup"), "");  // replaced with the second line's
    EXPECT_EQ(ini.GetValue("", "k", ""), "in empty");
    EXPECT_EQ(ini.GetValue("üNÏCODE", "k", ""), "u");
}

TEST_F(IniTest, ManySectionsKeepFirstAppearanceAndJoinRepeatsIgnoringCase) {
    // Every section appears twice, the second time in another case and with
    // a comment that must stay pending over the repeated header.
    const int n = 3000;
    std::string text;
    for (int i = 0; i < n; ++i) text += "#s" + std::to_string(i) + "\n[Sec" + std::to_string(i) + "]\nfirst=" + std::to_string(i) + "\n";
    // Runs backwards, so an order taken from the repeated headers would differ from the order of
    // first appearance.
    for (int i = n - 1; i >= 0; --i) text += "#k" + std::to_string(i) + "\n[sEC" + std::to_string(i) + "]\nsecond=" + std::to_string(i) + "\n";
    text += "[Ä]\n[ä]\nk=v\n";  // folded beyond ASCII too
    IniFile ini = Parse(text);
    const std::vector<std::string> names = ini.GetAllSectionName();
    // One more than n: the two spellings of Ä fold into a single section.
    ASSERT_EQ(names.size(), static_cast<size_t>(n + 1));
    for (int i : {0, 1, n / 2, n - 1}) {
        SCOPED_TRACE(i);
        const std::string id = std::to_string(i);
        EXPECT_EQ(names[static_cast<size_t>(i)], "Sec" + id);
        IniSection* section = ini.GetSection("SEC" + id);
        ASSERT_NE(section, nullptr);
        // The section keeps the comment of its first header; the one before the repeated header
        // goes to the key "second", as checked below.
        EXPECT_EQ(section->SectionComments(), "#s" + id);
        EXPECT_EQ(section->GetValue("first", ""), id);
        EXPECT_EQ(section->GetValue("second", ""), id);
        EXPECT_EQ(section->GetComments("second"), "#k" + id);
    }
    EXPECT_EQ(names.back(), "Ä");
    EXPECT_EQ(ini.GetValue("ä", "k", ""), "v");
    // The numbers end at n - 1, so this name was never written.
    EXPECT_EQ(ini.GetSection("Sec" + std::to_string(n)), nullptr);
}

// Lookup by name must follow a rename and still return the first match in file order. After C
// becomes "b" there are two matches and the original B wins; once B becomes "X", the name leads to
// the former C.
TEST_F(IniTest, RenamedSectionIsFoundByItsNewName) {
    IniFile ini = Parse("[A]\na=1\n[B]\nb=1\n[C]\nc=1\n");
    ini.GetSection("c")->set_SectionName("b");  // a later section takes an earlier one's name
    EXPECT_EQ(ini.GetValue("b", "b", "none"), "1");  // the first of that name still wins
    ini.GetSection("b")->set_SectionName("X");
    EXPECT_EQ(ini.GetValue("B", "c", "none"), "1");  // now the renamed C is the first
    EXPECT_EQ(ini.GetValue("x", "b", "none"), "1");
    EXPECT_EQ(ini.GetSection("c"), nullptr);
    EXPECT_EQ(ini.GetAllSectionName(), (std::vector<std::string>{"A", "X", "b"}));
    // Built outside any file, so renaming it to "A" must not redirect the file's own A.
    IniSection loose("free", "");
    loose.set_SectionName("A");  // a section of no file touches no index
    EXPECT_EQ(ini.GetValue("a", "a", "none"), "1");
}

// The first line comes before any section, yet it only warns. The empty key is noticed before the
// lack of a section, which for "k=v" is an error.
TEST_F(IniTest, ValueWithoutKeyWarnsAndIsSkipped) {
    IniFile ini = Parse("=v\n[S]\n=w\nk=v\n");
    EXPECT_EQ(warnings_, (std::vector<std::string>{"value为空", "value为空"}));
    EXPECT_EQ(ini.GetValue("S", "k", ""), "v");
}

// The first text fails because a key comes before any section, the second because "junk" has no
// "=". In the second, x is stored before the failure and y is never reached. The stream has to be
// closed on failure too.
TEST_F(IniTest, BadLinesStopTheLoadAndKeepWhatWasRead) {
    IniFile ini;
    for (const char* text : {"k=v\n[S]\n", "[S]\nx=1\njunk\ny=2\n"}) {
        base::MemoryStream stream(Utf8(text), false);
        EXPECT_THROW(ini.LoadFromStream(stream), base::FormatException) << text;
        EXPECT_FALSE(stream.CanRead()) << text;
    }
    EXPECT_EQ(ini.GetValue("S", "x", ""), "1");
    EXPECT_EQ(ini.GetValue("S", "y", "none"), "none");
}

TEST_F(IniTest, Utf16WithCrLineEndsParsesLikeUtf8) {
    const std::u16string text = u"#注释\r[主要]\rSpeed = 5\r名字=小猫\r";
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t u : text) {
        // Low byte first, to match the byte order mark FF FE: "#" becomes 23 00.
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    IniFile ini;
    base::MemoryStream stream(bytes, false);
    ini.LoadFromStream(stream);
    EXPECT_EQ(ini.GetValue("主要", "Speed", ""), "5");
    EXPECT_EQ(ini.GetValue("主要", "名字", ""), "小猫");
    EXPECT_EQ(ini.GetSection("主要")->SectionComments(), "#注释");
}

// The same text loaded twice still gives one A, and a different text leaves only B, so each load
// starts from nothing.
TEST_F(IniTest, LoadingAgainReplacesTheSections) {
    IniFile ini = Parse("[A]\nx=1\n");
    base::MemoryStream again(Utf8("[A]\nx=1\n"), false);
    ini.LoadFromStream(again);
    EXPECT_EQ(ini.GetAllSectionName(), std::vector<std::string>{"A"});
    base::MemoryStream other(Utf8("[B]\n"), false);
    ini.LoadFromStream(other);
    EXPECT_EQ(ini.GetAllSectionName(), std::vector<std::string>{"B"});
    // Has no effect on the sections: neither an error nor a change.
    ini.LoadFromFile("ignored.ini");
    EXPECT_EQ(ini.GetAllSectionName(), std::vector<std::string>{"B"});
}

// Before Load there is no file behind the wrapper, so loading text and reading both throw. Load
// puts an empty file there, and a null asset then fails without adding anything to it.
TEST_F(IniTest, EnumDataNeedsLoadAndAnAsset) {
    IniEnumData data;
    EXPECT_EQ(data.m_cfgName, "config.txt");
    engine::TextAsset asset("Assets/_Resource/Config/game.txt", Utf8("[Main]\nSpeed=5\n"));
    EXPECT_THROW(data.LoadFromLua(&asset), base::InvalidOperationException);
    EXPECT_THROW(data.GetValue("Main", "Speed", ""), base::InvalidOperationException);

    EXPECT_TRUE(data.Load());
    EXPECT_THROW(data.LoadFromLua(nullptr), base::ArgumentNullException);
    EXPECT_EQ(data.GetValue("Main", "Speed", "d"), "d");
    EXPECT_TRUE(data.LoadFromLua(&asset));
    EXPECT_TRUE(data.LoadFromLua(&asset));  // parses again
    EXPECT_EQ(data.GetValue("main", "Speed", "d"), "5");
    data.Destroy();
    // Destroy leaves the text readable; it is the next Load that drops it.
    EXPECT_EQ(data.GetValue("main", "Speed", "d"), "5");
    EXPECT_TRUE(data.Load());  // a fresh, empty file
    EXPECT_EQ(data.GetValue("main", "Speed", "d"), "d");
}

TEST_F(IniTest, ManagerHoldsOneUnloadedWrapper) {
    IniEnumDataManager& manager = IniEnumDataManager::Instance();
    EXPECT_EQ(&manager, &IniEnumDataManager::Instance());
    IniEnumData* data = manager.getIniEnumData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ini, nullptr);
    manager.Init();
    // Init loads the same wrapper in place, so the pointer obtained before it sees the new file.
    EXPECT_NE(data->ini, nullptr);
}
