#pragma once
// The toast service: short status messages to the player. This host shows
// nothing: ShowToast takes the text and drops it (no display, no log, no
// store). Main thread only; the instance is made on first use and lives for
// the process.
#include <functional>
#include <string>

class ToastManager {
public:
    static ToastManager& Instance();

    void ShowToast(const std::string& text);

    // Tests watch the texts through this observer; it changes nothing else.
    using Observer = std::function<void(const std::string& text)>;
    static void SetObserverForTests(Observer observer);

private:
    ToastManager() = default;
};
