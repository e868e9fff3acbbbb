#include "logging/error_log_on_gui_my_tools.h"

#include "platform/engine/gui/gui.h"
#include "platform/engine/screen.h"

using engine::GUI;
using engine::GUILayout;

ErrorLogOnGUIMyTools::ErrorLogOnGUIMyTools()
    : m_WindowRect(0, 300, static_cast<float>(engine::Screen::width()),
                   static_cast<float>(engine::Screen::height()) / 2) {}

void ErrorLogOnGUIMyTools::Start() {
    if (subscription_ != 0) return;
    subscription_ = engine::Debug::messageReceived().Add(
        [inbox = inbox_](const std::string& message, const std::string& stackTrace, engine::LogType type) {
            HandleLog(*inbox, message, stackTrace, type);
        });
}

void ErrorLogOnGUIMyTools::OnDestroy() {
    if (subscription_ != 0) engine::Debug::messageReceived().Remove(subscription_);
    subscription_ = 0;
}

void ErrorLogOnGUIMyTools::HandleLog(Inbox& inbox, const std::string& message, const std::string& stackTrace,
                                     engine::LogType type) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    std::lock_guard<std::mutex> lock(inbox.lock);
    inbox.pending.push_back(message + "\n" + stackTrace);
}

void ErrorLogOnGUIMyTools::TakeInbox() {
    std::vector<std::string> taken;
    {
        std::lock_guard<std::mutex> lock(inbox_->lock);
        taken.swap(inbox_->pending);
    }
    if (taken.empty()) return;
    m_IsVisible = true;
    for (auto& e : taken) m_logEntries.push_back(std::move(e));
}

void ErrorLogOnGUIMyTools::OnGUI() {
    TakeInbox();
    if (!m_IsVisible) return;
    m_WindowRect = GUI::Window(0, m_WindowRect, "Console", [this](int id) { DrawWindow(id); });
}

void ErrorLogOnGUIMyTools::DrawWindow(int) {
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("清除", {GUILayout::MaxWidth(200), GUILayout::MaxHeight(100)})) m_logEntries.clear();
    if (GUILayout::Button("关闭", {GUILayout::MaxWidth(200), GUILayout::MaxHeight(100)})) m_IsVisible = false;
    GUILayout::Button("程序出现了BUG，请将该界面截图给程序员进行修复！",
                      {GUILayout::MaxWidth(800), GUILayout::MaxHeight(100)});
    GUILayout::EndHorizontal();

    m_scrollPositionText = GUILayout::BeginScrollView(m_scrollPositionText);
    GUI::skin().button.fontSize = 31;
    // The entries' own style: the skin's text area keeps its size for others.
    engine::GUIStyle& area = GUI::skin().textArea;
    const int areaSize = area.fontSize;
    area.fontSize = 30;
    for (const std::string& entry : m_logEntries) {
        const engine::Color saved = GUI::contentColor();
        GUI::set_contentColor(engine::Color::red());
        GUILayout::TextArea(entry, 500);
        GUI::set_contentColor(saved);
    }
    area.fontSize = areaSize;
    GUILayout::EndScrollView();
}
