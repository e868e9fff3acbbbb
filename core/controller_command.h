#pragma once
// Commands: small objects created for one message each.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/message.h"

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(IMessage* message) = 0;
};

// Base of the system's commands; does nothing by itself.
class ControllerCommand : public ICommand {
public:
    void Execute(IMessage*) override {}
};

// A command kind: the controller keeps the kind and creates a fresh object of
// it for every message. Kinds that are not commands create nothing runnable.
class CommandType {
public:
    CommandType() = default;

    template <class T>
        requires std::default_initializable<T>
    static CommandType Of() {
        CommandType type;
        type.name_ = typeid(T).name();
        type.create_ = []() -> std::unique_ptr<ICommand> {
            if constexpr (std::derived_from<T, ICommand>) {
                return std::make_unique<T>();
            } else {
                T dropped{};  // created as asked, then dropped
                (void)dropped;
                return nullptr;
            }
        };
        return type;
    }

    bool empty() const { return !create_; }
    const std::string& name() const { return name_; }
    std::unique_ptr<ICommand> Create() const { return create_ ? create_() : nullptr; }
    bool operator==(const CommandType& o) const { return name_ == o.name_; }

private:
    std::string name_;
    std::function<std::unique_ptr<ICommand>()> create_;
};
