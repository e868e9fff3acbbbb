/*
 * Links a component to its game object and the current Player: name, tag and activity are read
 * through go_, while enabling and timed calls are passed on to Player. Routines are kept in
 * routines_ instead, where StartRoutine adds a state and runs its first step at once. Stopping
 * goes through StopRoutineState, which releases the state or, while its code is still running,
 * only marks it.
 */
#include "platform/engine/component.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace engine {

const StepCalls& VirtualStepCalls() {
    // Entries must keep the order of CallbackList, since they are found by index. Unlike
    // StepCallsOf, no slot is null here.
    static const StepCalls calls = {{
        [](Component* c) { c->FixedUpdate(); },
        [](Component* c) { c->Update(); },
        [](Component* c) { c->LateUpdate(); },
        [](Component* c) { c->OnGUI(); },
    }};
    return calls;
}

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return go_ ? go_->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

void Component::set_name(std::string name) {
    // While attached, the name is written to the object, so its other components see the new name
    // too.
    if (go_)
        go_->set_name(std::move(name));
    else
        Object::set_name(std::move(name));
}

bool Component::isActiveAndEnabled() const { return IsAlive() && go_ && go_->activeInHierarchy() && enabledSelf_; }

void Behaviour::set_enabled(bool value) {
    if (enabledSelf_ == value) return;
    enabledSelf_ = value;
    // The flag is already stored, so a change made while the object is inactive still counts
    // later; only the immediate player call is skipped.
    if (!IsAlive() || destroying_ || !go_ || !awoken_ || !go_->activeInHierarchy()) return;
    Player& p = Player::Current();
    if (value)
        p.EnableComponent(this);
    else
        p.DisableComponent(this);
}

bool Behaviour::isActiveAndEnabled() const { return Component::isActiveAndEnabled(); }

// ---- routines ----

GameBehaviour::~GameBehaviour() {
    // Emptying the member first means a frame destructor that calls StopRoutine on this behaviour
    // finds nothing, instead of changing the list being walked.
    auto states = std::move(routines_);
    for (auto& s : states)
        if (s->handle) {
            auto h = s->handle;
            s->handle = {};
            h.destroy();
        }
}

RoutineHandle GameBehaviour::StartRoutine(Routine routine) {
    if (!routine.valid()) return {};
    if (!IsAlive() || destroying_ || !go_ || !go_->activeInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    auto st = std::make_unique<detail::RoutineState>();
    st->handle = routine.release();
    st->owner = this;
    st->id = ++lastRoutineId_;
    st->handle.promise().root = st.get();
    detail::RoutineState* raw = st.get();
    routines_.push_back(std::move(st));
    // Built before the first step runs: a routine that ends without suspending may have its state
    // released inside ResumeRoutine, after which raw must not be read.
    RoutineHandle result{Ref<GameBehaviour>(this), raw->id};
    detail::ResumeRoutine(raw, raw->handle);
    return result;
}

void GameBehaviour::ReleaseRoutine(detail::RoutineState* state) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& p) { return p.get() == state; });
    if (it == routines_.end()) return;
    std::unique_ptr<detail::RoutineState> owned = std::move(*it);
    routines_.erase(it);
    // Destroying the frame runs destructors of its locals, which may start or
    // stop other routines: the list is already consistent.
    if (owned->handle) {
        auto h = owned->handle;
        owned->handle = {};
        h.destroy();
    }
}

void GameBehaviour::StopRoutineState(detail::RoutineState* state) {
    if (state->stopped) return;
    state->stopped = true;
    // A routine that stops itself has running above 0, and destroying its frame now would pull it
    // from under its own code. It stays listed, marked as stopped.
    if (state->running == 0) ReleaseRoutine(state);
}

void GameBehaviour::StopRoutine(const RoutineHandle& handle) {
    // Ids are counted per behaviour, so two owners can both have a routine 1; the owner check
    // keeps a foreign handle from stopping the wrong one.
    if (!handle || handle.owner.raw() != this) return;
    for (auto& s : routines_)
        if (s->id == handle.id) {
            StopRoutineState(s.get());
            return;
        }
}

void GameBehaviour::StopAllRoutines() {
    // Works from copied ids because each stop can erase from routines_ and run destructors that
    // start or stop others. Ids already gone are passed over, and routines started meanwhile are
    // left running.
    std::vector<uint64_t> ids;
    ids.reserve(routines_.size());
    for (auto& s : routines_) ids.push_back(s->id);
    for (uint64_t id : ids) {
        for (auto& s : routines_)
            if (s->id == id) {
                StopRoutineState(s.get());
                break;
            }
    }
}

size_t GameBehaviour::runningRoutineCount() const {
    size_t n = 0;
    for (auto& s : routines_)
        if (!s->finished && !s->stopped) ++n;
    return n;
}

// ---- invokes ----

void GameBehaviour::Invoke(std::function<void()> fn, float delay) { Invoke(std::string(), std::move(fn), delay); }

void GameBehaviour::Invoke(std::string name, std::function<void()> fn, float delay) {
    if (!fn || !IsAlive()) return;
    // The -1 marks a single call; InvokeRepeating never passes a rate below 0, and there 0 means
    // every frame.
    Player::Current().AddInvoke(this, std::move(name), std::move(fn), delay, -1);
}

void GameBehaviour::InvokeRepeating(std::string name, std::function<void()> fn, float delay, float rate) {
    if (!fn || !IsAlive()) return;
    Player::Current().AddInvoke(this, std::move(name), std::move(fn), delay, rate > 0 ? rate : 0);
}

void GameBehaviour::CancelInvoke() {
    if (Player* p = Player::TryCurrent()) p->CancelInvokes(this, nullptr);
}

void GameBehaviour::CancelInvoke(std::string_view name) {
    std::string n(name);
    // A null name pointer, as in the overload above, selects every invoke of this behaviour.
    if (Player* p = Player::TryCurrent()) p->CancelInvokes(this, &n);
}

bool GameBehaviour::IsInvoking() const {
    Player* p = Player::TryCurrent();
    return p && p->HasInvokes(this, nullptr);
}

bool GameBehaviour::IsInvoking(std::string_view name) const {
    std::string n(name);
    Player* p = Player::TryCurrent();
    return p && p->HasInvokes(this, &n);
}

}  // namespace engine
