/*
 * Formats a message as labelled text; a type that is present but empty prints as nothing, while an
 * absent one prints "null".
 */
#include "core/message.h"

std::string Message::ToString() const {
    std::string text = "Notification Name: " + m_name;
    text += "\nBody:" + m_body.ToString();
    text += "\nType:" + (m_type ? *m_type : std::string("null"));
    return text;
}
