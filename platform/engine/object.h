#pragma once
// Base of every engine object, and the weak handle everyone outside the
// engine holds. The engine owns objects; a destroyed object makes every Ref to
// it test null ("destroyed equals null").
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/base/errors.h"

namespace engine {

class Object;

namespace detail {
// Shared between an object and its Refs; `alive` is cleared at destruction,
// so Refs outliving the object's memory never touch it.
struct ObjectControl {
    Object* alive = nullptr;
};
[[noreturn]] void ThrowNullRef();
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }

    // "name (TypeName)".
    virtual std::string ToString() const;
    // Short class name ("Text", "GameMain"). By default the short name of the
    // class registered for this type, else the C++ class name without scope.
    virtual const char* TypeName() const;

    // False once destroyed (also during the rest of a frame after DestroyImmediate).
    bool IsAlive() const { return control_->alive != nullptr; }
    // True between Destroy() and the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    const std::shared_ptr<detail::ObjectControl>& control() const { return control_; }

protected:
    // Destruction hook for objects not owned by a scene (assets): called once by
    // DestroyImmediate / the deferred destroy. The default only marks it dead;
    // owners override to release the object.
    virtual void OnObjectDestroyed() {}
    // Marks dead: every Ref tests null from now on.
    void MarkDestroyed() { control_->alive = nullptr; }

private:
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);
    friend class Player;
    friend class GameObject;
    friend class Component;

    std::shared_ptr<detail::ObjectControl> control_;
    std::string name_;
    int id_;
    bool destroyPending_ = false;
};

// Weak handle. Null when empty or when the object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
        if (p) {
            ctl_ = static_cast<const Object*>(p)->control();
            ptr_ = p;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ctl_(o.control()), ptr_(o.raw()) {}

    // nullptr once destroyed.
    T* get() const { return (ctl_ && ctl_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // Throws base::NullReferenceException when null.
    T* operator->() const {
        T* p = get();
        if (!p) detail::ThrowNullRef();
        return p;
    }
    T& operator*() const { return *operator->(); }

    // Destroyed equals null: a destroyed ref compares equal to null and so to
    // any other destroyed ref; live refs are equal when they name one object.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        if (!get() && !o.get()) return true;
        return static_cast<const void*>(ctl_.get()) == static_cast<const void*>(o.control().get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    template <class U>
    Ref<U> As() const {
        T* p = get();
        return Ref<U>(p ? dynamic_cast<U*>(p) : nullptr);
    }

    void Reset() { ctl_.reset(); ptr_ = nullptr; }
    // The pointer even after destruction (for identity only; never dereference).
    T* raw() const { return ptr_; }
    const std::shared_ptr<detail::ObjectControl>& control() const { return ctl_; }

private:
    std::shared_ptr<detail::ObjectControl> ctl_;
    T* ptr_ = nullptr;
};

// Deferred: the object stays usable and counted until the end of the frame
// (step 12), or until `delaySeconds` of scaled time have passed and that
// frame ends. Destroying a component destroys only it; a scene object takes
// its components and children with it. Null is ignored.
void Destroy(Object* obj, float delaySeconds = 0);
// Now: OnDisable / OnDestroy run inside the call, children too. Safe from
// inside any callback of the object itself. Null and dead objects are ignored.
void DestroyImmediate(Object* obj);
// Moves the root of a scene object (or of a component's object) to the
// persistent scene, which survives single-mode scene loads.
void DontDestroyOnLoad(Object* obj);

template <class T>
void Destroy(const Ref<T>& r, float delaySeconds = 0) { Destroy(static_cast<Object*>(r.get()), delaySeconds); }
template <class T>
void DestroyImmediate(const Ref<T>& r) { DestroyImmediate(static_cast<Object*>(r.get())); }

// Demangled C++ class name without namespaces ("engine::UI::Text" -> "Text").
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine
