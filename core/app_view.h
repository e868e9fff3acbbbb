#pragma once
// The start-up view: keeps the last status text of the update messages.
#include <string>
#include <vector>

#include "core/view.h"

namespace engine::UI { class Text; }

class AppView : public View {
public:
    std::string message;
    engine::Ref<engine::UI::Text> mupdateText;  // no part of the system uses it

    // A new list on every call.
    std::vector<std::string> MessageList() const;

    void Awake() override;
    void OnMessage(IMessage* message) override;

    void UpdateMessage(const std::string& data);
    void UpdateExtract(const std::string& data);
    void UpdateDownload(const std::string& data);
    void UpdateProgress(const std::string& data);
};
