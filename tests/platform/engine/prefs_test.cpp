/*
 * Checks that preferences outlive a Player, that damaged or unwritable files are handled, and that
 * everything works in memory without a path. The fixture gives each test its own folder, and
 * Config points a Player at it. Ending one Player and building another on the same folder stands
 * for a restart of the application, while the static Prefs calls work on the Player alive at that
 * moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine_test_util.h"
#include "platform/engine/player.h"
#include "platform/engine/prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    // The process id and test name keep parallel runs apart. The folder is removed first in case
    // an earlier run ended before TearDown.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qorv_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    PlayerConfig Config() const {
        PlayerConfig c;
        c.application.persistentDataPath = dir.string();
        return c;
    }
    // The path of the file that Prefs saves to, for tests that read it or replace its content.
    std::string File() const { return (dir / "prefs.json").string(); }
    fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    {
        Player p(Config());
        Prefs::SetInt("level", 7);
        Prefs::SetFloat("volume", 0.3f);
        // JSON has no number for NaN, so it needs its own way through the file. The check uses
        // isnan because NaN is not equal to itself.
        Prefs::SetFloat("odd", NAN);
        Prefs::SetString("name", "ペット\xF0\x9F\x90\xB1");
        Prefs::SetString("gone", "x");
        Prefs::DeleteKey("gone");
        Prefs::Save();
    }
    Player p(Config());
    EXPECT_EQ(Prefs::GetInt("level"), 7);
    // Compared exactly: the text in the file must carry enough digits to give back the same float,
    // not a close one.
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.3f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("odd")));
    EXPECT_EQ(Prefs::GetString("name"), "ペット\xF0\x9F\x90\xB1");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_TRUE(Prefs::HasKey("level"));
    // Another type under the key gives the default.
    EXPECT_EQ(Prefs::GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("level", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
}

TEST_F(PrefsTest, QuitAndPauseSave) {
    {
        Player p(Config());
        Prefs::SetInt("a", 1);
        p.SendApplicationPause(true);
        // Set after the pause has saved, so this value depends on the save at quit.
        Prefs::SetInt("b", 2);
        p.SendApplicationQuit();
    }
    Player p(Config());
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_EQ(Prefs::GetInt("b"), 2);
}

TEST_F(PrefsTest, HalfWrittenFileLeavesPreviousValues) {
    {
        Player p(Config());
        Prefs::SetInt("coins", 100);
        Prefs::Save();
    }
    // A write cut short leaves only a temp file beside the real one.
    std::string full;
    {
        std::ifstream in(File());
        full.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const char* name : {"prefs.json.tmp", ".prefs.json.tmp", "prefs.json.tmp.1234"}) {
        std::ofstream(dir / name) << full.substr(0, full.size() / 2);
    }
    // The new Player must read the complete file and ignore the three cut ones next to it,
    // whatever temp name they carry.
    Player p(Config());
    EXPECT_EQ(Prefs::GetInt("coins"), 100);
}

TEST_F(PrefsTest, TornOrUnreadableFileIsReportedAndTreatedAsEmpty) {
    // 2147483648 is one above the largest 32-bit int and -2147483649 one below the smallest. Such
    // values must be rejected, since narrowing them would give a different number.
    const std::vector<std::string> cases = {
        R"({"ints":{"coins":1)",            // torn
        "\x00\x01\x02garbage",                // not JSON
        R"([1,2,3])",                         // not an object
        R"({"ints":{"coins":"many"}})",       // wrong type
        R"({"ints":{"coins":99999999999}})",  // out of range
        R"({"ints":{"coins":18446744073709551615}})",
        R"({"ints":{"coins":2147483648}})",
        R"({"ints":{"coins":-2147483649}})",
    };
    for (const auto& text : cases) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
        Player p(Config());
        // Created after the Player yet still sees the warning, so the file is read at the first
        // access and not during construction.
        enginetest::LogCapture log;
        EXPECT_FALSE(Prefs::HasKey("coins")) << text;
        EXPECT_EQ(Prefs::GetInt("coins", -1), -1);
        // HasKey and GetInt together give one warning: the failed load is not repeated for each
        // access.
        ASSERT_EQ(log.entries.size(), 1u) << text;
        EXPECT_EQ(log.entries[0].type, LogType::Warning);
        EXPECT_NE(log.entries[0].message.find("prefs.json"), std::string::npos);
        // And it can be written over.
        Prefs::SetInt("coins", 5);
        Prefs::Save();
        // Reads the file again, so the 5 below comes from disk and not from the value still in
        // memory.
        p.prefs().Reload();
        EXPECT_EQ(Prefs::GetInt("coins"), 5);
    }
}

TEST_F(PrefsTest, WithoutPersistentPathStaysInMemory) {
    // The default configuration names no folder, so Save has no file to write and the values last
    // as long as the Player.
    Player p;
    Prefs::SetString("k", "v");
    Prefs::Save();
    EXPECT_EQ(Prefs::GetString("k"), "v");
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("k"));
}

TEST_F(PrefsTest, SaveReportsAFailedWrite) {
    std::ofstream(dir / "file") << "x";  // a file where the folder should be
    PlayerConfig c;
    // A folder cannot be created beneath a regular file, so the write fails whatever rights the
    // user has.
    c.application.persistentDataPath = (dir / "file" / "sub").string();
    Player p(c);
    EXPECT_TRUE(Prefs::Save()) << "nothing to write";
    Prefs::SetInt("k", 1);
    enginetest::LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(p.prefs().lastSaveError().empty());
    // A failed save keeps both the value and the dirty mark, so a later Save tries again.
    EXPECT_TRUE(p.prefs().dirty());
    EXPECT_TRUE(log.Contains("Preferences could not be saved to "));
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    fs::remove(dir / "file");
    // Nothing was set since the failure. This save has work to do because the dirty mark stayed,
    // and it creates the missing folders itself.
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(p.prefs().lastSaveError().empty());
    EXPECT_FALSE(p.prefs().dirty());
}

}  // namespace
