/*
 * Message names shared by senders and command registration: NetworkManager sends DISPATCH_MESSAGE
 * and StartUpCommand binds SocketCommand to it, so both sides must use the same text.
 */
#pragma once
// Names of the facade's messages.

class NotiConst {
public:
    static constexpr const char* START_UP = "StartUp";
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};
