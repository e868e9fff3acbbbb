#pragma once
// The command for "StartUp": adds the start-up view and the managers to the
// scene object "Application", each registered under its name.
#include <string>
#include <vector>

#include "core/controller_command.h"

class StartUpCommand : public ControllerCommand {
public:
    // A manager in start-up order: its registry name and its full class name.
    struct ManagerSlot {
        const char* registryName;
        const char* className;
    };
    // The nine managers, in the order they are added.
    static const std::vector<ManagerSlot>& ManagerOrder();

    void Execute(IMessage* message) override;
};
