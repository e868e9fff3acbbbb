/*
 * Subscribes the view to four update messages and stores the text of the latest one in message,
 * whichever kind it was.
 */
#include "core/app_view.h"

#include "core/noti_const.h"
#include "platform/base/errors.h"

// Keep this list in step with the branches in OnMessage: a name missing here is not subscribed by
// Awake, and one without a branch is ignored.
std::vector<std::string> AppView::MessageList() const {
    return {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD,
            NotiConst::UPDATE_PROGRESS};
}

void AppView::Awake() {
    // Remove first, so a view recreated in place is subscribed once.
    RemoveMessage(this, MessageList());
    RegisterMessage(this, MessageList());
}

void AppView::OnMessage(IMessage* note) {
    if (!note) throw base::ArgumentNullException("Value cannot be null.\nParameter name: message");
    const std::string& name = note->Name();
    // A note without a body becomes an empty string, so it clears the stored text.
    std::string body = note->Body().has_value() ? note->Body().ToString() : std::string();
    if (name == NotiConst::UPDATE_MESSAGE) UpdateMessage(body);
    else if (name == NotiConst::UPDATE_EXTRACT) UpdateExtract(body);
    else if (name == NotiConst::UPDATE_DOWNLOAD) UpdateDownload(body);
    else if (name == NotiConst::UPDATE_PROGRESS) UpdateProgress(body);
}

void AppView::UpdateMessage(const std::string& data) { message = data; }
void AppView::UpdateExtract(const std::string& data) { message = data; }
void AppView::UpdateDownload(const std::string& data) { message = data; }
void AppView::UpdateProgress(const std::string& data) { message = data; }
