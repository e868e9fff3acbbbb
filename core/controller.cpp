#include "core/controller.h"

#include <algorithm>

std::atomic<Controller*> Controller::m_instance{nullptr};
std::unique_ptr<Controller> Controller::s_owner;
std::mutex Controller::m_staticSyncRoot;

Controller* Controller::Instance() {
    Controller* c = m_instance.load(std::memory_order_acquire);
    if (c) return c;
    std::lock_guard<std::mutex> lock(m_staticSyncRoot);
    c = m_instance.load(std::memory_order_relaxed);
    if (!c) {
        s_owner = std::make_unique<Controller>();
        c = s_owner.get();
        m_instance.store(c, std::memory_order_release);
    }
    return c;
}

void Controller::ResetForTests() {
    std::lock_guard<std::mutex> lock(m_staticSyncRoot);
    m_instance.store(nullptr, std::memory_order_release);
    s_owner.reset();
}

// The base class has no subclass yet while its constructor runs, so the
// virtual call only ever reaches Controller's own InitializeController.
Controller::Controller() { Controller::InitializeController(); }

void Controller::InitializeController() {
    m_commandMap.clear();
    m_viewCmdMap.clear();
}

void Controller::DropDeadViews() {
    std::erase_if(m_viewCmdMap, [](const ViewEntry& e) { return e.Dead(); });
}

Controller::ViewEntry* Controller::FindView(IView* view) {
    for (auto& e : m_viewCmdMap)
        if (e.view == view) return &e;
    return nullptr;
}

IView* Controller::LiveListener(uint64_t serial, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    for (const auto& e : m_viewCmdMap)
        if (e.serial == serial) {
            if (e.Dead() || std::find(e.names.begin(), e.names.end(), name) == e.names.end()) return nullptr;
            return e.view;
        }
    return nullptr;
}

void Controller::ExecuteCommand(IMessage* note) {
    if (!note) return;
    CommandType kind;
    // Subscriptions, not pointers: a view may be removed and freed by an
    // earlier one in this dispatch.
    std::vector<uint64_t> views;
    {
        std::lock_guard<std::mutex> lock(m_syncRoot);
        DropDeadViews();
        auto it = m_commandMap.find(note->Name());
        if (it != m_commandMap.end()) {
            kind = it->second;
        } else {
            for (const auto& e : m_viewCmdMap)
                if (std::find(e.names.begin(), e.names.end(), note->Name()) != e.names.end())
                    views.push_back(e.serial);
        }
    }
    if (!kind.empty()) {
        std::unique_ptr<ICommand> command = kind.Create();
        if (command) command->Execute(note);
        return;
    }
    for (uint64_t serial : views)
        if (IView* view = LiveListener(serial, note->Name())) view->OnMessage(note);
}

void Controller::RegisterCommand(const std::string& commandName, CommandType commandType) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    m_commandMap[commandName] = std::move(commandType);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    if (!view) return;
    std::lock_guard<std::mutex> lock(m_syncRoot);
    DropDeadViews();
    if (ViewEntry* e = FindView(view)) {
        for (const auto& name : commandNames)
            if (std::find(e->names.begin(), e->names.end(), name) == e->names.end())
                e->names.push_back(name);
        return;
    }
    ViewEntry e;
    e.serial = m_nextSerial++;
    e.view = view;
    if (auto* obj = dynamic_cast<engine::Object*>(view)) {
        e.handle = engine::Ref<engine::Object>(obj);
        e.weak = true;
    }
    e.names = commandNames;
    m_viewCmdMap.push_back(std::move(e));
}

bool Controller::HasCommand(const std::string& commandName) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    return m_commandMap.count(commandName) != 0;
}

void Controller::RemoveCommand(const std::string& commandName) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    m_commandMap.erase(commandName);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    DropDeadViews();
    ViewEntry* e = FindView(view);
    if (!e) return;
    for (const auto& name : commandNames)
        std::erase(e->names, name);
}

std::vector<std::string> Controller::ViewCommands(IView* view) {
    std::lock_guard<std::mutex> lock(m_syncRoot);
    DropDeadViews();
    ViewEntry* e = FindView(view);
    return e ? e->names : std::vector<std::string>{};
}
