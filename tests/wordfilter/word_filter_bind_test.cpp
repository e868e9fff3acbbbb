// WordFilter.filter and WordFilter.s_filters as the scripts see them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/player.h"
#include "platform/script/runtime.h"
#include "wordfilter/bind.h"
#include "wordfilter/word_filter.h"

namespace {

namespace fs = std::filesystem;

// Runs scripts against a live runtime. SetUp makes the data folder before the player that points
// at it, and registers the bindings before BindClasses and Start. The filter's table is static, so
// it is reset on both sides of a test.
class WordFilterBindTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("word_filter_bind_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "wordfilter");
        engine::PlayerConfig config;
        config.application.dataPath = dir_.string();
        player_ = std::make_unique<engine::Player>(config);
        rt_ = std::make_unique<script::Runtime>();
        RegisterWordfilterBindings();
        WordFilter::ResetForTests();
        rt_->BindClasses();
        rt_->Start();
    }
    void TearDown() override {
        WordFilter::ResetForTests();
        rt_.reset();
        player_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<script::Runtime> rt_;
};

TEST_F(WordFilterBindTest, FilterTakesDefaultsAndReturnsTheText) {
    WordFilter::SetFilters({"ab"});
    struct Case {
        // Lua source pasted between the call's parentheses, so a row decides how many arguments
        // are passed and the rest take their defaults.
        const char* args;
        bool hit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"'axb'", true, "***"},
        {"'axxb'", false, "axxb"},
        {"'axxb', 2", true, "****"},
        {"'  AXB  ', 1, true", true, "AXB"},  // check only: trimmed, not masked
        {"' axb ', 1, false, false", true, " *** "},
        {"'axb', 1, false, true, '#%'", true, "#%#%#%"},
        {"nil", false, ""},
    };
    for (const Case& c : cases) {
        auto r = rt_->DoString(std::string("return WordFilter.filter(") + c.args + ")");
        ASSERT_EQ(r.size(), 2u) << c.args;
        EXPECT_EQ(r[0].AsBool(), c.hit) << c.args;
        EXPECT_EQ(r[1].AsString(), c.text) << c.args;
    }
}

TEST_F(WordFilterBindTest, EmptyOrNilMaskIsAnArgumentError) {
    WordFilter::SetFilters({"ab"});
    // pcall turns the error into two results, false and the message, and the message must name the
    // replace_str argument.
    for (const char* mask : {"''", "nil"}) {
        auto r = rt_->DoString(std::string("return pcall(WordFilter.filter, 'axb', 1, false, true, ") + mask + ")");
        ASSERT_EQ(r.size(), 2u) << mask;
        EXPECT_FALSE(r[0].AsBool()) << mask;
        EXPECT_NE(r[1].AsString().find("replace_str"), std::string::npos) << r[1].AsString();
    }
}

TEST_F(WordFilterBindTest, TableReadLoadsTheFileAndWritesReplaceIt) {
    // The stream is a temporary: it closes at the end of this statement, so the file is complete
    // before the script reads it.
    std::ofstream(dir_ / "wordfilter" / "words.txt", std::ios::binary) << "foo\n\nbar\n";
    // "foo\n\nbar\n" gives three entries: the blank line counts as "", while the final line break
    // adds nothing.
    auto r = rt_->DoString("local t = WordFilter.s_filters return #t, t[1], t[2], t[3]");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].ToInt64(), 3);
    EXPECT_EQ(r[1].AsString(), "foo");
    EXPECT_EQ(r[2].AsString(), "");
    EXPECT_EQ(r[3].AsString(), "bar");

    // The assignment replaces the words read from the file, and GetFilters below shows that the
    // C++ side sees the same table.
    r = rt_->DoString("WordFilter.s_filters = {'cat', 'dog'} return WordFilter.filter('a dog and a cat')");
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "a *** and a ***");
    EXPECT_EQ(WordFilter::GetFilters(), (std::vector<std::string>{"cat", "dog"}));

    // Assigning nil leaves an empty table rather than loading words.txt again, which is still on
    // disk: the length is 0 and 'cat' passes unmasked.
    r = rt_->DoString("WordFilter.s_filters = nil return #WordFilter.s_filters, WordFilter.filter('cat')");
    EXPECT_EQ(r[0].ToInt64(), 0);
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "cat");
}

}  // namespace
