#pragma once
// Facade messages: a name, an optional body of any kind and an optional type.
#include <any>
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/base/format.h"
#include "platform/script/value.h"
#include "platform/script/value_convert.h"

// The body of a message: empty (null) or one value of any copyable kind. Its
// text is the value's own text; kinds without one show their C++ type name.
// Scripts see it through ToValue() (a kind without a binding fails there).
class MessageBody {
public:
    MessageBody() = default;
    MessageBody(std::nullptr_t) {}
    MessageBody(const char* text) {
        if (text) Set(std::string(text));
    }
    template <class T>
        requires(!std::same_as<std::decay_t<T>, MessageBody> &&
                 !std::same_as<std::decay_t<T>, std::nullptr_t> &&
                 !std::is_pointer_v<std::decay_t<T>>)
    MessageBody(T&& value) {
        Set(std::forward<T>(value));
    }
    // Pointers are carried as they are; a null pointer is a null body.
    template <class T>
    MessageBody(T* pointer) {
        if (pointer) {
            value_ = pointer;
            text_ = [](const std::any& v) { return PointerText(std::any_cast<T*>(v)); };
            script_ = [](const std::any& v) { return script::ValueOf<T*>::To(std::any_cast<T*>(v)); };
        }
    }

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return has_value(); }

    // The value as a T, or nullptr when the body is null or of another kind.
    template <class T>
    const T* As() const {
        return std::any_cast<T>(&value_);
    }

    // The body's own text; "null" for a null body.
    std::string ToString() const { return has_value() ? text_(value_) : "null"; }
    // The body as a script value; nil for a null body.
    script::Value ToValue() const { return has_value() ? script_(value_) : script::Value(); }

private:
    template <class T>
    void Set(T&& value) {
        using V = std::decay_t<T>;
        value_ = V(std::forward<T>(value));
        text_ = [](const std::any& v) { return ValueText(*std::any_cast<V>(&v)); };
        script_ = [](const std::any& v) { return script::ValueOf<V>::To(*std::any_cast<V>(&v)); };
    }

    template <class V>
    static std::string ValueText(const V& v) {
        if constexpr (std::same_as<V, std::string>)
            return v;
        else if constexpr (std::same_as<V, script::Value>)
            return v.ToString();
        else if constexpr (std::is_constructible_v<base::FormatValue, const V&>)
            return base::FormatValue(v).ToString();
        else
            return typeid(V).name();
    }
    template <class T>
    static std::string PointerText(T* p) {
        if constexpr (requires { p->ToString(); })
            return p->ToString();
        else
            return typeid(T).name();
    }

    std::any value_;
    std::string (*text_)(const std::any&) = nullptr;
    script::Value (*script_)(const std::any&) = nullptr;
};

class IMessage {
public:
    virtual ~IMessage() = default;
    virtual const std::string& Name() const = 0;
    virtual const MessageBody& Body() const = 0;
    virtual void SetBody(MessageBody body) = 0;
    // Null when absent.
    virtual const std::optional<std::string>& Type() const = 0;
    virtual void SetType(std::optional<std::string> type) = 0;
    virtual std::string ToString() const = 0;
};

class Message : public IMessage {
public:
    explicit Message(std::string name) : m_name(std::move(name)) {}
    Message(std::string name, MessageBody body) : m_name(std::move(name)), m_body(std::move(body)) {}
    Message(std::string name, MessageBody body, std::optional<std::string> type)
        : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

    const std::string& Name() const override { return m_name; }
    const MessageBody& Body() const override { return m_body; }
    void SetBody(MessageBody body) override { m_body = std::move(body); }
    const std::optional<std::string>& Type() const override { return m_type; }
    void SetType(std::optional<std::string> type) override { m_type = std::move(type); }

    // "Notification Name: n\nBody:<body text or null>\nType:<type or null>".
    std::string ToString() const override;

private:
    std::string m_name;
    std::optional<std::string> m_type;
    MessageBody m_body;
};
