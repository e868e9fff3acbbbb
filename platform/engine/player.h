#pragma once
// The headless engine player: owns every scene object, drives the frame.
//
// Frame order of Player::Frame(dt) (fixed; subsystems hook in with
// AddStepHandler, which runs at the marked place of its step):
//  1. Time: advance time, deltaTime, unscaled and real time, frameCount;
//     then work posted with MainThread::Post.                  [handlers after]
//  2. Start: pending Start calls, in the order components were added
//     (a component not active and enabled keeps waiting).     [handlers after]
//  3. FixedSteps: as many fixed steps as the accumulator holds (step
//     fixedDeltaTime, 0.02 s; scaled dt capped at maximumDeltaTime, so at most
//     ~17 steps of catch-up): each runs FixedUpdate, then [handlers: physics
//     contacts], then routines waiting for the fixed step.
//  4. Input: [handlers: injected pointer/touch/key events, event-system dispatch].
//  5. Update on enabled components of active objects, in creation order;
//     then audio sources and microphones follow the unscaled frame time.
//                                                              [handlers after]
//  6. Routines: waits for next frame, elapsed seconds (scaled, real), finished
//     async operations, nested routines and conditions; then invokes
//     (Invoke / InvokeRepeating).                              [handlers after]
//  7. AsyncOperations: registered operations advance; done ones complete and
//     are dropped; then scene loads requested as async.        [handlers after: web polls]
//  8. Tweens: [handlers: tweens advance].
//  9. LateUpdate.                                              [handlers after]
// 10. UIRebuild: [handlers: layout, visibility changes], then text generation
//     and mesh population of dirty graphics (Graphic::RebuildDirtyGraphics),
//     then OnGUI: one walk for a layout event, one per injected GUI press, one
//     for the repaint (gui/gui.h).
// 11. EndOfFrame: the screen drawer (SetScreenDrawer), routines waiting for
//     the end of the frame, then
//     [handlers: screen capture requests].
// 12. Destroys: deferred destroys (OnDisable, OnDestroy, removal); scene loads
//     requested during the frame; a requested quit sends OnApplicationQuit.
//     Memory of everything destroyed during the frame is freed here.
//                                                              [handlers after]
// Exceptions escaping callbacks, routines and handlers are logged as engine
// errors; the frame goes on.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/screen.h"
#include "platform/engine/screen_image.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"

namespace engine {

class AsyncOperation;
class GameObject;
class GameBehaviour;
class SceneManager;
class Scene;
class Transform;

enum class FrameStep : int {
    Time = 1,
    Start,
    FixedSteps,
    Input,
    Update,
    Routines,
    AsyncOperations,
    Tweens,
    LateUpdate,
    UIRebuild,
    EndOfFrame,
    Destroys,
};
inline constexpr int kFrameStepCount = 12;

struct PlayerConfig {
    ApplicationInfo application;
    ScreenInfo screen;
    SystemInfoData system;
    LayerNames layerNames = DefaultLayerNames();
    // Real time. Null: a ManualClock advanced by each Frame(dt).
    std::shared_ptr<Clock> clock;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
};

class Player {
public:
    explicit Player(PlayerConfig config = {});
    // Destroys every object (OnDisable / OnDestroy), drops waits, operations,
    // posted work and log subscribers; the newest player still alive becomes
    // current again (whatever order players are destroyed in).
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // base::InvalidOperationException when there is none.
    static Player& Current();
    static Player* TryCurrent();

    // One frame of `dt` seconds (unscaled), in the order documented above.
    // Negative or non-finite dt counts as 0.
    void Frame(double dt);
    // One frame with dt measured on the clock since the previous one.
    double FrameFromClock();
    bool inFrame() const { return inFrame_; }
    FrameStep currentStep() const { return step_; }

    // Life cycle, sent to the components of active objects.
    void SendApplicationPause(bool paused);  // pausing also saves preferences
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();              // once; saves preferences
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }
    bool hasQuit() const { return quitSent_; }

    // Runs `fn` at the marked place of `step` in every frame; returns an id.
    // Safe from inside a handler: one added there runs from the next walk on,
    // one removed there is not called again.
    int AddStepHandler(FrameStep step, std::function<void()> fn);
    bool RemoveStepHandler(int id);

    // Draws the screen image at the start of step 11, before the end-of-frame
    // routines (the screen renderer installs one; null: the image stays as drawn).
    // A full software draw costs milliseconds, so it runs only in frames whose
    // picture is wanted: one asked for (RequestScreenImage) or one in which
    // the picture was read (ReadScreenImage; a game that reads the screen
    // reads it again). A read finding no picture drawn since the last step 11
    // draws it there and then.
    void SetScreenDrawer(std::function<void()> fn) { screenDrawer_ = std::move(fn); }
    // This frame's step 11 draws (asked after step 11: the next frame's).
    void RequestScreenImage() { screenRequested_ = true; }
    // The picture of the last finished frame, for reading (drawn now when stale).
    ScreenImage& ReadScreenImage();
    // Keeps and advances `op` at step 7 until done.
    void AddOperation(std::shared_ptr<AsyncOperation> op);
    size_t operationCount() const { return operations_.size(); }

    Clock& clock() { return *clock_; }
    // The clock when it is a ManualClock (the default), else nullptr.
    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }
    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    PrefsStore& prefs() { return *prefs_; }
    ApplicationInfo& application() { return config_.application; }
    ScreenInfo& screen() { return config_.screen; }
    // The picture on the screen, sized to the screen facts (screen_image.h).
    ScreenImage& screenImage() {
        screenImage_.Fit(config_.screen.width, config_.screen.height);
        return screenImage_;
    }
    SystemInfoData& systemInfo() { return config_.system; }
    LayerNames& layerNames() { return config_.layerNames; }
    const PlayerConfig& config() const { return config_; }

    // Live scene objects, creation order (pending destroys included).
    std::vector<GameObject*> AllGameObjects() const;
    size_t gameObjectCount() const;
    // Objects destroyed but not yet freed (freed at step 12).
    size_t graveyardSize() const { return graveyard_.size(); }

    // Application::Quit lands here.
    void RequestQuit(int exitCode);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    std::thread::id mainThreadId() const { return mainThread_; }

    // Runs fn, logging an escaping exception as an engine error.
    template <class F>
    static void Guard(F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackException(e);
        } catch (...) {
            LogUnknownException();
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class GameBehaviour;
    friend class Transform;
    friend class SceneManager;
    friend struct SceneBuilder;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    struct InvokeEntry {
        Ref<GameBehaviour> owner;
        GameBehaviour* key = nullptr;
        std::string name;
        std::shared_ptr<std::function<void()>> fn;
        double due = 0;
        int frame = 0;
        double rate = -1;  // < 0: once
        bool cancelled = false;
    };
    struct StepHandler {
        int id;
        FrameStep step;
        std::shared_ptr<std::function<void()>> fn;
        bool removed = false;  // removed during a walk; erased after it
    };

    static void LogCallbackException(const std::exception& e);
    static void LogUnknownException();

    GameObject* AdoptGameObject(std::unique_ptr<GameObject> go);
    void ListComponent(Component* c);
    void UnlistComponent(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* o);
    void Bury(std::unique_ptr<Object> o);
    void DestroyNow(Object* o);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c, bool detach);
    void TearDownTree(GameObject* go);
    void MarkTreeDead(GameObject* go);

    // Activation: delivers Awake / OnEnable / OnDisable after activeInHierarchy changed.
    void RefreshActive(GameObject* go);
    void Activate(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void SetTick(Component* c, bool tick);

    void RunHandlers(FrameStep step);
    void RunStep(int list);
    void RunStarts();
    void RunFixedSteps();
    void RunInvokes();
    void RunOperations();
    void RunDestroys();
    void Compact();
    void SendToAll(const std::function<void(Component*)>& fn);
    void AddInvoke(GameBehaviour* owner, std::string name, std::function<void()> fn, double delay, double rate);
    void CancelInvokes(const GameBehaviour* owner, const std::string* name);
    bool HasInvokes(const GameBehaviour* owner, const std::string* name) const;
    GameObject* NewGameObject(std::string name, Scene* scene, Transform* parent);
    void FreeGraveyard();

    PlayerConfig config_;
    ScreenImage screenImage_;
    std::shared_ptr<Clock> clock_;
    TimeState time_;
    Scheduler scheduler_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t liveObjects_ = 0;
    // Per step (FixedUpdate, Update, LateUpdate, OnGUI): the components that
    // get it now (enabled, active, started, and of a class that has it), in
    // the order they were added. A component that starts ticking during a
    // walk is called in it when it sits after the one being called; one that
    // stops leaves a hole (call null) that Compact drops at the frame's end.
    struct StepEntry {
        StepCall call;
        Component* c;
        uint64_t order;
    };
    struct StepList {
        std::vector<StepEntry> entries;
        uint64_t inserts = 0;  // bumped by every insert: a walk finds its place again
    };
    void EnterStep(int list, Component* c);
    void LeaveStep(int list, Component* c);
    std::array<StepList, kCallbackListCount> steps_;
    uint64_t lastListOrder_ = 0;
    bool listsDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::shared_ptr<AsyncOperation>> operations_;
    std::vector<InvokeEntry> invokes_;
    std::vector<StepHandler> handlers_;
    int lastHandlerId_ = 0;
    int handlerWalks_ = 0;
    bool handlersDirty_ = false;
    int suppressAwake_ = 0;  // scene building: components wait for AwakeTree

    bool inFrame_ = false;
    FrameStep step_ = FrameStep::Time;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    int exitCode_ = 0;
    double lastClock_ = 0;
    bool shuttingDown_ = false;
    std::thread::id mainThread_;
    std::function<void()> screenDrawer_;
    bool screenRequested_ = false;
    bool screenRead_ = false;
    uint64_t screenEpoch_ = 0;      // step 11s run
    uint64_t screenDrawnEpoch_ = 0; // the epoch the picture shows
    void DrawScreenImage();
};

}  // namespace engine
