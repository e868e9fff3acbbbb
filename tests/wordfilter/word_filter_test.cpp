#include "wordfilter/word_filter.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace {

class WordFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerConfig config;
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("word_filter_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        config.application.dataPath = dir_.string();
        player_ = std::make_unique<engine::Player>(config);
        engine::Debug::messageReceived().Add(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error) errors_.push_back(message);
            });
        WordFilter::ResetForTests();
    }
    void TearDown() override {
        WordFilter::ResetForTests();
        player_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Player> player_;
    std::vector<std::string> errors_;
};

struct Case {
    const char* name;
    std::vector<std::string> table;
    std::string content;
    int deep;
    bool checkOnly;
    bool trim;
    std::string mask;
    bool hit;
    std::string result;
};

}  // namespace

TEST_F(WordFilterTest, MatchesAndMasks) {
    const std::vector<std::string> ab = {"ab"};
    const std::vector<Case> cases = {
        {"one unit between", ab, "axb", 1, false, true, "*", true, "***"},
        {"two units between", ab, "axxb", 1, false, true, "*", false, "axxb"},
        {"no second attempt", ab, "a..ab", 1, false, true, "*", false, "a..ab"},
        {"re-pass and case", ab, "aXbAB", 1, false, true, "*", true, "*****"},
        {"deep 0 needs adjacency", ab, "aab", 0, false, true, "*", false, "aab"},
        {"deep 0 adjacent", ab, "zab", 0, false, true, "*", true, "z**"},
        {"two-unit mask", ab, "xabx", 1, false, true, "##", true, "x####x"},
        {"mask inside an entry", {"a*b"}, "ab", 1, false, true, "*", true, "**"},
        {"emoji is two units", ab, "a\U0001F600b", 1, false, true, "*", false, "a\U0001F600b"},
        {"emoji with deep 2", ab, "a\U0001F600b", 2, false, true, "*", true, "****"},
        {"ideographic space trimmed", ab, "\u3000ab\u3000", 1, false, true, "*", true, "**"},
        {"no trim keeps spaces", ab, " ab ", 1, false, false, "*", true, " ** "},
        {"later entry sees masks", {"bc", "ab"}, "abc", 1, false, true, "*", true, "a**"},
        {"table order", {"ab", "bc"}, "abc", 1, false, true, "*", true, "**c"},
        {"check only", ab, " ab ", 1, true, true, "*", true, "ab"},
        {"check only miss", ab, " a ", 1, true, true, "*", false, "a"},
        {"mask equal to entry ignoring case", {"X"}, "xXx", 1, false, true, "x", false, "xXx"},
        {"one letter masks every occurrence", {"管"}, "管理管", 1, false, true, "*", true, "*理*"},
        {"empty entries never match", {"", ""}, "ab", 1, false, true, "*", false, "ab"},
        {"empty text", ab, " \t ", 1, false, true, "*", false, ""},
        {"empty table", {}, " ab ", 1, false, true, "*", false, "ab"},
        {"capitals", {"gm"}, "I am GM", 1, false, true, "*", true, "I am **"},
        {"negative deep", {"ab", "q"}, "ab q", -1, false, true, "*", true, "ab *"},
        {"widest deep", ab, "a" + std::string(300, '.') + "b", INT_MAX, false, true, "*", true,
         std::string(302, '*')},
        {"narrowest deep", ab, "ab", INT_MIN, false, true, "*", false, "ab"},
        {"multi-unit mask in the table", {"管理员"}, "管理 员", 1, false, true, "[x]", true, "[x][x][x][x]"},
    };
    for (const Case& c : cases) {
        WordFilter::SetFilters(c.table);
        std::string result = "unset";
        EXPECT_EQ(WordFilter::filter(c.content, result, c.deep, c.checkOnly, c.trim, c.mask), c.hit) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(WordFilterTest, DefaultArguments) {
    WordFilter::SetFilters({"ab"});
    std::string result;
    EXPECT_TRUE(WordFilter::filter("  axb ", result));
    EXPECT_EQ(result, "***");
}

TEST_F(WordFilterTest, BadMasksFail) {
    WordFilter::SetFilters({});
    std::string result = "kept";
    EXPECT_THROW(WordFilter::filter("ab", result, 1, false, true, ""), base::ArgumentException);
    EXPECT_EQ(result, "kept");

    // A mask that spells the entry again would loop for ever.
    WordFilter::SetFilters({"ab"});
    EXPECT_THROW(WordFilter::filter("ab", result, 1, false, true, "ba"), base::InvalidOperationException);
    // A mask whose stretch doubles on every pass would exhaust memory.
    EXPECT_THROW(WordFilter::filter("ab" + std::string(40, 'b'), result, INT_MAX, false, true, "aa"),
                 base::InvalidOperationException);
}

TEST_F(WordFilterTest, TableFileKeepsOrderAndEmptyLines) {
    const std::string path = (dir_ / "table.txt").string();
    base::file::WriteAllText(path, "\xEF\xBB\xBFGM\n\n管理员\r\n系统\r客服");
    WordFilter::SetTablePath(path);
    EXPECT_EQ(WordFilter::TablePath(), path);
    EXPECT_EQ(WordFilter::GetFilters(), (std::vector<std::string>{"GM", "", "管理员", "系统", "客服"}));
    std::string result;
    EXPECT_TRUE(WordFilter::filter("我是gm，找客服", result));
    EXPECT_EQ(result, "我是**，找**");

    // A new path drops the table; the next use reads the new file.
    base::file::WriteAllText(path, "找\n");
    WordFilter::SetTablePath(path);
    EXPECT_TRUE(WordFilter::filter("我是gm，找客服", result));
    EXPECT_EQ(result, "我是gm，*客服");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(WordFilterTest, DefaultTableUnderTheDataFolder) {
    EXPECT_EQ(WordFilter::DefaultTablePath(), (dir_ / "wordfilter" / "words.txt").string());
    std::filesystem::create_directories(dir_ / "wordfilter");
    std::filesystem::copy_file(std::filesystem::path(QORV_SOURCE_DIR) / "examples/demo/data/wordfilter/words.txt",
                               dir_ / "wordfilter" / "words.txt");
    std::string result;
    EXPECT_TRUE(WordFilter::filter("系统通知：请联系管理员", result));
    EXPECT_EQ(result, "**通知：请联系***");
}

TEST_F(WordFilterTest, MissingTableIsReportedOnceAndMatchesNothing) {
    WordFilter::SetTablePath((dir_ / "absent.txt").string());
    std::string result;
    EXPECT_FALSE(WordFilter::filter(" GM ", result));
    EXPECT_EQ(result, "GM");
    EXPECT_FALSE(WordFilter::filter("GM", result));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("absent.txt"), std::string::npos);
    EXPECT_TRUE(WordFilter::GetFilters().empty());
}

TEST_F(WordFilterTest, TableSetBeforeFirstUseIsKept) {
    WordFilter::SetTablePath((dir_ / "absent.txt").string());
    WordFilter::SetFilters({"x"});
    std::string result;
    EXPECT_TRUE(WordFilter::filter("axa", result));
    EXPECT_EQ(result, "a*a");
    EXPECT_TRUE(errors_.empty());

    // Replacing the table takes effect at the next call, whatever the mask.
    WordFilter::SetFilters({"a"});
    EXPECT_TRUE(WordFilter::filter("axa", result, 1, false, true, "#"));
    EXPECT_EQ(result, "#x#");
    EXPECT_TRUE(WordFilter::filter("axa", result));
    EXPECT_EQ(result, "*x*");
}
