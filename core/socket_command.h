#pragma once
// The command for "DispatchMessage": hands one network event to the script
// function Network.OnSocket(event, buffer).
#include "core/controller_command.h"

class SocketCommand : public ControllerCommand {
public:
    // A body that is not a network event is refused with
    // base::ArgumentException (it reaches the sender).
    void Execute(IMessage* message) override;
};
