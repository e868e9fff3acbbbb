#pragma once
// The application's facade: registers the start-up command and runs it once.
#include <memory>
#include <mutex>

#include "core/facade.h"

class AppFacade : public Facade {
public:
    // Created on first use (construct, then InitFramework), under a lock so
    // a first use from two threads still makes one facade.
    static AppFacade* Instance();
    // Drops the facade, the registry and the controller.
    static void ResetForTests();

    void InitFramework() override;
    // Sends "StartUp", then unregisters it: a second call reaches nobody.
    void StartUp();

private:
    static std::unique_ptr<AppFacade> _instance;
    static std::mutex s_creationLock;
};
