/*
 * Checks matching, masking, table loading and error reports of the word filter. The fixture gives
 * a test its own folder, player and log, and StartPlayer can be called again to change platform or
 * data path in mid-test. Tables come from SetFilters, from a plain file or from an apk made by
 * BuildApk. Load errors are looked for in errors_ while the engine log is on, and through
 * LaunchLog when it is off.
 */
#include "wordfilter/word_filter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "logging/base_log_system.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace {

using com::Log::plugin::BaseLogSystem;

// WordFilter and BaseLogSystem keep static state that would leak from one test into the next, so
// both are reset before and after a test.
class WordFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("word_filter_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "persistent");
        StartPlayer(engine::RuntimePlatform::LinuxPlayer, dir_.string());
    }
    // The static state is reset while the player and the folder still exist. The folder goes last
    // because the log file lies in it.
    void TearDown() override {
        WordFilter::ResetForTests();
        BaseLogSystem::ResetForTests();
        player_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A fresh player, word table and system log (whose file lies under dir_).
    void StartPlayer(engine::RuntimePlatform platform, const std::string& dataPath) {
        // Destroys the old player first. The assignment below would otherwise construct the new
        // one while the old one is still alive.
        player_.reset();
        engine::PlayerConfig config;
        config.application.platform = platform;
        config.application.dataPath = dataPath;
        player_ = std::make_unique<engine::Player>(config);
        errors_.clear();
        engine::Debug::messageReceived().Add(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                // Keeps just the Error messages, so a test can count reports without other log
                // traffic getting in.
                if (type == engine::LogType::Error) errors_.push_back(message);
            });
        com::Log::plugin::LogEnvironment env;
        env.persistentDataPath = (dir_ / "persistent").string() + "/";
        env.launchFileTime = 1;
        BaseLogSystem::ResetForTests(std::move(env));
        WordFilter::ResetForTests();
    }
    // What the launch's log file holds so far.
    static std::string LaunchLog() {
        // The file may not exist when nothing has been logged. An empty string then lets callers
        // search the text without a special case.
        const std::string path = BaseLogSystem::StrLogPath();
        return std::filesystem::exists(path) ? base::file::ReadAllText(path) : std::string();
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Player> player_;
    // StartPlayer clears this, so after a restart it holds the reports of the newest player alone.
    std::vector<std::string> errors_;
};

struct ApkEntry {
    std::string name;
    std::string data;
    // False writes the entry deflated, which the Android test expects to be reported as an
    // unreadable table.
    bool stored = true;
};

// An apk as the packer writes one: entries under "assets/", stored.
void BuildApk(const std::string& path, const std::vector<ApkEntry>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("zip_open failed");
    for (const ApkEntry& e : entries) {
        // The source points into e.data without copying it, and libzip reads the bytes in
        // zip_close, so entries must outlive that call.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        // A failed add leaves the source with the caller, so it is freed here. zip_discard then
        // drops the archive without writing it.
        if (index < 0) {
            zip_source_free(src);
            zip_discard(za);
            throw std::runtime_error("zip add failed: " + e.name);
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        throw std::runtime_error("zip_close failed");
    }
}

// One row of MatchesAndMasks. On a miss, result is still the text expected back: the content,
// trimmed if trim is set.
struct Case {
    const char* name;
    std::vector<std::string> table;
    std::string content;
    // How many UTF-16 units may lie between two neighbouring letters of an entry. For "ab", 1
    // accepts "axb" but not "axxb", and an emoji counts as two units. With a negative value "ab"
    // no longer matches even "ab", while the one-letter entry "q" still does.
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
    // Some rows are worth tracing. "a..ab" misses because the search starts at the first 'a',
    // finds no 'b' within one unit and does not try the later 'a'. In "aXbAB" a first match masks
    // "aXb", and a further pass over "***AB" masks the rest, giving five stars. With mask "X" the
    // entry "fXox" shrinks to "fox", which spans the four units of "FOOX" with one 'O' in the gap,
    // hence "XXXX". The mask is written once per unit covered, so "[x]" appears four times for "管理
    // 员".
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
        // The mask is removed from an entry exactly; letters still match ignoring case.
        {"mask removed exactly", {"fox"}, "fox", 1, false, true, "X", true, "XXX"},
        {"mask removed exactly, capitals", {"fXox"}, "FOOX", 1, false, true, "X", true, "XXXX"},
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
        // A marker value: it shows that filter writes the result on a miss too, and not just on a
        // hit.
        std::string result = "unset";
        EXPECT_EQ(WordFilter::filter(c.content, result, c.deep, c.checkOnly, c.trim, c.mask), c.hit) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(WordFilterTest, DefaultArguments) {
    WordFilter::SetFilters({"ab"});
    std::string result;
    // The expected "***" pins three defaults at once: the text is trimmed, one unit may lie
    // between letters, and the mask is "*".
    EXPECT_TRUE(WordFilter::filter("  axb ", result));
    EXPECT_EQ(result, "***");
}

// Two kinds of failure are told apart. An empty mask is an argument error, raised even with an
// empty table and leaving result as it was. The other masks make the masked text match again, and
// the filter must stop with InvalidOperationException instead of looping or growing without end.
TEST_F(WordFilterTest, BadMasksFail) {
    WordFilter::SetFilters({});
    std::string result = "kept";
    EXPECT_THROW(WordFilter::filter("ab", result, 1, false, true, ""), base::ArgumentException);
    EXPECT_EQ(result, "kept");

    const std::string longMask(1000, '#');
    struct Throwing {
        const char* name;
        std::vector<std::string> table;
        std::string content;
        int deep;
        std::string mask;
        const char* message;
    };
    // Masking "ab" with "ba" gives "baba", which spells "ab" again. The pass counts in the
    // messages are the length of the given text plus one: "xXx" has 3 units and stops after 4
    // passes, 60 units stop after 61.
    const std::vector<Throwing> cases = {
        {"mask spells the entry again", {"ab"}, "ab", 1, "ba", "keeps spelling"},
        // "X" keeps its letter (the mask "x" differs in case) and matches every mask written.
        {"mask equal to the entry ignoring case", {"X"}, "xXx", 1, "x", "after 4 passes"},
        {"stretch doubles on every pass", {"ab"}, "ab" + std::string(40, 'b'), INT_MAX, "aa", "longer than"},
        // The first entry grows 60 units to 60,000; the second then spells
        // itself again on every pass. Its passes are counted against the 60
        // units given, not the 60,000 the text has grown to.
        {"passes bounded by the text as given", {"a", "#"}, std::string(60, 'a'), 1, longMask, "after 61 passes"},
    };
    for (const Throwing& c : cases) {
        SCOPED_TRACE(c.name);
        WordFilter::SetFilters(c.table);
        try {
            // Reaching the next line means that filter returned, which is the failure here.
            // Exceptions of other types are not caught and fail the test as well.
            WordFilter::filter(c.content, result, c.deep, false, true, c.mask);
            ADD_FAILURE() << "no exception";
        } catch (const base::InvalidOperationException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(WordFilterTest, TableFileKeepsOrderAndEmptyLines) {
    const std::string path = (dir_ / "table.txt").string();
    // Mixes "\n", "\r\n" and a lone "\r", and all three end a line. The byte order mark must not
    // become part of the first word, or "gm" would not match "GM". The last word counts although
    // no line break follows it.
    base::file::WriteAllText(path, "\xEF\xBB\xBFGM\n\n管理员\r\n系统\r客服");
    WordFilter::SetTablePath(path);
    EXPECT_EQ(WordFilter::TablePath(), path);
    EXPECT_EQ(WordFilter::GetFilters(), (std::vector<std::string>{"GM", "", "管理员", "系统", "客服"}));
    std::string result;
    EXPECT_TRUE(WordFilter::filter("我是gm，找客服", result));
    EXPECT_EQ(result, "我是**，找**");

    // A new path drops the table; the next use reads the new file.
    base::file::WriteAllText(path, "找\n");
    // The path is the same string as before, so setting it again must drop the loaded table even
    // though nothing but the file's content has changed. "gm" now stays and "找" alone is masked.
    WordFilter::SetTablePath(path);
    EXPECT_TRUE(WordFilter::filter("我是gm，找客服", result));
    EXPECT_EQ(result, "我是gm，*客服");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(WordFilterTest, DefaultTableUnderTheDataFolder) {
    EXPECT_EQ(WordFilter::DefaultTablePath(), (dir_ / "wordfilter" / "words.txt").string());
    std::filesystem::create_directories(dir_ / "wordfilter");
    // Uses the demo project's own table, so the expected text depends on that file: it must match
    // "系统" (two units) and "管理员" (three).
    std::filesystem::copy_file(std::filesystem::path(QORV_SOURCE_DIR) / "examples/demo/data/wordfilter/words.txt",
                               dir_ / "wordfilter" / "words.txt");
    std::string result;
    EXPECT_TRUE(WordFilter::filter("系统通知：请联系管理员", result));
    EXPECT_EQ(result, "**通知：请联系***");
}

TEST_F(WordFilterTest, MissingTableIsReportedOnceAndMatchesNothing) {
    WordFilter::SetTablePath((dir_ / "absent.txt").string());
    std::string result;
    // With no table the text is still trimmed and handed back, " GM " becoming "GM". The second
    // call below must not add another report, so errors_ holds exactly one.
    EXPECT_FALSE(WordFilter::filter(" GM ", result));
    EXPECT_EQ(result, "GM");
    EXPECT_FALSE(WordFilter::filter("GM", result));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("absent.txt"), std::string::npos);
    EXPECT_TRUE(WordFilter::GetFilters().empty());
}

TEST_F(WordFilterTest, MissingTableReachesTheLaunchLogWithTheEngineLogOff) {
    engine::Debug::set_enabled(false);  // as the start-up does outside the editor
    WordFilter::SetTablePath((dir_ / "absent.txt").string());
    std::string result;
    // With the engine log off the handler behind errors_ receives nothing, so the report has to be
    // found in the launch log file.
    EXPECT_FALSE(WordFilter::filter("GM", result));
    const std::string log = LaunchLog();
    EXPECT_NE(log.find("[Error]:WordFilter: cannot read the word table"), std::string::npos) << log;
    EXPECT_NE(log.find("absent.txt"), std::string::npos) << log;
    EXPECT_TRUE(errors_.empty());
}

// On Android the data path is the apk itself and the default table is an entry inside it. The
// cases cover a stored entry, a wrong folder, a compressed entry, a missing apk and a plain file
// set by path.
TEST_F(WordFilterTest, OnAndroidTheDefaultTableIsReadFromThePackage) {
    const std::string table = "\xEF\xBB\xBFGM\r\n\n管理员\n";
    // An unrelated entry placed ahead of the table, so that finding the table takes more than
    // reading the first entry.
    const ApkEntry scene{"assets/data/scenes/Launch.scene.json", "{}"};
    struct Case {
        const char* name;
        std::vector<ApkEntry> entries;  // none: no apk at all
        bool explicitFile;              // a table path set to a plain file holding "找"
        bool hit;
        std::string result;
        std::string error;  // what the launch log must name; empty: no error
    };
    const std::vector<Case> cases = {
        {"stored entry", {scene, {"assets/data/wordfilter/words.txt", table}}, false, true, "我是**，找***", ""},
        {"no entry", {scene, {"assets/wordfilter/words.txt", table}}, false, false, "我是gm，找管理员",
         "assets/data/wordfilter/words.txt"},
        {"compressed entry", {{"assets/data/wordfilter/words.txt", table, false}}, false, false, "我是gm，找管理员",
         "assets/data/wordfilter/words.txt"},
        {"no package", {}, false, false, "我是gm，找管理员", "game.apk"},
        {"explicit path is a plain file", {{"assets/data/wordfilter/words.txt", table}}, true, true,
         "我是gm，*管理员", ""},
    };
    const std::string apk = (dir_ / "game.apk").string();
    for (const Case& c : cases) {
        // The "no package" case builds no apk, so the one left by the case before it must be gone.
        std::filesystem::remove(apk);
        if (!c.entries.empty()) BuildApk(apk, c.entries);
        StartPlayer(engine::RuntimePlatform::Android, apk);
        engine::Debug::set_enabled(false);
        EXPECT_EQ(WordFilter::DefaultTablePath(), "jar:file://" + apk + "!/assets/data/wordfilter/words.txt");
        // A path set by hand wins over the package: "找" from the plain file is masked, while "gm"
        // and "管理员", which the apk's table lists, stay.
        if (c.explicitFile) {
            const std::string file = (dir_ / "words.txt").string();
            base::file::WriteAllText(file, "找\n");
            WordFilter::SetTablePath(file);
        }
        std::string result;
        EXPECT_EQ(WordFilter::filter("我是gm，找管理员", result), c.hit) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        const std::string log = LaunchLog();
        if (c.error.empty()) {
            EXPECT_EQ(log.find("[Error]"), std::string::npos) << c.name << "\n" << log;
        } else {
            EXPECT_NE(log.find("WordFilter: cannot read the word table"), std::string::npos) << c.name << "\n" << log;
            EXPECT_NE(log.find(c.error), std::string::npos) << c.name << "\n" << log;
        }
        // The launch time is fixed and the folder is shared, so the next case could otherwise read
        // this case's errors as its own.
        std::filesystem::remove(BaseLogSystem::StrLogPath());
    }
}

TEST_F(WordFilterTest, TableSetBeforeFirstUseIsKept) {
    WordFilter::SetTablePath((dir_ / "absent.txt").string());
    // Setting the words directly counts as having a table. The absent file is then not looked for,
    // which the empty errors_ below confirms.
    WordFilter::SetFilters({"x"});
    std::string result;
    EXPECT_TRUE(WordFilter::filter("axa", result));
    EXPECT_EQ(result, "a*a");
    EXPECT_TRUE(errors_.empty());

    // Replacing the table takes effect at the next call, whatever the mask.
    WordFilter::SetFilters({"a"});
    // The same table is used with "#" and then with "*", so nothing prepared for one mask may
    // carry over into a call with another.
    EXPECT_TRUE(WordFilter::filter("axa", result, 1, false, true, "#"));
    EXPECT_EQ(result, "#x#");
    EXPECT_TRUE(WordFilter::filter("axa", result));
    EXPECT_EQ(result, "*x*");
}
