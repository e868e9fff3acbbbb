// NetClient.Dbg as the scripts see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "logging/bind.h"
#include "logging/dbg.h"
#include "logging/log_system.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"

namespace {

namespace fs = std::filesystem;
using com::Log::plugin::BaseLogSystem;
using com::Log::plugin::LogEnvironment;
using NetClient::DEBUGLEVEL;
using NetClient::Dbg;

class DbgBindTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLoggingBindings();
        root_ = fs::temp_directory_path() / ("qorv_dbg_bind_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "files");
        ResetLog();
        Dbg::ResetForTests();
        engine::Debug::messageReceived().Add(
            [this](const std::string& msg, const std::string&, engine::LogType) { console_.push_back(msg); });
        rt_.BindClasses();
        rt_.Start();
    }
    void TearDown() override {
        BaseLogSystem::ResetForTests();
        Dbg::ResetForTests();
        fs::remove_all(root_);
    }

    // A fixed clock and a log file under the test's folder.
    void ResetLog() {
        LogEnvironment env;
        env.localNow = [] { return com::Log::plugin::LocalDateTime{2024, 1, 2, 3, 4, 5, 60000}; };
        env.persistentDataPath = (root_ / "files").string();
        env.launchFileTime = 133485408000000000LL;
        BaseLogSystem::ResetForTests(std::move(env));
    }
    // Visual log lines without their timestamp ("[Info]:x").
    static std::vector<std::string> VisualLines() {
        std::vector<std::string> out;
        const std::string log = BaseLogSystem::StrLogInfo();
        size_t start = 0;
        for (size_t p; (p = log.find('\n', start)) != std::string::npos; start = p + 1)
            out.push_back(log.substr(start + 26, p - start - 26));
        return out;
    }
    bool ConsoleHas(const std::string& text) const {
        return std::find(console_.begin(), console_.end(), text) != console_.end();
    }

    engine::Player player_;
    script::Runtime rt_;
    fs::path root_;
    std::vector<std::string> console_;
};

TEST_F(DbgBindTest, LevelSetByScriptGatesTheMessages) {
    struct Case {
        const char* level;
        DEBUGLEVEL expected;
        std::vector<std::string> visual;
        bool debugShown;
    };
    const std::vector<Case> cases = {
        {"DEBUG", DEBUGLEVEL::DEBUG, {"[Info]:i", "[Warn]:w", "[Error]:e"}, true},
        {"WARNING", DEBUGLEVEL::WARNING, {"[Warn]:w", "[Error]:e"}, false},
        {"NOLOG", DEBUGLEVEL::NOLOG, {}, false},
    };
    for (const Case& c : cases) {
        ResetLog();
        console_.clear();
        auto r = rt_.DoString(std::string("local Dbg = NetClient.Dbg\n"
                                          "Dbg.debugLevel = NetClient.DEBUGLEVEL.") +
                              c.level +
                              "\nDbg.DEBUG_MSG('d') Dbg.INFO_MSG('i') Dbg.WARNING_MSG('w') Dbg.ERROR_MSG('e')\n"
                              "return Dbg.debugLevel");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].ToInt64(), static_cast<int>(c.expected)) << c.level;
        EXPECT_EQ(Dbg::debugLevel(), c.expected) << c.level;
        EXPECT_EQ(VisualLines(), c.visual) << c.level;
        EXPECT_EQ(ConsoleHas("d"), c.debugShown) << c.level;
    }
}

TEST_F(DbgBindTest, AnyValueIsLoggedAsItsText) {
    rt_.DoString(
        "local Dbg = NetClient.Dbg\n"
        "Dbg.INFO_MSG(5) Dbg.INFO_MSG(0.1) Dbg.WARNING_MSG(true) Dbg.ERROR_MSG(nil) Dbg.INFO_MSG('text')\n"
        "Dbg.DEBUG_MSG(false)");
    EXPECT_EQ(VisualLines(),
              (std::vector<std::string>{"[Info]:5", "[Info]:0.1", "[Warn]:True", "[Error]:null", "[Info]:text"}));
    EXPECT_TRUE(ConsoleHas("False"));
}

TEST_F(DbgBindTest, EnumTagAndHead) {
    auto r = rt_.DoString(
        "local L = NetClient.DEBUGLEVEL\n"
        "return L.DEBUG, L.INFO, L.WARNING, L.ERROR, L.NOLOG, NetClient.Dbg.LOG_TAG, NetClient.Dbg.getHead()");
    ASSERT_EQ(r.size(), 7u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[static_cast<size_t>(i)].ToInt64(), i);
    EXPECT_EQ(r[5].AsString(), "Game");
    EXPECT_EQ(r[6].AsString(), "[2024-01-02 03:04:05 006] ");
    EXPECT_THROW(rt_.DoString("NetClient.Dbg.LOG_TAG = 'x'"), script::ScriptException);
    EXPECT_EQ(rt_.DoString("return NetClient.Dbg.LOG_TAG")[0].AsString(), "Game");
}

}  // namespace
