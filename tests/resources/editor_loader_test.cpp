// The loader without bundles: this host's read drops every request, reads per
// tick and pipeline, withdrawals, refused priorities and keys, delivery, and
// scene loads by name.
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "resources/plugin/editor_resource_loader.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

namespace ed = com::qorv::plugin::res::loader::editor;
using State = res::callback::LoadSceneState;

// Reads the paths it was given objects for; records every read and lets
// the test hand out the scene load operation.
class ReadingLoader : public ed::EditorResourceLoader {
public:
    // Path to object. A path that is absent reads as null, which the loader treats as a failed
    // read.
    std::map<std::string, res::ObjectRef> readable;
    // Every read in call order, failed ones included, so tests can check both how many reads a
    // tick made and which came first.
    std::vector<std::string> reads;
    // Returned by StartSceneLoad while useEngineScenes is false. The test keeps its own pointer to
    // it, to move the progress and complete the load when it wants.
    std::shared_ptr<engine::AsyncOperation> sceneOp;
    bool useEngineScenes = false;

    // Replaces the base read, which finds nothing. A null configuration is recorded and looked up
    // as an empty path.
    res::ObjectRef LoadResource(const res::IResConfigPtr& rc) override {
        reads.push_back(rc ? rc->AssetPath() : std::string());
        auto it = readable.find(rc ? rc->AssetPath() : std::string());
        return it == readable.end() ? nullptr : it->second;
    }

protected:
    std::shared_ptr<engine::AsyncOperation> StartSceneLoad(const std::string& name, engine::LoadSceneMode mode) override {
        if (useEngineScenes) return EditorResourceLoader::StartSceneLoad(name, mode);
        return sceneOp;
    }
};

// One call of either resource callback. The member that does not fit the kind of request is left
// null.
struct Delivery {
    int index;
    res::ObjectRef obj;
    res::ObjectArray arr;
};

struct Report {
    std::string scene;
    State state;
    float progress;
    int error;
};

class EditorLoader : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        loader.Init();
        loader.ResourceCallBack = [this](int i, res::ObjectRef o) {
            delivered.push_back({i, o, nullptr});
            // The delivery is recorded first, so a hook that throws or stops a request still
            // leaves its entry in the list.
            if (onDeliver) onDeliver(i);
        };
        loader.ResourceArrayCallBack = [this](int i, res::ObjectArray a) {
            delivered.push_back({i, nullptr, a});
            if (onDeliver) onDeliver(i);
        };
        loader.SceneLoadedCallBack = [this](const std::string& s, State st, float p, int e) {
            reports.push_back({s, st, p, e});
        };
    }
    static res::IResConfigPtr Cfg(const std::string& path) { return std::make_shared<res::EditorResConfig>(path); }
    // A readable scene object under `path`.
    void Readable(const std::string& path) { loader.readable[path] = res::ObjectRef(engine::GameObject::Create(path)); }
    // Drives this loader alone. The fixture's Tick drives the facade, which has a loader of its
    // own.
    void TickLoader() { loader.Tick(16); }
    // Reads made since the list had `from` entries; the caller takes that size just before the
    // tick.
    size_t ReadsOf(size_t from) const { return loader.reads.size() - from; }

    // Declared ahead of the loader and the deliveries, so it is destroyed after them and outlives
    // the scene objects they refer to.
    engine::Player player;
    ReadingLoader loader;
    std::vector<Delivery> delivered;
    std::function<void(int)> onDeliver;
    std::vector<Report> reports;
};

// The plain path loader takes requests and hands out indexes as usual, but its read returns
// nothing. A caller learns of this only from the log and the live count, as neither callback runs.
TEST_F(EditorLoader, InitWithoutBundlesBuildsThePathLoaderWhoseReadDropsEveryRequest) {
    auto& f = res::ResourceManager::Singleton();
    f.Init(false);
    auto* plain = dynamic_cast<ed::EditorResourceLoader*>(f.Loader());
    ASSERT_TRUE(plain);
    bool called = false;
    plain->ResourceCallBack = [&](int, res::ObjectRef) { called = true; };
    plain->ResourceArrayCallBack = [&](int, res::ObjectArray) { called = true; };

    int a = plain->LoadResourceAsync(Cfg("x"), 0);
    // Indexes run across both pipelines: this request goes to pipeline 1 and still gets 1, the
    // number after the one given in pipeline 0.
    int b = plain->InstantiateGameObjectAsync({Cfg("y"), Cfg("z")}, true, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(Logged("Load Resource Failed!!"));  // nothing is read before the tick
    EXPECT_FALSE(plain->InstantiateGameObject(Cfg("x"), true));

    Tick();
    EXPECT_TRUE(Logged("Load Resource Failed!! resPath = x"));
    EXPECT_TRUE(Logged("Load Resource Failed!! resPath = y"));  // the first empty slot ends an array
    EXPECT_FALSE(Logged("resPath = z"));
    EXPECT_EQ(plain->LiveRequestCount(), 0u);
    // A few more ticks, in case a dropped request were delivered late.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(called);
}

// More than 20 requests waiting in pipeline 0 are all read in one tick; otherwise a tick stops
// after two successful reads. With two missing paths ahead of three readable ones, the first tick
// reads 2 + 2 = 4 and the second the last one.
TEST_F(EditorLoader, ReadsPerTickFollowThePipelineRules) {
    struct Case {
        const char* name;
        int priority;
        int readableCount;
        int unreadableFirst;  // failed reads ahead of the readable ones
        // One entry for each tick to run. A trailing 0 checks that an emptied pipeline reads
        // nothing more.
        std::vector<size_t> readsPerTick;
    };
    const Case cases[] = {
        {"25 waiting in pipeline 0 are read at once", 0, 25, 0, {25, 0}},
        {"-1 is pipeline 0", -1, 21, 0, {21, 0}},
        // 20 is not more than 20: two per tick.
        {"20 in pipeline 0", 0, 20, 0, std::vector<size_t>(10, 2)},
        {"three in pipeline 1", 1, 3, 0, {2, 1, 0}},
        {"three in pipeline 0", 0, 3, 0, {2, 1, 0}},
        // Failed reads do not fill the loading list.
        {"failed reads do not count", 1, 3, 2, {4, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left in the loader. The callbacks from SetUp go on working
        // after it, which the delivery count below relies on.
        loader.Release();
        loader.reads.clear();
        delivered.clear();
        for (int i = 0; i < c.unreadableFirst; ++i) loader.LoadResourceAsync(Cfg("missing" + std::to_string(i)), c.priority);
        for (int i = 0; i < c.readableCount; ++i) {
            std::string p = std::string(c.name) + std::to_string(i);
            Readable(p);
            loader.LoadResourceAsync(Cfg(p), c.priority);
        }
        for (size_t t = 0; t < c.readsPerTick.size(); ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            size_t from = loader.reads.size();
            TickLoader();
            EXPECT_EQ(ReadsOf(from), c.readsPerTick[t]);
        }
        // The case of 20 has no spare tick at its end, so this also shows that a read is delivered
        // in the tick that made it.
        EXPECT_EQ(delivered.size(), static_cast<size_t>(c.readableCount));
        EXPECT_EQ(loader.LiveRequestCount(), 0u);
    }
}

// Both paths are read in one tick, a before b, and handed out in reverse. The exception from b's
// callback is logged, a is still delivered, and neither request stays live.
TEST_F(EditorLoader, DeliveryRunsFromTheLastReadToTheFirstAndSurvivesAThrowingCallback) {
    Readable("a");
    Readable("b");
    int ia = loader.LoadResourceAsync(Cfg("a"), 1);
    int ib = loader.LoadResourceAsync(Cfg("b"), 1);
    onDeliver = [&](int i) {
        if (i == ib) throw base::InvalidOperationException("boom");
    };
    TickLoader();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].index, ib);
    EXPECT_EQ(delivered[1].index, ia);
    EXPECT_EQ(delivered[1].obj, loader.readable["a"]);
    EXPECT_TRUE(Logged("boom "));
    EXPECT_EQ(loader.LiveRequestCount(), 0u);
}

TEST_F(EditorLoader, InstancesAreActivatedWhenAskedForSinglesAndArrays) {
    Readable("a");
    Readable("b");
    // The sources are switched off first, so an active instance can only come from the flag passed
    // with the request and not from the object it was copied from.
    dynamic_cast<engine::GameObject*>(loader.readable["a"].get())->SetActive(false);
    dynamic_cast<engine::GameObject*>(loader.readable["b"].get())->SetActive(false);
    int single = loader.InstantiateGameObjectAsync(Cfg("a"), true, 0);
    int arr = loader.InstantiateGameObjectAsync({Cfg("a"), Cfg("b")}, false, 1);
    TickLoader();
    TickLoader();
    ASSERT_EQ(delivered.size(), 2u);
    for (const auto& d : delivered) {
        SCOPED_TRACE(d.index);
        // The requests sit in different pipelines, so the order of delivery is not assumed and
        // each entry is recognised by its index.
        if (d.index == single) {
            auto* go = dynamic_cast<engine::GameObject*>(d.obj.get());
            ASSERT_TRUE(go);
            // An instance request has to deliver a copy. A plain load delivers the read object
            // itself.
            EXPECT_NE(d.obj, loader.readable["a"]);
            EXPECT_TRUE(go->activeSelf());
        } else {
            EXPECT_EQ(d.index, arr);
            ASSERT_TRUE(d.arr);
            ASSERT_EQ(d.arr->size(), 2u);
            for (size_t k = 0; k < 2; ++k) {
                auto* go = dynamic_cast<engine::GameObject*>((*d.arr)[k].get());
                ASSERT_TRUE(go);
                EXPECT_FALSE(go->activeSelf());
            }
            EXPECT_NE((*d.arr)[1], loader.readable["b"]);
        }
    }
}

// Stops are collected and carried out by the next tick. A request that is still queued is
// withdrawn silently, an index that is not live is ignored, and only a live one that no list holds
// is reported as not found.
TEST_F(EditorLoader, StopsWithdrawQueuedRequestsAndReportOnlyLiveOnesNoListHolds) {
    for (int i = 0; i < 8; ++i) {
        Readable("r" + std::to_string(i));
        loader.LoadResourceAsync(Cfg("r" + std::to_string(i)), 0);
    }
    // Request 7's own delivery stops it: it is live, but no list holds it any more.
    onDeliver = [&](int i) {
        if (i == 7) loader.StopLoading(7);
    };
    loader.StopLoading(3);   // still queued: withdrawn at the next tick, never read
    loader.StopLoading(99);  // not live: nothing
    TickLoader();
    EXPECT_FALSE(Logged("RemoveResource"));
    // With request 3 gone, the ticks read 0 and 1, then 2 and 4, then 5 and 6, then 7. Three more
    // ticks are therefore enough, and the limit of 4 keeps a stuck queue from looping forever.
    for (int t = 0; t < 4 && loader.WaitingCount(0); ++t) TickLoader();
    EXPECT_EQ(loader.WaitingCount(0), 0u);
    EXPECT_FALSE(Logged("RemoveResource 7 Not Find!!"));
    // Request 7 was stopped from within its own delivery in the last tick, so that stop is only
    // looked at now.
    TickLoader();
    EXPECT_TRUE(Logged("RemoveResource 7 Not Find!!"));
    EXPECT_FALSE(Logged("RemoveResource 99"));
    EXPECT_FALSE(Logged("RemoveResource 3"));
    std::set<int> got;
    for (const auto& d : delivered) got.insert(d.index);
    // 7 is in the set, as its stop came after it had been handed out; only 3 was withdrawn in
    // time.
    EXPECT_EQ(got, (std::set<int>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(std::count(loader.reads.begin(), loader.reads.end(), "r3"), 0);
    EXPECT_EQ(loader.LiveRequestCount(), 0u);
}

TEST_F(EditorLoader, PriorityWithoutPipelineIsRefusedBeforeAnIndexIsTaken) {
    for (int priority : {2, -2, 100}) {
        SCOPED_TRACE(priority);
        logs.clear();
        EXPECT_EQ(loader.LoadResourceAsync(Cfg("a"), priority), -1);
        EXPECT_EQ(loader.InstantiateGameObjectAsync(Cfg("a"), true, priority), -1);
        EXPECT_EQ(loader.LoadResourceAsync({Cfg("a")}, priority), -1);
        EXPECT_EQ(loader.InstantiateGameObjectAsync({Cfg("a")}, false, priority), -1);
        // Each of the four entry points logs once for each refused priority. The log is cleared at
        // the top of the loop, so the count does not add up over the priorities.
        EXPECT_EQ(CountLogged(std::to_string(priority) + "资源加载优先级错误！！！"), 4);
        EXPECT_EQ(loader.LiveRequestCount(), 0u);
    }
    // Twelve calls were refused above, and the first accepted one still gets index 0.
    EXPECT_EQ(loader.LoadResourceAsync(Cfg("a"), 0), 0);  // no index was spent
    // A configuration of the other loader is refused before an index too.
    EXPECT_THROW(loader.LoadResourceAsync(std::make_shared<res::BundleResConfig>("b", std::nullopt), 0),
                 base::InvalidCastException);
    // The index follows directly on the 0 above, so the call that threw did not take one.
    EXPECT_EQ(loader.LoadResourceAsync(Cfg("c"), 0), 1);
}

TEST_F(EditorLoader, QueueReplaceMovesToAFreeKeyAndRefusesATakenOne) {
    for (const char* p : {"a", "b", "c"}) {
        Readable(p);
        loader.LoadResourceAsync(Cfg(p), 1);  // keys 1, 2, 3
    }
    struct Case {
        int priority;
        uint64_t src, dest;
        bool ok;
    };
    // The cases run in turn on the same queue, so each starts from what the others left. Only the
    // last one changes it: the keys 1, 2, 3 become 2, 3, 10, which reads b, c, a.
    const Case cases[] = {
        {1, 1, 2, false},   // taken by "b": both stay
        {1, 9, 10, false},  // no such key
        {0, 1, 10, false},  // another pipeline
        {1, 1, 1, true},    // onto itself
        {1, 1, 10, true},   // "a" now reads last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.src) + "->" + std::to_string(c.dest));
        EXPECT_EQ(loader.LoadingQueueReplace(c.priority, c.src, c.dest), c.ok);
        EXPECT_EQ(loader.WaitingCount(1), 3u);
    }
    for (int t = 0; t < 3; ++t) TickLoader();
    EXPECT_EQ(loader.reads, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(delivered.size(), 3u);
}

TEST_F(EditorLoader, SceneProgressRisesByAStepPerTickAndOnlyItsOwnSceneEndsTheLoad) {
    auto op = std::make_shared<engine::AsyncOperation>();
    loader.sceneOp = op;
    loader.LoadSceneAsync(Cfg("Assets/Scenes/S.scene"), engine::LoadSceneMode::Single);
    // Only one scene load can run at a time. This second one is logged and dropped, and the first
    // goes on undisturbed.
    loader.LoadSceneAsync(Cfg("Assets/Scenes/T.scene"), engine::LoadSceneMode::Single);
    EXPECT_TRUE(Logged("One scene is loading,scene name Assets/Scenes/T.scene"));
    TickLoader();  // starts the load
    EXPECT_TRUE(reports.empty());
    // The reported progress does not jump to 0.6. It climbs by 0.05 a tick, so three ticks report
    // 0.05, 0.10 and 0.15.
    op->set_progress(0.6f);  // the engine runs ahead
    for (int t = 0; t < 3; ++t) TickLoader();
    ASSERT_EQ(reports.size(), 3u);
    const float want[] = {0.05f, 0.10f, 0.15f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].state, State::Progress);
        EXPECT_EQ(reports[i].scene, "Assets/Scenes/S.scene");
        EXPECT_NEAR(reports[i].progress, want[i], 1e-6);
    }
    // A completed operation does not finish the load by itself. The loader waits for the engine's
    // scene-loaded event and compares the scene in it with the one it asked for.
    op->Complete();
    TickLoader();
    EXPECT_EQ(reports.size(), 3u);  // done: silent until the scene-loaded event

    auto& scenes = player.scenes();
    scenes.sceneLoaded.Invoke(scenes.CreateScene("Other"), engine::LoadSceneMode::Single);
    EXPECT_EQ(reports.size(), 3u);  // not the scene it asked for
    EXPECT_EQ(loader.State(), ed::EditorResourceLoader::LoadState::TickLoadSceneProgress);
    engine::Scene* ours = scenes.CreateScene("Assets/Scenes/S.scene");
    scenes.sceneLoaded.Invoke(ours, engine::LoadSceneMode::Single);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[3].state, State::Finished);
    EXPECT_FLOAT_EQ(reports[3].progress, 1.0f);
    EXPECT_EQ(loader.State(), ed::EditorResourceLoader::LoadState::Idle);
    scenes.sceneLoaded.Invoke(ours, engine::LoadSceneMode::Single);
    EXPECT_EQ(reports.size(), 4u);  // unsubscribed
}

TEST_F(EditorLoader, ScenesTheEngineKnowsByNameLoadAndOthersFail) {
    loader.useEngineScenes = true;
    // Only one path is known to the engine. For any other the source returns nothing, so the load
    // gets no operation and is reported as an error.
    player.scenes().AddSceneSource([](std::string_view name) -> std::optional<engine::SceneSource> {
        if (name != "Assets/Scenes/S.scene") return std::nullopt;
        return engine::SceneSource{SceneJson("S", "Root"), "Assets/Scenes/S.scene"};
    });
    loader.LoadSceneAsync(Cfg(""), engine::LoadSceneMode::Single);
    EXPECT_TRUE(Logged("Failed to load sence ,scene name is null "));

    loader.LoadSceneAsync(Cfg("Assets/Scenes/Missing.scene"), engine::LoadSceneMode::Single);
    TickLoader();
    EXPECT_TRUE(Logged("Failed to load sence ,m_CurrSceneAsyncOperation is null "));
    // The count is 1, so the empty name before it was only logged and made no report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].scene, "Assets/Scenes/Missing.scene");
    EXPECT_EQ(reports[0].state, State::Error);
    EXPECT_EQ(reports[0].progress, 0.0f);
    EXPECT_EQ(reports[0].error, 0);

    // That this load is accepted shows that the failed one left the loader free again.
    loader.LoadSceneAsync(Cfg("Assets/Scenes/S.scene"), engine::LoadSceneMode::Single);
    TickLoader();
    for (int i = 0; i < 3 && loader.State() != ed::EditorResourceLoader::LoadState::Idle; ++i) {
        // The engine's frame comes first, so the loader's tick sees how far the load has got. The
        // loop ends early once the loader is idle.
        player.Frame(0.02f);
        TickLoader();
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().state, State::Finished);
    EXPECT_EQ(reports.back().scene, "S");  // the engine's name of the scene
    EXPECT_TRUE(player.scenes().GetSceneByName("S"));
}

}  // namespace
}  // namespace restest
