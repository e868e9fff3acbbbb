/*
 * Passes commands and messages on to the controller and keeps a registry of managers by name.
 * InitFramework must run before a command or message call, because m_controller is null until
 * then. The registry is static, so all facades share it. Both ways of adding a manager go through
 * Lookup first, which clears out an entry whose object is gone.
 */
#include "core/facade.h"

#include "platform/engine/object.h"

engine::Ref<engine::GameObject> Facade::m_GameManager;
std::map<std::string, engine::Ref<engine::Object>> Facade::m_Managers;

// A controller that is already set is kept, so a second call changes nothing.
void Facade::InitFramework() {
    if (!m_controller) m_controller = Controller::Instance();
}

void Facade::RegisterCommand(const std::string& commandName, CommandType commandType) {
    m_controller->RegisterCommand(commandName, std::move(commandType));
}

void Facade::RemoveCommand(const std::string& commandName) { m_controller->RemoveCommand(commandName); }

bool Facade::HasCommand(const std::string& commandName) { return m_controller->HasCommand(commandName); }

void Facade::RegisterMultiCommand(CommandType commandType, const std::vector<std::string>& commandNames) {
    for (const auto& name : commandNames) RegisterCommand(name, commandType);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& commandNames) {
    for (const auto& name : commandNames) RemoveCommand(name);
}

void Facade::SendMessageCommand(const std::string& message, MessageBody body) {
    // The message lives on this stack frame, so a command or view must not keep the pointer after
    // it returns.
    Message note(message, std::move(body));
    m_controller->ExecuteCommand(&note);
}

engine::Object* Facade::Lookup(const std::string& typeName) {
    auto it = m_Managers.find(typeName);
    if (it == m_Managers.end()) return nullptr;
    if (engine::Object* obj = it->second.get()) return obj;
    m_Managers.erase(it);  // destroyed since it was registered
    return nullptr;
}

void Facade::AddManager(const std::string& typeName, engine::Object* obj) {
    // Lookup also frees a name whose manager was destroyed, so that name can be taken again here.
    if (Lookup(typeName)) return;
    if (!obj || !obj->IsAlive()) return;
    m_Managers[typeName] = engine::Ref<engine::Object>(obj);
}

engine::Component* Facade::AddManagerOfClass(const std::string& typeName, std::string_view className) {
    if (engine::Object* existing = Lookup(typeName)) return dynamic_cast<engine::Component*>(existing);
    engine::GameObject* host = AppGameManager();
    if (!host) return nullptr;
    engine::Component* c = host->AddComponent(className);
    if (c && c->IsAlive()) m_Managers[typeName] = engine::Ref<engine::Object>(c);
    // Null comes back whether or not the component was added; a GetManager call afterwards tells
    // the two apart.
    return nullptr;
}

void Facade::RemoveManager(const std::string& typeName) {
    auto it = m_Managers.find(typeName);
    if (it == m_Managers.end()) return;
    // The pointer is read before the erase, which ends the handle, and the name is already gone
    // when Destroy runs. An entry that is not a component is only forgotten.
    engine::Object* obj = it->second.get();
    m_Managers.erase(it);
    if (auto* c = dynamic_cast<engine::Component*>(obj)) engine::Destroy(c);
}

engine::GameObject* Facade::AppGameManager() {
    if (engine::GameObject* go = m_GameManager.get()) return go;
    m_GameManager = engine::Ref<engine::GameObject>(engine::GameObject::Find("Application"));
    return m_GameManager.get();
}

void Facade::ResetRegistryForTests() {
    m_Managers.clear();
    m_GameManager.Reset();
}
