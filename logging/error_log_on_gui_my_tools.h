#pragma once
// The on-screen error console: once started it listens to the engine's log
// and opens window 0 "Console" over the game as soon as an error or an
// exception is logged, listing every such message with its stack trace.
//
// Threads: the log handler may run on any thread; it only appends to a
// locked inbox that the console takes in on the main thread at the start of
// each OnGUI, so an error logged in a frame shows in that frame's repaint
// when it comes before step 10. The handler holds the inbox, not the
// console: a message arriving while the console goes is dropped with the
// inbox. Destroying the console removes its handler.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"

class ErrorLogOnGUIMyTools : public engine::GameBehaviour {
public:
    // Measures the window's place on the current screen.
    ErrorLogOnGUIMyTools();

    void Start() override;
    void OnGUI() override;
    void OnDestroy() override;

    // "{0}\n{1}" (message, stack trace) per error or exception, oldest first.
    std::vector<std::string> m_logEntries;
    bool m_IsVisible = false;
    engine::Rect m_WindowRect;
    engine::Vector2 m_scrollPositionText;

private:
    struct Inbox {
        std::mutex lock;
        std::vector<std::string> pending;
    };
    static void HandleLog(Inbox& inbox, const std::string& message, const std::string& stackTrace,
                          engine::LogType type);
    void TakeInbox();
    void DrawWindow(int id);

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    int subscription_ = 0;
};
