#include "logging/log_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "logging/dbg.h"
#include "platform/base/text.h"
#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;
using com::Log::plugin::BaseLogSystem;
using com::Log::plugin::LocalDateTime;
using com::Log::plugin::LogEnvironment;
using com::Log::plugin::log::LogSystem;
using NetClient::DEBUGLEVEL;
using NetClient::Dbg;

constexpr int64_t kLaunch = 133485408000000000LL;  // 2024-01-01 00:00:00 UTC

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = ReadFile(path);
    size_t start = 0;
    for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2) {
        lines.push_back(text.substr(start, p - start));
    }
    return lines;
}

struct ConsoleLine {
    std::string text;
    engine::LogType type;
};

class LogSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("qorv_log_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "files");
        now_ = {2024, 1, 2, 3, 4, 5, 60000};
        Reset((root_ / "files").string());
        Dbg::ResetForTests();
        engine::Debug::ResetForTests();
        handler_ = engine::Debug::messageReceived().Add(
            [this](const std::string& msg, const std::string&, engine::LogType type) {
                console_.push_back({msg, type});
            });
    }
    void TearDown() override {
        engine::Debug::messageReceived().Remove(handler_);
        BaseLogSystem::ResetForTests();
        Dbg::ResetForTests();
        fs::remove_all(root_);
    }

    void Reset(std::string persistent, bool iPhone = false) {
        LogEnvironment env;
        env.localNow = [this] { return now_; };
        env.persistentDataPath = std::move(persistent);
        env.launchFileTime = kLaunch;
        env.iPhone = iPhone;
        BaseLogSystem::ResetForTests(std::move(env));
    }
    std::string LogFile() const { return (root_ / "files").string() + std::to_string(kLaunch) + "Log.txt"; }
    std::vector<std::string> ConsoleTexts() const {
        std::vector<std::string> out;
        for (const auto& c : console_) out.push_back(c.text);
        return out;
    }

    fs::path root_;
    LocalDateTime now_;
    std::vector<ConsoleLine> console_;
    int handler_ = 0;
};

TEST_F(LogSystemTest, TaggedLineWithArgumentsReachesTheFile) {
    LogSystem::InfoT("ResMgr", "a {0}", 5);
    EXPECT_EQ(BaseLogSystem::StrLogPath(), LogFile());
    EXPECT_EQ(ReadFile(LogFile()), "[2024-01-02 03:04:05:0060][ResMgr][Info]:a 5\r\n");
    EXPECT_EQ(BaseLogSystem::StrLogInfo(), "[2024-01-02 03:04:05:0060][ResMgr][Info]:a 5\n");
}

TEST_F(LogSystemTest, AndroidFileLiesBesideThePersistentFolder) {
    LogSystem::Info("x");
    const fs::path file = LogFile();
    EXPECT_EQ(file.parent_path(), root_);
    EXPECT_EQ(file.filename().string(), "files" + std::to_string(kLaunch) + "Log.txt");
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(LogSystemTest, IPhoneFileGoesToTheDocumentsFolder) {
    fs::create_directories(root_ / "App" / "Documents");
    Reset((root_ / "App" / "Library").string(), /*iPhone=*/true);
    LogSystem::Info("x");
    const std::string expected = (root_ / "App" / "Documents").string() + "/" + std::to_string(kLaunch) + "Log.txt";
    EXPECT_EQ(BaseLogSystem::StrLogPath(), expected);
    EXPECT_EQ(ReadFile(expected), "[2024-01-02 03:04:05:0060][Info]:x\r\n");
}

TEST_F(LogSystemTest, ExistingFileIsAppendedTo) {
    { std::ofstream(LogFile(), std::ios::binary) << "old\r\n"; }
    LogSystem::Warn("new");
    EXPECT_EQ(ReadFile(LogFile()), "old\r\n[2024-01-02 03:04:05:0060][Warn]:new\r\n");
}

TEST_F(LogSystemTest, LineFormsAndLevels) {
    struct Case {
        std::function<void()> call;
        std::string line;  // after the timestamp
    };
    const std::vector<Case> cases = {
        {[] { LogSystem::Info("plain {0}"); }, "[Info]:plain {0}"},
        {[] { LogSystem::Warn("w {x}"); }, "[Warn]:w {x}"},
        {[] { LogSystem::Error("e {0}"); }, "[Error]:e {0}"},
        {[] { LogSystem::Error("e {0} {1}", "p", 2.5); }, "[Error]:e p 2.5"},
        {[] { LogSystem::DebugT("Net", "d {0}", true); }, "[Net][Debug]:d True"},
        {[] { LogSystem::InfoT("", "x"); }, "[Info]:x"},
        {[] { LogSystem::ErrorT("ResMgr", "a {0}"); }, "[ResMgr][Error]:a {0}"},
        {[] { LogSystem::ErrorT("ResMgr", "a {0}", 5); }, "[ResMgr][Error]:a 5"},
        {[] { LogSystem::WarnT("ResMgr", "{{b}} {0:F2}", 1.0 / 3); }, "[ResMgr][Warn]:{b} 0.33"},
        // Formats that do not fit their arguments are written as they are.
        {[] { LogSystem::ErrorT("ResMgr", "a {1}", 5); }, "[ResMgr][Error]:a {1}"},
        {[] { LogSystem::InfoT("ResMgr", "a {0", 5); }, "[ResMgr][Info]:a {0"},
        {[] { LogSystem::InfoT("{x}", "m {0}", 5); }, "[{x}][Info]:m {0}"},
    };
    for (const Case& c : cases) c.call();
    const auto lines = FileLines(LogFile());
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i], "[2024-01-02 03:04:05:0060]" + cases[i].line) << i;
    }
    EXPECT_EQ(BaseLogSystem::StrModelName(), (std::vector<std::string>{"Net", "ResMgr", "{x}"}));
}

TEST_F(LogSystemTest, UntaggedAndEmptyTagRecordNoName) {
    LogSystem::InfoT("", "x");
    LogSystem::Info("y");
    EXPECT_TRUE(BaseLogSystem::StrModelName().empty());
}

TEST_F(LogSystemTest, LineIdenticalToThePreviousOneIsDropped) {
    LogSystem::Info("A");
    LogSystem::Info("B");
    LogSystem::Info("A");
    EXPECT_EQ(FileLines(LogFile()).size(), 3u);

    BaseLogSystem::ResetForTests();
    Reset((root_ / "files").string());
    fs::remove(LogFile());
    LogSystem::Info("A");
    LogSystem::Info("A");
    EXPECT_EQ(FileLines(LogFile()).size(), 1u);
    EXPECT_EQ(BaseLogSystem::StrLogInfo(), "[2024-01-02 03:04:05:0060][Info]:A\n");

    now_.ticks += 1000;  // the next tick of the four-digit clock
    LogSystem::Info("A");
    EXPECT_EQ(FileLines(LogFile()).size(), 2u);
}

TEST_F(LogSystemTest, ConsoleGetsEachLevel) {
    LogSystem::DebugT("T", "d");
    LogSystem::Info("i");
    LogSystem::Warn("w");
    LogSystem::Error("e");
    ASSERT_EQ(console_.size(), 4u);
    EXPECT_EQ(console_[0].text, "[2024-01-02 03:04:05:0060][T][Debug]:d");
    EXPECT_EQ(console_[0].type, engine::LogType::Log);
    EXPECT_EQ(console_[1].type, engine::LogType::Log);
    EXPECT_EQ(console_[2].type, engine::LogType::Warning);
    EXPECT_EQ(console_[3].type, engine::LogType::Error);
}

TEST_F(LogSystemTest, ConsoleListenerMayLogAgain) {
    bool inner = false;
    const int id = engine::Debug::messageReceived().Add([&](const std::string&, const std::string&, engine::LogType) {
        if (inner) return;
        inner = true;
        LogSystem::Info("from listener");
    });
    LogSystem::Info("outer");
    engine::Debug::messageReceived().Remove(id);
    EXPECT_EQ(FileLines(LogFile()).size(), 2u);
}

TEST_F(LogSystemTest, UnwritableFolderMeansNoFileButOtherOutputs) {
    Reset((root_ / "missing" / "deeper" / "files").string());
    LogSystem::Error("still here");
    EXPECT_FALSE(BaseLogSystem::HasFileLog());
    EXPECT_FALSE(fs::exists(root_ / "missing"));
    EXPECT_EQ(BaseLogSystem::StrLogInfo(), "[2024-01-02 03:04:05:0060][Error]:still here\n");
    EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{"[2024-01-02 03:04:05:0060][Error]:still here"});
}

// Visual log length in UTF-16 units, as the trim counts it.
size_t Units(const std::string& s) { return base::text::Utf16Length(s); }

TEST_F(LogSystemTest, VisualLogShrinksByExactly6144AfterPassing8192) {
    // Each line: 26 (time) + 7 ("[Info]:") + 99 + "\n" = 133 units.
    size_t before = 0;
    for (int i = 0;; ++i) {
        std::string body = std::to_string(i);
        body.resize(99, 'x');
        before = Units(BaseLogSystem::StrLogInfo());
        console_.clear();
        LogSystem::Info(body);
        const size_t after = Units(BaseLogSystem::StrLogInfo());
        if (after < before) {
            EXPECT_GT(before + 133, 8192u);
            EXPECT_EQ(after, before + 133 - 6144);
            EXPECT_EQ(ConsoleTexts().front(), "Clear Visual Log.");
            break;
        }
        ASSERT_LE(after, 8192u) << "no trim past the limit";
    }
}

TEST_F(LogSystemTest, TrimNeverSplitsACharacter) {
    // Lines of 3-byte characters and 4-byte pairs, so that the cut can fall
    // anywhere inside a character.
    const std::string han = "\xE6\xB1\x89";         // one unit
    const std::string emoji = "\xF0\x9F\x98\x80";  // two units
    int trims = 0;
    bool pairAtCut = false;
    for (int i = 0; i < 400; ++i) {
        std::string body = std::to_string(i);
        for (int k = 0; k < 20 + i % 3; ++k) body += (k % 3 == 0) ? emoji : han;
        const size_t before = Units(BaseLogSystem::StrLogInfo());
        LogSystem::Info(body);
        const std::string visual = BaseLogSystem::StrLogInfo();
        // Well-formed after every step: a round trip through UTF-16 keeps it.
        ASSERT_EQ(base::text::ToUtf8(base::text::ToUtf16(visual)), visual) << i;
        const size_t after = Units(visual);
        if (after < before) {
            const size_t removed = before + Units(body) + 27 + 7 - after;
            EXPECT_TRUE(removed == 6144 || removed == 6145) << removed;  // a pair goes whole
            ++trims;
            pairAtCut = pairAtCut || removed == 6145;
        }
    }
    EXPECT_GE(trims, 2);
    EXPECT_TRUE(pairAtCut);
}

TEST_F(LogSystemTest, ConcurrentCallersWriteWholeLines) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) LogSystem::WarnT("T", "{0}-{1}", t, i);
        });
    }
    for (auto& th : threads) th.join();
    const auto lines = FileLines(LogFile());
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
    for (const auto& l : lines) EXPECT_TRUE(l.starts_with("[2024-01-02 03:04:05:0060][T][Warn]:")) << l;
}

TEST_F(LogSystemTest, TimeTexts) {
    now_ = {2024, 12, 31, 23, 59, 59, 9999999};
    EXPECT_EQ(BaseLogSystem::GetCurDateTime(), "[2024-12-31 23:59:59:9999]");
    EXPECT_EQ(Dbg::getHead(), "[2024-12-31 23:59:59 999] ");
    now_ = {2024, 1, 2, 3, 4, 5, 60000};
    EXPECT_EQ(Dbg::getHead(), "[2024-01-02 03:04:05 006] ");
    EXPECT_EQ(BaseLogSystem::FileTimeOf(std::chrono::system_clock::from_time_t(0)), 116444736000000000LL);
    EXPECT_EQ(BaseLogSystem::FileTimeOf(std::chrono::system_clock::from_time_t(1704067200)), kLaunch);
}

TEST_F(LogSystemTest, DbgLevelGate) {
    struct Case {
        DEBUGLEVEL level;
        std::vector<std::string> file;     // level words that reach the file
        bool debugReachesConsole;
    };
    const std::vector<Case> cases = {
        {DEBUGLEVEL::DEBUG, {"[Info]:i", "[Warn]:w", "[Error]:e"}, true},
        {DEBUGLEVEL::INFO, {"[Info]:i", "[Warn]:w", "[Error]:e"}, false},
        {DEBUGLEVEL::WARNING, {"[Warn]:w", "[Error]:e"}, false},
        {DEBUGLEVEL::ERROR, {"[Error]:e"}, false},
        {DEBUGLEVEL::NOLOG, {}, false},
    };
    for (const Case& c : cases) {
        BaseLogSystem::ResetForTests();
        Reset((root_ / "files").string());
        fs::remove(LogFile());
        console_.clear();
        Dbg::set_debugLevel(c.level);
        EXPECT_EQ(Dbg::debugLevel(), c.level);
        Dbg::DEBUG_MSG("d");
        Dbg::INFO_MSG("i");
        Dbg::WARNING_MSG("w");
        Dbg::ERROR_MSG("e");
        std::vector<std::string> file;
        for (const auto& l : FileLines(LogFile())) file.push_back(l.substr(26));
        EXPECT_EQ(file, c.file) << static_cast<int>(c.level);
        const auto texts = ConsoleTexts();
        const bool debugSeen = std::find(texts.begin(), texts.end(), "d") != texts.end();
        EXPECT_EQ(debugSeen, c.debugReachesConsole) << static_cast<int>(c.level);
        EXPECT_EQ(BaseLogSystem::StrLogInfo().find("]d"), std::string::npos);
    }
    EXPECT_STREQ(Dbg::LOG_TAG, "Game");
}

}  // namespace
