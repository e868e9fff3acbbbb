#pragma once
// The message facade and the registry of managers by name.
//
// The facade is created in two phases: construct, then InitFramework(), so
// that an override of InitFramework really runs (a virtual call from the
// constructor would only reach Facade's own).
#include <map>
#include <string>
#include <vector>

#include "core/controller.h"
#include "core/message.h"
#include "platform/engine/game_object.h"

class Facade {
public:
    Facade() = default;
    virtual ~Facade() = default;
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    // Links the controller. Run once by whoever creates the facade.
    virtual void InitFramework();
    virtual void RegisterCommand(const std::string& commandName, CommandType commandType);
    virtual void RemoveCommand(const std::string& commandName);
    virtual bool HasCommand(const std::string& commandName);

    void RegisterMultiCommand(CommandType commandType, const std::vector<std::string>& commandNames);
    void RemoveMultiCommand(const std::vector<std::string>& commandNames);

    // Builds Message(message, body) and runs its command or views; returns
    // when they have run. Their exceptions pass to the caller.
    void SendMessageCommand(const std::string& message, MessageBody body = {});

    // ---- manager registry (main thread). Entries are weak: a destroyed
    // manager counts as not registered and its entry is dropped. ----

    // Registers `obj` under the name unless the name is taken.
    void AddManager(const std::string& typeName, engine::Object* obj);
    // When the name is registered: that entry as a T (nullptr if it is not a
    // T). Otherwise adds a new T to the host object, registers it and returns
    // nullptr. Without a host object nothing is added.
    template <class T>
    T* AddManager(const std::string& typeName);
    // The same, for a component class known to the class registry by its
    // full name; nullptr and nothing added when the class is unknown.
    engine::Component* AddManagerOfClass(const std::string& typeName, std::string_view className);
    // The entry under the name as a T; nullptr when absent, destroyed or not a T.
    template <class T>
    T* GetManager(const std::string& typeName);
    // Destroys the entry (when it is a component) and removes the name.
    void RemoveManager(const std::string& typeName);

    // The registry's host, the scene object "Application"; looked up again
    // while missing or destroyed.
    static engine::GameObject* AppGameManager();

    // Empties the registry and forgets the host object.
    static void ResetRegistryForTests();

protected:
    IController* m_controller = nullptr;

private:
    engine::Object* Lookup(const std::string& typeName);

    static engine::Ref<engine::GameObject> m_GameManager;
    static std::map<std::string, engine::Ref<engine::Object>> m_Managers;
};

template <class T>
T* Facade::AddManager(const std::string& typeName) {
    if (engine::Object* existing = Lookup(typeName)) return dynamic_cast<T*>(existing);
    engine::GameObject* host = AppGameManager();
    if (!host) return nullptr;
    T* c = host->AddComponent<T>();
    if (c) m_Managers[typeName] = engine::Ref<engine::Object>(c);
    return nullptr;
}

template <class T>
T* Facade::GetManager(const std::string& typeName) {
    return dynamic_cast<T*>(Lookup(typeName));
}
