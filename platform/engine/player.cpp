/*
 * Runs one engine player: it owns the game objects, takes components through their callbacks and
 * plays each frame as a fixed series of steps. A component passes from Activate to
 * EnableComponent, waits in the start queue, and enters the per-step lists once Start has run.
 * Callbacks may create, disable or destroy nearly anything, so walks here use snapshots of
 * handles, fixed bounds or holes instead of erasing in place. Destruction first runs callbacks,
 * then marks objects dead and buries them; the memory goes when Compact runs at the end of the
 * frame. Several players can be live, with one current at a time.
 */
#include "platform/engine/player.h"

#include <algorithm>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"

namespace engine {

namespace {
// Live players, oldest first; the newest is current. Kept as a list so any
// destruction order leaves a live player current.
std::vector<Player*>& LivePlayers() {
    // Built on the first call, so a player made during static initialisation still finds a
    // constructed list.
    static std::vector<Player*> v;
    return v;
}
Player* g_current = nullptr;

// The main-thread owner changes together with the current player. With no player left it becomes
// the default thread id, which matches no running thread.
void SetCurrent(Player* p) {
    g_current = p;
    MainThread::SetOwnerThread(p ? p->mainThreadId() : std::thread::id());
}
}  // namespace

Player::Player(PlayerConfig config)
    : config_(std::move(config)), clock_(config_.clock), scheduler_(time_), mainThread_(std::this_thread::get_id()) {
    // The player becomes current before the rest of its setup, so code called from here on can
    // already reach it through Current().
    LivePlayers().push_back(this);
    SetCurrent(this);
    if (!clock_) clock_ = std::make_shared<ManualClock>();
    // Zero, negative and NaN settings all fail the > 0 test and take the default. A zero fixed
    // step would leave the loop in RunFixedSteps with nothing to subtract.
    time_.fixedDeltaTime = config_.fixedDeltaTime > 0 ? config_.fixedDeltaTime : 0.02;
    time_.maximumDeltaTime = config_.maximumDeltaTime > 0 ? config_.maximumDeltaTime : 1.0 / 3.0;
    // Both start from the same reading, so real time counts from zero and the first FrameFromClock
    // measures from construction.
    time_.realStart = lastClock_ = clock_->Now();
    MainThread::Clear();
    Debug::ResetForTests();
    GUI::ResetForTests();
    RegisterEngineClasses();
    const std::string& pd = config_.application.persistentDataPath;
    // An empty data path is passed on as an empty string; appending to it would name a file in the
    // root directory.
    prefs_ = std::make_unique<PrefsStore>(pd.empty() ? std::string() : pd + "/prefs.json");
    scenes_ = std::make_unique<SceneManager>();
}

Player::~Player() {
    shuttingDown_ = true;
    SetCurrent(this);  // objects' callbacks see this player while it goes
    scenes_->DestroyAll();
    // OnDestroy callbacks may add objects, so the size is read again each round. Destroyed objects
    // leave a null slot rather than shifting the rest, which keeps the index valid.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && objects_[i]->IsAlive()) DestroyGameObjectNow(objects_[i].get());
    destroyQueue_.clear();
    pendingStart_.clear();
    invokes_.clear();
    handlers_.clear();
    operations_.clear();
    FreeGraveyard();
    objects_.clear();
    // Destructors run by clearing the objects may bury more, so the graveyard is emptied a second
    // time.
    FreeGraveyard();
    scheduler_.Clear();
    MainThread::Clear();
    Debug::ResetForTests();
    auto& live = LivePlayers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The newest remaining player takes over. With A, B and C live, destroying B makes B current
    // for its callbacks and then C again.
    SetCurrent(live.empty() ? nullptr : live.back());
}

Player& Player::Current() {
    if (!g_current) throw base::InvalidOperationException("There is no engine player.");
    return *g_current;
}

Player* Player::TryCurrent() { return g_current; }

void Player::LogCallbackException(const std::exception& e) { Debug::LogException(e); }
void Player::LogUnknownException() { Debug::Write(LogType::Exception, "Exception: unknown exception"); }

// ---------------------------------------------------------------- objects

GameObject* Player::NewGameObject(std::string name, Scene* scene, Transform* parent) {
    // The transform is created with the object and is its first component. Later code compares
    // against transform_ to keep it out of Awake, Start and OnDestroy.
    std::unique_ptr<GameObject> go(new GameObject());
    auto t = std::make_unique<Transform>();
    t->go_ = go.get();
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    go->set_name(std::move(name));
    GameObject* raw = AdoptGameObject(std::move(go));
    // A dead parent is ignored and the object becomes a scene root. Under a live parent it takes
    // that parent's scene and active state, and is not added to the roots.
    if (parent && parent->IsAlive() && parent->gameObject()) {
        raw->scene_ = parent->gameObject()->scene();
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    } else {
        if (!scene) scene = scenes_->GetActiveScene();
        raw->scene_ = scene;
        if (scene) scene->AddRoot(raw);
    }
    // Set directly because the transform does not go through Activate; its running flag simply
    // mirrors the object's active state.
    raw->transform_->awoken_ = true;
    raw->transform_->running_ = raw->activeInHierarchy_;
    return raw;
}

GameObject* Player::AdoptGameObject(std::unique_ptr<GameObject> go) {
    // The slot is the object's index in objects_. MarkTreeDead uses it to find the owning pointer
    // without a search, and Compact rewrites it when objects move.
    go->playerSlot_ = static_cast<int32_t>(objects_.size());
    objects_.push_back(std::move(go));
    ++liveObjects_;
    return objects_.back().get();
}

std::vector<GameObject*> Player::AllGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(liveObjects_);
    for (auto& go : objects_)
        if (go && go->IsAlive()) out.push_back(go.get());
    return out;
}

size_t Player::gameObjectCount() const { return liveObjects_; }

namespace {
// The mask bit is tested before the call table: list 2 tests bit value 4. Only a class with both
// the bit and a non-null call enters a list.
bool HasStep(const Component* c, int list) {
    return (c->callbackMask() & (1u << list)) && c->stepCalls() && c->stepCalls()->calls[list];
}
}  // namespace

void Player::ListComponent(Component* c) {
    c->listed_ = true;
    // Numbers grow with each listing, so a newly listed component sorts after those listed before
    // it. It keeps its number while listed and returns to the same place after being disabled.
    c->listOrder_ = ++lastListOrder_;
    if (!c->tick_) return;
    for (int i = 0; i < kCallbackListCount; ++i)
        if (HasStep(c, i)) EnterStep(i, c);
}

void Player::UnlistComponent(Component* c) {
    // Must come before listed_ is cleared: SetTick returns early for an unlisted component and
    // would leave its entries in the lists.
    SetTick(c, false);
    c->listed_ = false;
}

// The lists change only here: a component enters the list of each of its
// class's steps when it starts ticking and leaves them when it stops.
void Player::SetTick(Component* c, bool tick) {
    const bool was = c->tick_;
    // Recorded even for an unlisted component, so that ListComponent can enter it into the lists
    // later.
    c->tick_ = tick;
    if (!c->listed_ || was == tick) return;
    for (int i = 0; i < kCallbackListCount; ++i) {
        if (!HasStep(c, i)) continue;
        if (tick)
            EnterStep(i, c);
        else
            LeaveStep(i, c);
    }
}

namespace {
template <class V>
auto FindOrder(V& v, uint64_t order) {
    // Needs entries sorted by order; holes keep their order for this reason. With orders 3, 7, 9,
    // asking for 7 gives index 1 and asking for 8 gives index 2, the place to insert.
    return std::lower_bound(v.begin(), v.end(), order, [](const auto& e, uint64_t o) { return e.order < o; });
}
}  // namespace

void Player::EnterStep(int list, Component* c) {
    StepList& s = steps_[static_cast<size_t>(list)];
    auto it = FindOrder(s.entries, c->listOrder_);
    const StepCall call = c->stepCalls_->calls[list];
    if (it != s.entries.end() && it->order == c->listOrder_) {  // its own hole
        it->c = c;
        it->call = call;
        return;
    }
    s.entries.insert(it, StepEntry{call, c, c->listOrder_});
    // Tells a RunStep in progress that its pointer, size and index are out of date. Refilling a
    // hole moves nothing, so it does not count.
    ++s.inserts;
}

void Player::LeaveStep(int list, Component* c) {
    StepList& s = steps_[static_cast<size_t>(list)];
    auto it = FindOrder(s.entries, c->listOrder_);
    if (it == s.entries.end() || it->order != c->listOrder_) return;
    // The entry becomes a hole instead of being erased, so a walk over this list keeps its index.
    // Compact removes holes that are still empty at the end of the frame.
    it->c = nullptr;
    it->call = nullptr;
    listsDirty_ = true;
}

void Player::QueueStart(Component* c) {
    // A component waits in the queue at most once and is not queued after it has started. The
    // transform has no Start.
    if (c->started_ || c->startQueued_ || c == c->go_->transform_) return;
    c->startQueued_ = true;
    pendingStart_.emplace_back(c);
}

void Player::Bury(std::unique_ptr<Object> o) { graveyard_.push_back(std::move(o)); }

void Player::QueueDestroy(Object* o) {
    // destroyPending_ makes repeated requests for the same object count as one until RunDestroys
    // takes it up.
    if (!o || !o->IsAlive() || o->destroyPending_) return;
    o->destroyPending_ = true;
    destroyQueue_.emplace_back(o);
}

// ---------------------------------------------------------------- activation

void Player::Activate(Component* c) {
    // Awake may destroy the component, so the handle is checked before c is touched again.
    Ref<Component> guard(c);
    // Awake runs once, even for a component that is itself disabled; only the enabling below
    // depends on enabledSelf_.
    if (!c->awoken_) {
        c->awoken_ = true;
        Guard([&] { c->Awake(); });
        if (!guard) return;
    }
    if (c->enabledSelf_ && !c->destroying_ && c->go_->activeInHierarchy_ && !c->running_) EnableComponent(c);
}

void Player::EnableComponent(Component* c) {
    if (c->running_ || c->destroying_) return;
    // Set before OnEnable, so a nested enable returns at once and a disable from inside the
    // callback takes effect.
    c->running_ = true;
    // A component that has started ticks again immediately. One enabled for the first time stays
    // out of the lists until RunStarts has called Start.
    SetTick(c, c->started_);
    Ref<Component> guard(c);
    Guard([&] { c->OnEnable(); });
    // OnEnable may have destroyed or disabled the component; in either case no Start is queued.
    if (guard && c->running_ && !c->started_) QueueStart(c);
}

void Player::DisableComponent(Component* c) {
    if (!c->running_) return;
    // Cleared before OnDisable, so disabling again from inside the callback does nothing.
    c->running_ = false;
    SetTick(c, false);
    Guard([&] { c->OnDisable(); });
}

void Player::RefreshActive(GameObject* go) {
    if (!go->IsAlive() || go->destroying_) return;
    Transform* parent = go->transform_->parent_;
    bool now = go->activeSelf_ && (!parent || parent->go_->activeInHierarchy_);
    // Children depend on this object only through activeInHierarchy_, so an unchanged value means
    // the whole subtree can be skipped.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    go->transform_->running_ = now;
    // While suppressAwake_ is above zero the active flags still spread down the tree, but no
    // component is enabled or disabled.
    if (suppressAwake_ == 0) {
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components_.size());
        for (auto& c : go->components_) comps.emplace_back(c.get());
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c == go->transform_) continue;
            if (now) {
                // Checked for each component because an earlier Awake or OnEnable may have
                // deactivated the object again.
                if (go->activeInHierarchy_) Activate(c);
            } else {
                DisableComponent(c);
                // Routines end when the object goes inactive. DisableComponent alone does not stop
                // them, so switching off a single component leaves its routines to run.
                if (auto* mb = dynamic_cast<GameBehaviour*>(c)) mb->StopAllRoutines();
            }
        }
    }
    if (!go->IsAlive()) return;
    std::vector<Ref<Transform>> kids(go->transform_->children_.begin(), go->transform_->children_.end());
    for (auto& k : kids)
        if (Transform* t = k.get()) RefreshActive(t->go_);
}

// ---------------------------------------------------------------- destruction

void Destroy(Object* obj, float delaySeconds) {
    if (!obj || !obj->IsAlive()) return;
    Player* p = Player::TryCurrent();
    if (!p) {
        DestroyImmediate(obj);
        return;
    }
    // Zero, negative, NaN and infinite delays fall through to the queue and take effect at the
    // next RunDestroys.
    if (delaySeconds > 0 && std::isfinite(delaySeconds)) {
        p->scheduler().AfterSeconds(
            delaySeconds, [r = Ref<Object>(obj)] {
                if (Object* o = r.get()) Player::Current().QueueDestroy(o);
            },
            Ref<Object>(obj));
        return;
    }
    p->QueueDestroy(obj);
}

void DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    Player* p = Player::TryCurrent();
    if (p) {
        p->DestroyNow(obj);
        return;
    }
    // Without a player there are no lists or queues to update, so the object is only marked and
    // told.
    obj->MarkDestroyed();
    obj->OnObjectDestroyed();
}

void Player::DestroyNow(Object* o) {
    if (!o || !o->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c, true);
    } else {
        o->MarkDestroyed();
        o->OnObjectDestroyed();
    }
}

void Player::TearDownTree(GameObject* go) {
    // Blocks a second teardown from the callbacks below. For a parent P with child C the order is
    // P OnDisable, C OnDisable, C OnDestroy, P OnDestroy. Nothing in the tree is marked dead by
    // this pass, so callbacks can still use it.
    go->destroying_ = true;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (Component* c = r.get()) {
            // Set before OnDisable so that the callback cannot enable the component again.
            c->destroying_ = true;
            DisableComponent(c);
            if (auto* mb = dynamic_cast<GameBehaviour*>(c)) mb->StopAllRoutines();
        }
    std::vector<Ref<Transform>> kids(go->transform_->children_.begin(), go->transform_->children_.end());
    for (auto& k : kids)
        if (Transform* t = k.get())
            if (t->go_ && !t->go_->destroying_) TearDownTree(t->go_);
    for (auto& r : comps)
        if (Component* c = r.get())
            if (c->awoken_ && !c->destroyNotified_ && c != go->transform_) {
                // Set before the call so that a nested destroy cannot send OnDestroy twice.
                c->destroyNotified_ = true;
                Guard([&] { c->OnDestroy(); });
            }
}

void Player::MarkTreeDead(GameObject* go) {
    for (Transform* child : go->transform_->children_)
        if (child->go_ && child->go_->IsAlive()) MarkTreeDead(child->go_);
    for (auto& c : go->components_) {
        if (!c->IsAlive()) continue;
        SetTick(c.get(), false);
        UnlistComponent(c.get());
        // OnDisable or OnDestroy may have started new routines after TearDownTree stopped the
        // earlier ones.
        if (auto* mb = dynamic_cast<GameBehaviour*>(c.get())) mb->StopAllRoutines();
        c->running_ = false;
        c->MarkDestroyed();
    }
    go->MarkDestroyed();
    go->scene_ = nullptr;
    if (go->playerSlot_ >= 0 && static_cast<size_t>(go->playerSlot_) < objects_.size() &&
        objects_[static_cast<size_t>(go->playerSlot_)].get() == go) {
        // Ownership moves to the graveyard and leaves a null slot. Raw pointers held by callers up
        // the stack stay valid until FreeGraveyard, and Compact closes the gap.
        Bury(std::move(objects_[static_cast<size_t>(go->playerSlot_)]));
        --liveObjects_;
        listsDirty_ = true;
    }
}

void Player::DestroyGameObjectNow(GameObject* go) {
    if (!go->IsAlive() || go->destroying_) return;
    Ref<GameObject> guard(go);
    TearDownTree(go);
    // A callback may have destroyed the parent. That teardown skips this object because it is
    // already destroying, but marks it dead with the rest of the tree, so nothing remains to do.
    if (!guard) return;
    // Done after the callbacks, which still see the hierarchy, and before the object dies, so the
    // parent does not keep a dead child.
    go->transform_->DetachFromParent();
    MarkTreeDead(go);
}

void Player::DestroyComponentNow(Component* c, bool detach) {
    if (!c->IsAlive() || c->destroying_) return;
    GameObject* go = c->go_;
    if (go && c == go->transform_) {
        Debug::LogError("Destroying the transform of '" + go->name() +
                        "' is not allowed; destroy the game object instead.");
        return;
    }
    c->destroying_ = true;
    Ref<Component> guard(c);
    DisableComponent(c);
    if (!guard) return;  // OnDisable destroyed the object, this component with it
    auto* mb = dynamic_cast<GameBehaviour*>(c);
    if (mb) mb->StopAllRoutines();
    if (c->awoken_ && !c->destroyNotified_) {
        c->destroyNotified_ = true;
        Guard([&] { c->OnDestroy(); });
    }
    if (!guard) return;
    SetTick(c, false);
    UnlistComponent(c);
    if (mb) mb->StopAllRoutines();
    c->running_ = false;
    c->MarkDestroyed();
    // Without detach the dead component stays in its object's list. Erasing keeps the order of the
    // others.
    if (detach && go) {
        auto& v = go->components_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == c) {
                Bury(std::move(v[i]));
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
}

void Player::RunDestroys() {
    // OnDestroy may queue further objects, which get a round of their own. After 64 rounds the
    // remainder stays queued for a later call, so a chain that keeps creating and destroying
    // cannot hang the frame.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& r : batch)
            if (Object* o = r.get()) {
                // Cleared first, so an object whose destruction is refused, such as a transform,
                // can be queued again.
                o->destroyPending_ = false;
                DestroyNow(o);
            }
    }
}

void Player::FreeGraveyard() {
    // Freeing may run destructors that bury more (routine frames, owned objects).
    for (int round = 0; round < 64 && !graveyard_.empty(); ++round) {
        // Swapped out first, so destructors that bury more push onto a different vector from the
        // one being cleared.
        std::vector<std::unique_ptr<Object>> dead;
        dead.swap(graveyard_);
        dead.clear();
    }
}

void Player::Compact() {
    if (listsDirty_) {
        for (StepList& s : steps_) {
            auto& v = s.entries;
            v.erase(std::remove_if(v.begin(), v.end(), [](const StepEntry& e) { return !e.call; }), v.end());
        }
        // Closes the gaps in order: slots A, null, B become A, B, and B's slot changes from 2 to
        // 1.
        size_t w = 0;
        for (size_t r = 0; r < objects_.size(); ++r)
            if (objects_[r]) {
                objects_[r]->playerSlot_ = static_cast<int32_t>(w);
                if (w != r) objects_[w] = std::move(objects_[r]);
                ++w;
            }
        objects_.resize(w);
        listsDirty_ = false;
    }
    FreeGraveyard();
}

// ---------------------------------------------------------------- frame

int Player::AddStepHandler(FrameStep step, std::function<void()> fn) {
    // The function sits behind a shared pointer so that RunHandlers can keep it alive while the
    // vector grows or drops its entry.
    handlers_.push_back({++lastHandlerId_, step, std::make_shared<std::function<void()>>(std::move(fn))});
    return lastHandlerId_;
}

bool Player::RemoveStepHandler(int id) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const StepHandler& h) { return h.id == id && !h.removed; });
    if (it == handlers_.end()) return false;
    if (handlerWalks_ > 0) {
        // Mid-walk: erasing would shift the entries under the walk's index.
        it->removed = true;
        handlersDirty_ = true;
    } else {
        handlers_.erase(it);
    }
    return true;
}

// As with Event: handlers added during the walk run from the next one on,
// handlers removed during it are not called.
void Player::RunHandlers(FrameStep step) {
    if (handlers_.empty()) return;
    // Counts nested walks. Only the outermost one erases removed handlers, since an inner erase
    // would shift entries under the outer index.
    ++handlerWalks_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n && i < handlers_.size(); ++i) {
        if (handlers_[i].removed || handlers_[i].step != step) continue;
        std::shared_ptr<std::function<void()>> fn = handlers_[i].fn;
        Guard([&] { (*fn)(); });
    }
    if (--handlerWalks_ == 0 && handlersDirty_) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const StepHandler& h) { return h.removed; }),
                        handlers_.end());
        handlersDirty_ = false;
    }
}

namespace {
constexpr int kMaxFixedStepsPerFrame = 1000;
}  // namespace

// A walk over a list that may change under it (see StepList). Holes and
// refilled holes need nothing; after an insert (rare) the walk finds the
// entry it was at again by its order, so one that entered before it waits
// for the next walk and one that entered after it is called in this one.
void Player::RunStep(int list) {
    StepList& s = steps_[static_cast<size_t>(list)];
    // Cached for speed of access only until something is inserted; the counter check after each
    // call refreshes all three values.
    const StepEntry* data = s.entries.data();
    size_t n = s.entries.size();
    uint64_t inserts = s.inserts;
    for (size_t i = 0; i < n; ++i) {
        const StepCall call = data[i].call;
        if (!call) continue;
        // Read before the call: an insert may move the array.
        const uint64_t at = data[i].order;
        try {
            call(data[i].c);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        } catch (...) {
            Debug::Write(LogType::Exception, "Exception: unknown exception");
        }
        if (s.inserts != inserts) {
            inserts = s.inserts;
            data = s.entries.data();
            n = s.entries.size();
            // Entries are not erased during a walk, so the current one is still there to find.
            // With orders 3, 7, 9 and the walk at 7, inserting 5 moves it from index 1 to 2, and
            // the loop goes on to 9.
            i = static_cast<size_t>(FindOrder(s.entries, at) - s.entries.begin());
        }
    }
}

void Player::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Components queued by a Start callback go into the emptied queue and wait for the next call.
    batch.swap(pendingStart_);
    for (auto& r : batch) {
        Component* c = r.get();
        if (!c || c->started_) continue;
        c->startQueued_ = false;
        if (!c->running_) continue;  // queued again when enabled
        // Set before Start, so disabling and enabling inside the callback does not queue it again.
        c->started_ = true;
        Guard([&] { c->Start(); });
        if (r.get() && c->running_) SetTick(c, true);
    }
}

void Player::RunFixedSteps() {
    TimeState& t = time_;
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The small
    // tolerance lets a sum that rounding left just under a full step still count as one.
    while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        ++steps;
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedTimeStep = true;
        RunStep(kFixedUpdateList);
        RunHandlers(FrameStep::FixedSteps);
        scheduler_.RunFixedWaits();
        t.inFixedTimeStep = false;
    }
    // The tolerance can leave a tiny negative remainder, which must not delay later steps.
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
    // A tiny fixed step under a large cap: drop what is left over rather
    // than carry a backlog that only grows.
    if (steps == kMaxFixedStepsPerFrame) t.fixedAccumulator = std::fmod(t.fixedAccumulator, t.fixedDeltaTime);
}

void Player::AddInvoke(GameBehaviour* owner, std::string name, std::function<void()> fn, double delay, double rate) {
    InvokeEntry e;
    e.owner = Ref<GameBehaviour>(owner);
    // The raw pointer serves only for comparison when cancelling or looking up; the handle tells
    // whether the owner is still alive.
    e.key = owner;
    e.name = std::move(name);
    e.fn = std::make_shared<std::function<void()>>(std::move(fn));
    e.due = time_.time + (std::isfinite(delay) && delay > 0 ? delay : 0);
    e.rate = rate;
    // RunInvokes skips entries made in the current frame, so even a zero delay runs in the next
    // frame at the earliest.
    e.frame = time_.frameCount;
    invokes_.push_back(std::move(e));
}

void Player::CancelInvokes(const GameBehaviour* owner, const std::string* name) {
    // Entries are only marked, because this may be called from a function RunInvokes is running. A
    // null name matches all of the owner's entries.
    for (auto& e : invokes_)
        if (e.key == owner && (!name || e.name == *name)) e.cancelled = true;
}

bool Player::HasInvokes(const GameBehaviour* owner, const std::string* name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.key == owner && e.owner && (!name || e.name == *name)) return true;
    return false;
}

void Player::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        InvokeEntry& e = invokes_[i];
        if (e.cancelled) continue;
        if (!e.owner) {
            e.cancelled = true;
            continue;
        }
        if (e.frame >= time_.frameCount || time_.time + 1e-6 < e.due) continue;
        std::shared_ptr<std::function<void()>> fn = e.fn;
        // A negative rate means a single call, zero a call every frame, and a positive rate a
        // repeat. The entry is updated before the call because the function may add invokes and
        // move the array under e.
        if (e.rate < 0) {
            e.cancelled = true;
        } else {
            // Adding the rate to the due time avoids drift: due at 1.0 with rate 0.5 and run at
            // 1.03, the next call is due at 1.5, not 1.53.
            e.due = e.rate > 0 ? e.due + e.rate : time_.time;
            if (e.due < time_.time - time_.maximumDeltaTime) e.due = time_.time;  // no pile-up after pauses
        }
        Guard([&] { (*fn)(); });
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());
}

void Player::AddOperation(std::shared_ptr<AsyncOperation> op) {
    if (op && !op->isDone()) operations_.push_back(std::move(op));
}

void Player::RunOperations() {
    const size_t n = operations_.size();
    for (size_t i = 0; i < n && i < operations_.size(); ++i) {
        // Advance may add operations and move the vector, so a copy keeps this one alive.
        // Operations added now fall outside n and wait for the next frame.
        std::shared_ptr<AsyncOperation> op = operations_[i];
        if (!op->isDone()) Guard([&] { op->Advance(); });
    }
    operations_.erase(std::remove_if(operations_.begin(), operations_.end(),
                                     [](const std::shared_ptr<AsyncOperation>& o) { return o->isDone(); }),
                      operations_.end());
}

void Player::SendToAll(const std::function<void(Component*)>& fn) {
    // Targets are collected before any call. One destroyed by an earlier callback is skipped,
    // while one merely disabled by it is still called.
    std::vector<Ref<Component>> targets;
    for (auto& go : objects_) {
        if (!go || !go->IsAlive() || !go->activeInHierarchy_) continue;
        for (auto& c : go->components_)
            if (c->IsAlive() && c->running_ && c.get() != go->transform_) targets.emplace_back(c.get());
    }
    for (auto& r : targets)
        if (Component* c = r.get()) Guard([&] { fn(c); });
}

void Player::SendApplicationPause(bool paused) {
    paused_ = paused;
    SendToAll([paused](Component* c) { c->OnApplicationPause(paused); });
    // Saved after the callbacks, so preferences they write are included.
    if (paused) Guard([&] { prefs_->Save(); });
}

void Player::SendApplicationFocus(bool focused) {
    focused_ = focused;
    SendToAll([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Player::SendApplicationQuit() {
    if (quitSent_) return;
    // Set first, so a quit request from inside a callback does not send the message again.
    quitSent_ = true;
    SendToAll([](Component* c) { c->OnApplicationQuit(); });
    Guard([&] { prefs_->Save(); });
}

void Player::RequestQuit(int exitCode) {
    // The first request decides the exit code. Inside a frame the callbacks wait for the destroy
    // step; outside one they run immediately.
    if (!quitRequested_) exitCode_ = exitCode;
    quitRequested_ = true;
    if (!inFrame_) SendApplicationQuit();
}

double Player::FrameFromClock() {
    double now = clock_->Now();
    double dt = now - lastClock_;
    // Written this way round to catch NaN as well as a clock that went backwards.
    if (!(dt >= 0)) dt = 0;
    // The clock is read, not advanced, here.
    ManualClock* mc = manualClock();
    bool saved = mc ? mc->advanceWithFrames : false;
    // Otherwise Frame would add dt again: a clock moved by hand from 1.0 to 1.5 would end at 2.0.
    if (mc) mc->advanceWithFrames = false;
    Frame(dt);
    if (mc) mc->advanceWithFrames = saved;
    return dt;
}

void Player::Frame(double dt) {
    if (inFrame_) throw base::InvalidOperationException("Player::Frame called from inside a frame.");
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    inFrame_ = true;
    // A destructor clears the flags even when an exception leaves the frame; a stuck inFrame_
    // would make every later Frame throw.
    struct Reset {
        Player* p;
        ~Reset() {
            p->inFrame_ = false;
            p->time_.inFixedTimeStep = false;
        }
    } reset{this};

    // 1. time
    step_ = FrameStep::Time;
    if (ManualClock* mc = manualClock(); mc && mc->advanceWithFrames) mc->Advance(dt);
    lastClock_ = clock_->Now();
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // With dt 1.0, scale 1 and a cap of a third, game time moves by about 0.333 while unscaled
    // time moves by the full 1.0.
    t.deltaTime = std::min(dt * t.timeScale, t.maximumDeltaTime);  // the scaled dt is capped
    t.time += t.deltaTime;
    t.realtimeSinceStartup = lastClock_ - t.realStart;
    MainThread::RunPending();
    RunHandlers(FrameStep::Time);

    // 2. Start
    step_ = FrameStep::Start;
    RunStarts();
    RunHandlers(FrameStep::Start);

    // 3. fixed steps
    step_ = FrameStep::FixedSteps;
    RunFixedSteps();

    // 4. input
    step_ = FrameStep::Input;
    Guard([] { UI::EventSystem::RunInputStep(); });  // injected input, then the event system's dispatch
    RunHandlers(FrameStep::Input);

    // 5. Update
    step_ = FrameStep::Update;
    RunStep(kUpdateList);
    RunHandlers(FrameStep::Update);
    Guard([&] { AudioSystem::Advance(t.unscaledDeltaTime); });  // sound and microphones follow the unscaled frame time

    // 6. routines, then invokes
    step_ = FrameStep::Routines;
    scheduler_.RunFrameWaits();
    RunInvokes();
    RunHandlers(FrameStep::Routines);

    // 7. async operations
    step_ = FrameStep::AsyncOperations;
    RunOperations();
    RunHandlers(FrameStep::AsyncOperations);

    // 8. tweens
    step_ = FrameStep::Tweens;
    RunHandlers(FrameStep::Tweens);

    // 9. LateUpdate
    step_ = FrameStep::LateUpdate;
    RunStep(kLateUpdateList);
    RunHandlers(FrameStep::LateUpdate);

    // 10. UI rebuild, visibility, OnGUI
    step_ = FrameStep::UIRebuild;
    RunHandlers(FrameStep::UIRebuild);
    Guard([] { UI::Graphic::RebuildDirtyGraphics(); });  // text generation and mesh population, after layout
    GUI::RunFrameEvents([this] { RunStep(kOnGUIList); });  // layout, injected presses, repaint

    // 11. end of frame
    step_ = FrameStep::EndOfFrame;
    // A new epoch makes any image drawn earlier in the frame out of date. It is redrawn here only
    // if it was requested or read since the last end of frame.
    ++screenEpoch_;
    if (screenRequested_ || screenRead_) DrawScreenImage();
    // Cleared before the waits and handlers below, so a read made by them asks for a drawing at
    // the next end of frame.
    screenRequested_ = screenRead_ = false;
    scheduler_.RunEndOfFrameWaits();
    RunHandlers(FrameStep::EndOfFrame);

    // 12. deferred destroys
    step_ = FrameStep::Destroys;
    RunDestroys();
    Guard([&] { scenes_->RunPendingLoads(); });
    // Objects queued for destruction while scenes load go in this same frame.
    RunDestroys();
    if (quitRequested_ && !quitSent_) SendApplicationQuit();
    RunHandlers(FrameStep::Destroys);
    // Runs last, when the step walks of this frame are over, because it shifts list entries and
    // frees buried objects.
    Compact();
}

void Player::DrawScreenImage() {
    // Recorded before drawing, so a drawer that reads the screen image gets the current buffer
    // instead of starting another drawing.
    screenDrawnEpoch_ = screenEpoch_;
    if (screenDrawer_) Guard(screenDrawer_);
}

ScreenImage& Player::ReadScreenImage() {
    screenRead_ = true;
    // Draws at most once per epoch; further reads before the next end of frame share the same
    // image.
    if (screenDrawnEpoch_ != screenEpoch_) DrawScreenImage();
    return screenImage();
}

}  // namespace engine
