// The on-screen error console, driven by injected log messages and presses.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "logging/bind.h"
#include "logging/error_log_on_gui_my_tools.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace {

using engine::Debug;
using engine::GUI;
using engine::GUIControl;
using engine::GUIControlKind;
using engine::LogType;

class ErrorConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        console = engine::GameObject::Create("Console")->AddComponent<ErrorLogOnGUIMyTools>();
        player.Frame(0.02);  // started: listening
    }
    std::vector<const GUIControl*> Drawn(GUIControlKind kind) const {
        std::vector<const GUIControl*> out;
        for (const GUIControl& c : GUI::lastRepaint())
            if (c.kind == kind) out.push_back(&c);
        return out;
    }
    std::vector<std::string> AreaTexts() const {
        std::vector<std::string> out;
        for (const GUIControl* c : Drawn(GUIControlKind::TextArea)) out.push_back(c->text);
        return out;
    }
    void Press(const char* label) {
        ASSERT_TRUE(GUI::PressButton(label)) << label;
        player.Frame(0.02);
    }
    engine::Player player;
    ErrorLogOnGUIMyTools* console = nullptr;
};

TEST_F(ErrorConsoleTest, OnlyErrorsAndExceptionsOpenTheWindow) {
    struct Case {
        LogType type;
        bool opens;
    };
    const Case cases[] = {
        {LogType::Log, false}, {LogType::Warning, false}, {LogType::Assert, false},
        {LogType::Error, true}, {LogType::Exception, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::LogTypeName(c.type));
        console->m_logEntries.clear();
        console->m_IsVisible = false;
        Debug::Write(c.type, "msg", "stack");
        player.Frame(0.02);
        EXPECT_EQ(console->m_IsVisible, c.opens);
        EXPECT_EQ(console->m_logEntries.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(Drawn(GUIControlKind::Window).size(), c.opens ? 1u : 0u);
    }
}

TEST_F(ErrorConsoleTest, AnErrorShowsTheConsoleWindowWithTheEntryInRed) {
    Debug::Write(LogType::Error, "msg", "stack");
    player.Frame(0.02);
    const GUIControl* window = GUI::FindControl(GUIControlKind::Window, "Console");
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->rect.x, 0);
    EXPECT_FLOAT_EQ(window->rect.y, 300);
    EXPECT_FLOAT_EQ(window->rect.width, 1080);
    EXPECT_FLOAT_EQ(window->rect.height, 960);
    EXPECT_EQ(window->windowId, 0);
    const GUIControl* entry = GUI::FindControl(GUIControlKind::TextArea, "msg\nstack");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fontSize, 30);
    EXPECT_FLOAT_EQ(entry->color.r, 1);
    EXPECT_FLOAT_EQ(entry->color.g, 0);
    EXPECT_FLOAT_EQ(entry->color.b, 0);
    EXPECT_FLOAT_EQ(GUI::contentColor().g, 1) << "the content colour is restored";
    EXPECT_EQ(GUI::skin().button.fontSize, 31);
    EXPECT_NE(GUI::FindControl(GUIControlKind::Button, "程序出现了BUG，请将该界面截图给程序员进行修复！"), nullptr);
}

TEST_F(ErrorConsoleTest, CloseKeepsItClosedUntilTheNextErrorWhichShowsTheWholeList) {
    Debug::LogError("first");
    player.Frame(0.02);
    Press("关闭");
    EXPECT_FALSE(console->m_IsVisible);
    EXPECT_TRUE(Drawn(GUIControlKind::Window).empty());
    Debug::LogWarning("not an error");
    player.Frame(0.02);
    EXPECT_TRUE(Drawn(GUIControlKind::Window).empty());
    Debug::LogError("second");
    player.Frame(0.02);
    EXPECT_EQ(AreaTexts(), (std::vector<std::string>{"first\n", "second\n"}));
}

TEST_F(ErrorConsoleTest, ClearEmptiesTheListAndKeepsItOpen) {
    Debug::LogError("a");
    Debug::LogError("b");
    player.Frame(0.02);
    EXPECT_EQ(AreaTexts().size(), 2u);
    Press("清除");
    EXPECT_TRUE(console->m_logEntries.empty());
    EXPECT_TRUE(console->m_IsVisible);
    EXPECT_EQ(Drawn(GUIControlKind::Window).size(), 1u);
    EXPECT_TRUE(AreaTexts().empty());
}

TEST_F(ErrorConsoleTest, ADestroyedConsoleStopsListening) {
    const size_t withConsole = Debug::messageReceived().size();
    engine::DestroyImmediate(console->gameObject());
    EXPECT_EQ(Debug::messageReceived().size(), withConsole - 1);
    Debug::LogError("after");  // reaches no freed console
    player.Frame(0.02);
    EXPECT_TRUE(GUI::lastRepaint().empty());
}

TEST_F(ErrorConsoleTest, TakesErrorsFromOtherThreadsWhileFramesRun) {
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < kEach; ++i) Debug::Write(LogType::Error, "worker", "");
        });
    for (int i = 0; i < 20; ++i) player.Frame(0.02);
    for (auto& w : workers) w.join();
    player.Frame(0.02);
    EXPECT_EQ(console->m_logEntries.size(), static_cast<size_t>(kThreads * kEach));
}

// Subscribers come and go on the main thread while workers log: the log's
// handler list must not be read while it changes (a console is made and
// destroyed so, with errors arriving from threads).
TEST(EngineLog, SubscribersComeAndGoWhileWorkersLog) {
    engine::Player player;
    std::atomic<int> calls{0};
    const int keeper = Debug::messageReceived().Add(
        [&calls](const std::string&, const std::string&, LogType) { calls.fetch_add(1); });
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 3000; ++i) Debug::Write(LogType::Error, "worker", "");
        });
    for (int i = 0; i < 3000; ++i) {
        const int id = Debug::messageReceived().Add([](const std::string&, const std::string&, LogType) {});
        Debug::messageReceived().Remove(id);
    }
    for (auto& w : workers) w.join();
    Debug::messageReceived().Remove(keeper);
    EXPECT_EQ(calls.load(), 9000);
}

TEST(ErrorConsoleRegistration, ScenesCanCarryTheConsole) {
    engine::Player player;
    RegisterLoggingBindings();
    const engine::ClassInfo* info = engine::ClassRegistry::Instance().Find("ErrorLogOnGUIMyTools");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->addComponent);
}

}  // namespace
