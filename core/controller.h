#pragma once
// The command controller: routes a message to the command registered for its
// name, or else to every view subscribed to that name. One per process; its
// two tables are guarded by a lock, so it may be called from any thread.
// Commands and views run after the lock is released, so they may send.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/controller_command.h"
#include "core/message.h"
#include "platform/engine/object.h"

class IView {
public:
    virtual ~IView() = default;
    virtual void OnMessage(IMessage* message) = 0;
};

// Marker carried by every manager.
class IManager {
public:
    virtual ~IManager() = default;
};

class IController {
public:
    virtual ~IController() = default;
    virtual void RegisterCommand(const std::string& messageName, CommandType commandType) = 0;
    virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
    virtual void ExecuteCommand(IMessage* message) = 0;
    virtual void RemoveCommand(const std::string& messageName) = 0;
    virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
    virtual bool HasCommand(const std::string& messageName) = 0;
};

class Controller : public IController {
public:
    static Controller* Instance();
    // Drops the instance; the next Instance() creates a fresh one.
    static void ResetForTests();

    Controller();
    ~Controller() override = default;

    void ExecuteCommand(IMessage* note) override;
    void RegisterCommand(const std::string& commandName, CommandType commandType) override;
    // A view that is an engine object is held weakly: once destroyed it gets
    // no messages and its entry is dropped. Other views must be removed by
    // their owner before they go. A dispatch calls the views subscribed when it
    // began, each only while it is still subscribed to the name and alive, so a
    // view removed (and freed) by another one during the dispatch is not called.
    void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
    bool HasCommand(const std::string& commandName) override;
    void RemoveCommand(const std::string& commandName) override;
    void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) override;

    // The names a live view listens to (empty when not subscribed).
    std::vector<std::string> ViewCommands(IView* view);

protected:
    virtual void InitializeController();

private:
    struct ViewEntry {
        uint64_t serial = 0;  // names this subscription for a dispatch in progress
        IView* view = nullptr;
        engine::Ref<engine::Object> handle;  // set when the view is an engine object
        bool weak = false;
        std::vector<std::string> names;
        bool Dead() const { return weak && !handle; }
    };
    // Caller holds m_syncRoot.
    void DropDeadViews();
    ViewEntry* FindView(IView* view);
    // The view of subscription `serial` when it is live and still listens to `name`.
    IView* LiveListener(uint64_t serial, const std::string& name);

    std::map<std::string, CommandType> m_commandMap;
    std::vector<ViewEntry> m_viewCmdMap;  // in subscription order
    uint64_t m_nextSerial = 1;
    std::mutex m_syncRoot;

    static std::atomic<Controller*> m_instance;
    static std::unique_ptr<Controller> s_owner;
    static std::mutex m_staticSyncRoot;
};
