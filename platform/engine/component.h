#pragma once
// Components and their callbacks.
//
// AddComponent runs Awake and, when the component is enabled, OnEnable inside
// the call if the object is active in the hierarchy; on an inactive object
// both wait until it is first activated. Start runs once, before the first
// Update, in the frame after the component was added (step 2 of Player::Frame).
// Exceptions escaping a callback are caught by the player and logged as engine
// errors; the frame goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;
struct ControllerColliderHit;

// Which per-frame callbacks a component class overrides; the player keeps a
// list per callback of the components that get it now, so idle classes (and
// disabled components) cost nothing.
enum CallbackBits : uint32_t {
    kCallFixedUpdate = 1u << 0,
    kCallUpdate = 1u << 1,
    kCallLateUpdate = 1u << 2,
    kCallOnGUI = 1u << 3,
    kCallAll = 0xFu,
};
inline constexpr int kCallbackListCount = 4;
// The player's list of each callback, in the order of the bits above.
enum CallbackList : int { kFixedUpdateList = 0, kUpdateList = 1, kLateUpdateList = 2, kOnGUIList = 3 };

class Component;
// How the player calls one per-frame callback of a component: in the order
// of CallbackBits. A class added with AddComponent<T> gets direct calls of
// T's own overrides (the object is exactly a T); others get virtual calls.
using StepCall = void (*)(Component*);
struct StepCalls {
    StepCall calls[kCallbackListCount] = {};
};
// Virtual calls of all four (filtered by the component's mask).
const StepCalls& VirtualStepCalls();

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    // The component's name is its object's name.
    void set_name(std::string name) override;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Enabled (for behaviours) and its object active in the hierarchy.
    virtual bool isActiveAndEnabled() const;

    // ---- callbacks (called by the player; override what you need) ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
    // A press and a release of the left button over this object's collider.
    virtual void OnMouseUpAsButton() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnRectTransformDimensionsChange() {}

    // Engine bookkeeping (read-only for others).
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    uint32_t callbackMask() const { return mask_; }
    const StepCalls* stepCalls() const { return stepCalls_; }
    // Gets the per-frame callbacks (enabled, active, started).
    bool tick() const { return tick_; }

protected:
    // Behaviour's switch; plain components are always enabled.
    bool enabledSelf_ = true;

private:
    friend class GameObject;
    friend class Player;
    friend class Behaviour;
    friend class GameBehaviour;
    friend class Transform;
    friend struct SceneBuilder;

    GameObject* go_ = nullptr;
    uint32_t mask_ = 0;
    const StepCalls* stepCalls_ = nullptr;
    uint64_t listOrder_ = 0;  // place in the player's step lists (order of adding)
    bool listed_ = false;     // in the player's bookkeeping (added, not yet destroyed)
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool running_ = false;   // OnEnable delivered, OnDisable not yet
    bool tick_ = false;      // running_ && started_: gets Update & co.
    bool destroying_ = false;
    bool destroyNotified_ = false;  // OnDestroy delivered (or under way)
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabledSelf_; }
    // OnEnable / OnDisable run inside the call when the object is active.
    void set_enabled(bool value);
    bool isActiveAndEnabled() const override;
};

class GameBehaviour : public Behaviour {
public:
    ~GameBehaviour() override;

    // Runs the first step now. On an inactive object nothing starts: an
    // error is logged and an empty handle returned.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t runningRoutineCount() const;

    // Scaled time; called at step 6 (after routines). Dropped when the
    // component is destroyed.
    void Invoke(std::function<void()> fn, float delaySeconds);
    void Invoke(std::string name, std::function<void()> fn, float delaySeconds);
    // rate <= 0 runs it every frame.
    void InvokeRepeating(std::string name, std::function<void()> fn, float delaySeconds, float rateSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

private:
    friend struct RoutineHandle;
    friend struct detail::RoutineState;
    friend class GameObject;
    friend class Player;
    friend void detail::ResumeRoutine(detail::RoutineState*, std::coroutine_handle<>);
    void ReleaseRoutine(detail::RoutineState* state);
    void StopRoutineState(detail::RoutineState* state);

    std::vector<std::unique_ptr<detail::RoutineState>> routines_;
    uint64_t lastRoutineId_ = 0;
};

namespace detail {

struct RoutineState {
    Routine::Handle handle;
    GameBehaviour* owner = nullptr;
    uint64_t id = 0;
    int running = 0;  // resume depth; the frame is only destroyed at 0
    bool finished = false;
    bool stopped = false;
};

// Resumes one coroutine of `state`'s routine and cleans up when it ended.
void ResumeRoutine(RoutineState* state, std::coroutine_handle<> h);

}  // namespace detail

// The per-frame callbacks T overrides (seen at compile time).
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kCallOnGUI;
    return m;
}

// Direct calls of the per-frame callbacks T overrides (null for the others).
template <class T>
const StepCalls& StepCallsOf() {
    static constexpr uint32_t m = CallbackMaskOf<T>();
    static const StepCalls calls = [] {
        StepCalls s;
        if constexpr ((m & kCallFixedUpdate) != 0)
            s.calls[kFixedUpdateList] = [](Component* c) { static_cast<T*>(c)->T::FixedUpdate(); };
        if constexpr ((m & kCallUpdate) != 0)
            s.calls[kUpdateList] = [](Component* c) { static_cast<T*>(c)->T::Update(); };
        if constexpr ((m & kCallLateUpdate) != 0)
            s.calls[kLateUpdateList] = [](Component* c) { static_cast<T*>(c)->T::LateUpdate(); };
        if constexpr ((m & kCallOnGUI) != 0)
            s.calls[kOnGUIList] = [](Component* c) { static_cast<T*>(c)->T::OnGUI(); };
        return s;
    }();
    return calls;
}

}  // namespace engine
