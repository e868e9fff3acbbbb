// Admission, batching, delivery order and budget of the bundle loader, seen
// through the plugin facade.
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "resources/plugin/resource_enumerator.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

using Pipeline = ResFixture;

// An index is spent only on an admitted request. The refused path returns -1, so the next request
// still gets 0. The rest shows that the loader steps at most once per rendered frame, however
// often the facade ticks.
TEST_F(Pipeline, FrameGateAndRefusalLeaveTheCounter) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt"});
    auto& f = Facade({{"Assets/a.txt", {"b"}}});
    std::vector<int> got;
    // No configuration: refused without spending an index.
    EXPECT_EQ(f.LoadResourceAsync("Assets/unlisted.txt", 0), -1);
    int index = f.LoadResourceAsync("Assets/a.txt", 0);
    EXPECT_EQ(index, 0);
    f.RegisterCallBack(index, [&](int i, res::ObjectRef) { got.push_back(i); });

    // Engine frame 0 equals the initial rendered frame: nothing runs.
    f.Tick(16);
    // The request is admitted but still queued: the tick was ignored because the frame number had
    // not moved.
    EXPECT_EQ(Loader().WaitingCount(0), 1u);
    // The frame is moved by hand here, since the Tick helper raises it on every call and could not
    // give two facade ticks within one frame.
    frame = 1;
    f.Tick(16);
    EXPECT_EQ(Loader().WaitingCount(0), 0u);
    EXPECT_EQ(Loader().BatchCount(), 1u);
    // If this tick counted, the batch would be loaded and delivered now. The request stays in it
    // until the helper moves to frame 2.
    f.Tick(16);  // same rendered frame
    EXPECT_EQ(Loader().BatchCount(), 1u);
    Tick();
    EXPECT_EQ(got, std::vector<int>{0});
}

// Seven requests against a batch limit of six show both the limit and the reversed delivery.
// LoadResource spends no index, so the asynchronous requests hold 0 to 6.
TEST_F(Pipeline, PriorityOneTakesSixAndDeliversNewestFirst) {
    opener->instant = true;
    std::map<std::string, std::vector<std::string>> cat;
    std::vector<std::string> assets;
    for (int i = 0; i < 7; ++i) assets.push_back("Assets/p" + std::to_string(i) + ".txt");
    opener->Add("b", assets);
    for (auto& a : assets) cat[a] = {"b"};
    auto& f = Facade(cat);
    // Open the bundle first so that stepping finds it pooled.
    ASSERT_TRUE(f.LoadResource("Assets/p0.txt"));
    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        int idx = f.LoadResourceAsync(assets[static_cast<size_t>(i)], 1);
        f.RegisterCallBack(idx, [&](int k, res::ObjectRef) { order.push_back(k); });
    }
    // Admission to the batch comes one tick before loading, so nothing is delivered yet although
    // the bundle is already open.
    Tick();  // N: six into the batch
    EXPECT_EQ(Loader().BatchCount(), 6u);
    EXPECT_EQ(Loader().WaitingCount(1), 1u);
    EXPECT_TRUE(order.empty());
    Tick();  // N+1: loads them, takes the seventh, delivers six down to one
    EXPECT_EQ(order, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Loader().BatchCount(), 1u);
    // Index 6 is the newest request but comes last, because newest-first holds only within one
    // batch and it missed the first one.
    Tick();  // N+2
    EXPECT_EQ(order.back(), 6);
    EXPECT_EQ(order.size(), 7u);
}

TEST_F(Pipeline, PriorityMapsToPipelinesAndAsyncWaitsForDefault) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt", "Assets/b.txt", "Assets/c.txt"});
    auto& f = Facade({{"Assets/a.txt", {"b"}}, {"Assets/b.txt", {"b"}}, {"Assets/c.txt", {"b"}}});
    std::vector<std::string> order;
    auto reg = [&](int idx) { f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { order.push_back(TextOf(o)); }); };
    // c is requested first but at -1, so both requests at 0 must overtake it, and those two keep
    // their own request order.
    reg(f.LoadResourceAsync("Assets/c.txt", -1));
    reg(f.LoadResourceAsync("Assets/a.txt", 0));
    reg(f.LoadResourceAsync("Assets/b.txt", 0));
    EXPECT_EQ(Loader().WaitingCount(-1), 1u);
    EXPECT_EQ(Loader().WaitingCount(0), 2u);
    // Priorities outside -1 to 1 are not refused; they join the -1 queue. One request was there
    // already, and three more make 4, although all four name the same asset.
    for (int p : {-2, 2, 7}) EXPECT_GE(f.LoadResourceAsync("Assets/c.txt", p), 0);
    EXPECT_EQ(Loader().WaitingCount(-1), 4u);
    // More ticks than the three watched requests need, since the lower queue waits for the default
    // one to empty. The extra requests have no callbacks and add nothing to `order`.
    for (int i = 0; i < 12; ++i) Tick();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "Assets/a.txt");
    EXPECT_EQ(order[1], "Assets/b.txt");
    EXPECT_EQ(order[2], "Assets/c.txt");
}

// The opener is not instant here, so opens stay pending until CompleteAll and the test can look at
// the state in between.
TEST_F(Pipeline, DependenciesOpenFirstAndNeverTwice) {
    opener->Add("own", {"Assets/x.txt", "Assets/y.txt"});
    opener->Add("d1", {});
    opener->Add("d2", {});
    auto& f = Facade({{"Assets/x.txt", {"own", "d1", "d2"}}, {"Assets/y.txt", {"own", "d1"}}});
    int a = f.LoadResourceAsync("Assets/x.txt", 0);
    int delivered = 0;
    f.RegisterCallBack(a, [&](int, res::ObjectRef o) { delivered += o ? 1 : 0; });
    Tick();
    // The configuration names the asset's own bundle first, but it is opened last, after d1 and d2
    // in their listed order.
    EXPECT_EQ(opener->asyncCalls, (std::vector<std::string>{"d1", "d2", "own"}));
    // A second request while the opens are in flight waits, and opens nothing.
    int b = f.LoadResourceAsync("Assets/y.txt", 0);
    f.RegisterCallBack(b, [&](int, res::ObjectRef o) { delivered += o ? 1 : 0; });
    Tick();
    Tick();
    EXPECT_EQ(delivered, 0);
    // y.txt needs own and d1, both still opening. The request is held in the queue and not
    // batched, even over two ticks.
    EXPECT_EQ(Loader().WaitingCount(0), 1u);
    opener->CompleteAll();
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(delivered, 2);
    // Still the three opens of the first request: the second one used the same records once they
    // were filled.
    EXPECT_EQ(opener->asyncCalls.size(), 3u);
}

// A repeated load takes the bundles it listed last time without looking them
// up; one that left the pool or was renamed meanwhile must still be reported.
TEST_F(Pipeline, RepeatedLoadStillReportsADependencyGoneFromThePool) {
    struct Case {
        const char* name;
        std::string asset, dep;
        std::function<void(const std::string&)> takeAway;
    } cases[] = {
        {"removed from the pool", "Assets/x1.txt", "d1", [](const std::string& d) { bnd::BundlePool::RemoveBundleData(d); }},
        {"renamed", "Assets/x2.txt", "d2",
         [](const std::string& d) { bnd::BundlePool::GetBundleData(d)->SetBundleName(d + "-old"); }},
    };
    opener->instant = true;
    std::map<std::string, std::vector<std::string>> cat;
    for (const auto& c : cases) {
        opener->Add("own-" + c.dep, {c.asset});
        // Each case has its own pair of bundles, so what is done to d1 cannot affect the case that
        // uses d2.
        opener->Add(c.dep, {});
        cat[c.asset] = {"own-" + c.dep, c.dep};
    }
    auto& f = Facade(cat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int delivered = 0;
        auto load = [&] {
            int idx = f.LoadResourceAsync(c.asset, 0);
            f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { delivered += o ? 1 : 0; });
        };
        // The log is not cleared between cases; the bundle name at the end of the line keeps one
        // case's report from passing for the other's.
        const std::string line = "依赖包丢失， DependBundle:" + c.dep;
        load();
        for (int i = 0; i < 3; ++i) Tick();
        ASSERT_EQ(delivered, 1);
        // The first load finds the dependency in the pool, so a later report can only come from
        // the repeated load.
        EXPECT_FALSE(Logged(line));
        load();
        Tick();  // steps the request with the bundles it had
        ASSERT_EQ(Loader().BatchCount(), 1u);
        // The moment matters: the request already sits in the batch with its remembered bundles
        // but has not been loaded. Taken away before the tick, the dependency would be missed at
        // stepping and not at loading.
        c.takeAway(c.dep);
        for (int i = 0; i < 3; ++i) Tick();
        // The loss is reported but does not fail the request: the asset sits in its own bundle,
        // which is still there, and is delivered a second time.
        EXPECT_EQ(delivered, 2);
        EXPECT_TRUE(Logged(line));
    }
}

// Gives every part of the tick something to do, then checks which parts acted: a batched request,
// a queued one with a stop, a forced clean and a scene load.
TEST_F(Pipeline, SamplingTickRunsOnlyCleanupAndScenes) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt", "Assets/c.txt"});
    opener->AddEntries("s", {{"Assets/S.scene", engine::AssetType::Scene, SceneJson("S", "R")}});
    auto& f = Facade({{"Assets/a.txt", {"b"}}, {"Assets/c.txt", {"b"}}, {"Assets/S.scene", {"s"}}});
    int first = f.LoadResourceAsync("Assets/a.txt", 0);
    std::vector<int> got;
    f.RegisterCallBack(first, [&](int i, res::ObjectRef) { got.push_back(i); });
    Tick();  // into the batch
    int second = f.LoadResourceAsync("Assets/c.txt", 0);
    f.RegisterCallBack(second, [&](int i, res::ObjectRef) { got.push_back(i); });
    // The stop is only noted here. The queue still counts this request after the sampling tick and
    // drops it on the ordinary tick that follows.
    f.StopLoading(second);
    f.ForceMemClean();
    f.LoadSceneAsync("Assets/S.scene", engine::LoadSceneMode::Single);
    now = 9.0f;
    Tick();
    EXPECT_FLOAT_EQ(Loader().SampTime, 9.0f);
    // Cleanup and the scene loader ran ...
    EXPECT_EQ(engine::Resources::unloadUnusedAssetsCount(), 1);
    EXPECT_EQ(opener->asyncCalls.back(), "s");
    // ... nothing else: no stop, no stepping, no delivery (the forced clean
    // loaded the batch, which now waits for delivery).
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(Loader().DeliveryCount(), 1u);
    EXPECT_EQ(Loader().WaitingCount(0), 1u);
    // Only 0.1 s after the sample, so this is an ordinary tick. It delivers the first request and
    // applies the stop, and the stopped request's callback never runs.
    now = 9.1f;
    Tick();
    EXPECT_EQ(got, std::vector<int>{first});
    EXPECT_EQ(Loader().WaitingCount(0), 0u);
    EXPECT_FALSE(Logged("RemoveResource"));
    // The next sampling tick comes ten seconds later.
    now = 18.9f;
    // 18.9 - 9.0 is 9.9 s, short of ten, so the sample time stays. At 19.0 the gap is exactly ten,
    // and that is enough.
    Tick();
    EXPECT_FLOAT_EQ(Loader().SampTime, 9.0f);
    now = 19.0f;
    Tick();
    EXPECT_FLOAT_EQ(Loader().SampTime, 19.0f);
}

TEST_F(Pipeline, BundleThatCannotBeLocatedOnReopenIsRetriedABoundedNumberOfTimes) {
    opener->instant = true;
    opener->AddDamaged("x");
    opener->Add("b", {"Assets/ok.txt"});
    auto& f = Facade({{"Assets/x.txt", {"x"}}, {"Assets/ok.txt", {"b"}}});
    f.LoadResourceAsync("Assets/x.txt", 0);
    // Starts the first open, whose bytes are damaged and give a null bundle. It has to come before
    // the erase; otherwise the first open itself would find nothing, and no reopen would be tried.
    Tick();
    opener->bundles.erase("x");  // gone by the time it is reopened
    int ok = f.LoadResourceAsync("Assets/ok.txt", 0);
    bool delivered = false;
    f.RegisterCallBack(ok, [&](int, res::ObjectRef o) { delivered = static_cast<bool>(o); });
    for (int i = 0; i < 10; ++i) Tick();
    // Each reopen that finds no bundle logs once, so the count equals the limit. Without a limit
    // the request would stay at the head and keep the loader busy.
    EXPECT_EQ(CountLogged("Failed to Reload, BundleNamex"), bnd::BundleResourceLoader::MaxReloadTries);
    EXPECT_TRUE(Logged("Failed to open bundle x after 3 tries"));
    EXPECT_TRUE(Logged("4Load Resource Failed!! resPath = Assets/x.txt"));
    EXPECT_TRUE(delivered);
    EXPECT_EQ(Loader().LiveRequestCount(), 0u);
    // The record stays in the pool after the failure, but the failed request must give back the
    // reference it took.
    EXPECT_EQ(bnd::BundlePool::GetBundleData("x")->RefCount(), 0);
}

// An open that throws (out of file descriptors) did not start: the request
// that needs the bundle fails with the loader's error lines and no result, a
// reopen that throws is one of the bounded tries, and the pipeline moves on.
TEST_F(Pipeline, OpenThatThrowsFailsItsRequestAndMovesOn) {
    // Both cases end in the same failed request but reach it differently. x1 throws on its first
    // open and is not tried again, hence one line. x2 opens with damaged bytes first, so each of
    // its reopens throws and logs.
    struct Case {
        const char* bundle;
        bool firstOpenStarts;  // opens damaged first, so only the reopens throw
        const char* line;      // the failure line, and how often it is logged
        int lines;
    };
    const Case cases[] = {
        {"x1", false, "Failed to LoadBundleAsync: x1", 1},
        {"x2", true, "Failed to Reload, BundleNamex2", bnd::BundleResourceLoader::MaxReloadTries},
    };
    opener->instant = true;
    opener->Add("b", {"Assets/ok.txt"});
    std::map<std::string, std::vector<std::string>> cat{{"Assets/ok.txt", {"b"}}};
    for (const Case& c : cases) cat[std::string("Assets/") + c.bundle + ".txt"] = {c.bundle};
    auto& f = Facade(cat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        const std::string path = std::string("Assets/") + c.bundle + ".txt";
        if (c.firstOpenStarts)
            opener->AddDamaged(c.bundle);
        else
            opener->throwing.insert(c.bundle);
        int failing = f.LoadResourceAsync(path, 0);
        bool failingCalled = false;
        f.RegisterCallBack(failing, [&](int, res::ObjectRef) { failingCalled = true; });
        Tick();
        // For x1 the name is already in the set and nothing changes. For x2 the first open was
        // asked for in the tick above, so only the reopens meet the exception.
        opener->throwing.insert(c.bundle);
        int ok = f.LoadResourceAsync("Assets/ok.txt", 0);
        bool delivered = false;
        f.RegisterCallBack(ok, [&](int, res::ObjectRef o) { delivered = static_cast<bool>(o); });
        for (int i = 0; i < 12; ++i) Tick();
        EXPECT_TRUE(Logged(std::string("Too many open files: ") + c.bundle));
        EXPECT_EQ(CountLogged(c.line), c.lines);
        EXPECT_TRUE(Logged("4Load Resource Failed!! resPath = " + path));
        // A failed request does not call back with null; it does not call back at all. Its end
        // shows only in the log and in the counts below.
        EXPECT_FALSE(failingCalled);
        EXPECT_TRUE(delivered);
        EXPECT_EQ(Loader().LiveRequestCount(), 0u);
        EXPECT_EQ(Loader().InFlightCount(), 0u);
    }
    // Handled where the open was asked for: no tick was cut short.
    EXPECT_FALSE(Logged("ResourceManager:Tick,Error"));
}

// The callbacks move the budget clock themselves, so where delivery stops does not depend on the
// speed of the machine.
TEST_F(Pipeline, DeliveryBudgetAndRaisingCallbacks) {
    opener->instant = true;
    std::vector<std::string> assets = {"Assets/0.txt", "Assets/1.txt", "Assets/2.txt", "Assets/3.txt"};
    opener->Add("b", assets);
    std::map<std::string, std::vector<std::string>> cat;
    for (auto& a : assets) cat[a] = {"b"};
    auto& f = Facade(cat);
    // Opens the bundle beforehand, so the four requests enter one batch and the order depends on
    // delivery alone.
    ASSERT_TRUE(f.LoadResource(assets[0]));
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        int idx = f.LoadResourceAsync(assets[static_cast<size_t>(i)], 1);
        // `i` is captured by value because the callbacks run after the loop has ended.
        f.RegisterCallBack(idx, [&, i](int k, res::ObjectRef) {
            order.push_back(k);
            budgetNow += 0.003;  // each callback costs 3 ms; the player's clock does not move
            // Index 3 is delivered first, so the error comes at the start of the batch. Index 2
            // must still follow in the same tick, and the request that raised must not be
            // delivered again.
            if (i == 3) throw base::InvalidOperationException("callback broke");
        });
    }
    Tick();
    Tick();
    // Newest first, two per tick: the check before the third finds 6 ms.
    EXPECT_EQ(order, (std::vector<int>{3, 2}));
    EXPECT_TRUE(Logged("callback broke   at InvalidOperationException"));
    // The two left over keep their order and are delivered with a fresh budget: 1, then 0.
    Tick();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Loader().LiveRequestCount(), 0u);
}

TEST_F(Pipeline, BadConfigurationsAreRefusedAtAdmission) {
    auto& loader = Facade();
    (void)loader;
    auto& l = Loader();
    // The loader is called directly, past the facade's lookup. A null configuration, one without a
    // bundle list and one with an empty list all give -1.
    EXPECT_EQ(l.LoadResourceAsync(res::IResConfigPtr(), 0), -1);
    EXPECT_EQ(l.LoadResourceAsync(std::make_shared<res::BundleResConfig>("Assets/a", std::nullopt), 0), -1);
    EXPECT_EQ(l.LoadResourceAsync(std::make_shared<res::BundleResConfig>("Assets/a", std::vector<std::string>{}), 0), -1);
    std::vector<res::IResConfigPtr> arr = {std::make_shared<res::BundleResConfig>("Assets/a", std::vector<std::string>{"b"}),
                                           nullptr};
    // One null entry refuses the whole array; the valid configuration before it is not loaded on
    // its own.
    EXPECT_EQ(l.LoadResourceAsync(arr, 0), -1);
    // A configuration of the wrong type raises, unlike the others, which return -1.
    EXPECT_THROW(l.LoadResourceAsync(std::make_shared<res::EditorResConfig>("Assets/a"), 0), base::InvalidCastException);
    // Still at its starting value: neither the refusals nor the exception spent an index.
    EXPECT_EQ(res::ResourceUtils::m_nIndexCounter, -1);
    EXPECT_EQ(l.LiveRequestCount(), 0u);
}

TEST_F(Pipeline, CounterRefusesPastItsMaximum) {
    // One below the largest int. The next call returns 2147483647, and the one after it must
    // raise, since a further increment would overflow.
    res::ResourceUtils::m_nIndexCounter = 2147483646;
    EXPECT_EQ(res::ResourceUtils::GetCounter(), 2147483647);
    try {
        res::ResourceUtils::GetCounter();
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "GetCounter Resource Totals > 2147483647  ??????????????????");
    }
    // The refused call leaves the counter at its maximum, so later calls are refused as well.
    EXPECT_EQ(res::ResourceUtils::m_nIndexCounter, 2147483647);
}

TEST_F(Pipeline, UnlocatableBundleFailsTheRequestAndMovesOn) {
    opener->instant = true;
    opener->Add("b", {"Assets/ok.txt"});
    // The bad request's own bundle is fine; only its dependency is unknown to the opener, which
    // returns null for it. That is enough to fail the whole request.
    auto& f = Facade({{"Assets/bad.txt", {"b", "missing"}}, {"Assets/ok.txt", {"b"}}});
    int bad = f.LoadResourceAsync("Assets/bad.txt", 0);
    int ok = f.LoadResourceAsync("Assets/ok.txt", 0);
    std::vector<int> got;
    f.RegisterCallBack(bad, [&](int i, res::ObjectRef) { got.push_back(i); });
    f.RegisterCallBack(ok, [&](int i, res::ObjectRef) { got.push_back(i); });
    for (int i = 0; i < 4; ++i) Tick();
    // The lines follow the failure outwards: the open, then the bundle, then the request. LogIndex
    // gives -1 for a line that is absent, so with `a` at 0 or more the two comparisons also prove
    // that the others were logged.
    int a = LogIndex("Failed to LoadBundleAsync: missing");
    int b = LogIndex("资源加载失败1 ！！missing ");
    int c = LogIndex("4Load Resource Failed!! resPath = Assets/bad.txt");
    ASSERT_GE(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(got, std::vector<int>{ok});
}

TEST_F(Pipeline, DamagedBundleIsRetriedABoundedNumberOfTimes) {
    opener->instant = true;
    opener->AddDamaged("broken");
    opener->Add("b", {"Assets/ok.txt"});
    auto& f = Facade({{"Assets/x.txt", {"broken"}}, {"Assets/ok.txt", {"b"}}});
    f.LoadResourceAsync("Assets/x.txt", 0);
    int ok = f.LoadResourceAsync("Assets/ok.txt", 0);
    bool delivered = false;
    f.RegisterCallBack(ok, [&](int, res::ObjectRef o) { delivered = static_cast<bool>(o); });
    for (int i = 0; i < 12; ++i) Tick();
    // The bytes stay damaged, so the first open and each reopen log this line: one more than the
    // number of retries. With the 3 tries named in the failure line, that makes 4.
    EXPECT_EQ(CountLogged("Error!!6!! keybroken"), bnd::BundleResourceLoader::MaxReloadTries + 1);
    EXPECT_TRUE(Logged("Failed to open bundle broken after 3 tries"));
    EXPECT_TRUE(Logged("4Load Resource Failed!! resPath = Assets/x.txt"));
    EXPECT_TRUE(delivered);
    // A damaged open must leave the in-flight count too, or the loader would go on waiting for it.
    EXPECT_EQ(Loader().InFlightCount(), 0u);
}

TEST_F(Pipeline, MissingAssetNeverCallsBackAndStartsFreshNextTime) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt"});
    auto& f = Facade({{"Assets/gone.txt", {"b"}}, {"Assets/a.txt", {"b"}}});
    int idx = f.LoadResourceAsync("Assets/gone.txt", 1);
    // A second request for the same asset while the first is queued. The failure has to end both,
    // and neither callback may run.
    int shared = f.LoadResourceAsync("Assets/gone.txt", 1);
    bool called = false;
    f.RegisterCallBack(idx, [&](int, res::ObjectRef) { called = true; });
    f.RegisterCallBack(shared, [&](int, res::ObjectRef) { called = true; });
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(called);
    EXPECT_TRUE(Logged("b 资源不存在 Assets/gone.txt ！！！"));
    // The remembered bundle data for this path is dropped on failure, so a later request looks
    // everything up again.
    EXPECT_EQ(Loader().KeyBundleData("Assets/gone.txt"), nullptr);
    EXPECT_EQ(Loader().LiveRequestCount(), 0u);
    // The bundle holds no reference any more.
    EXPECT_EQ(bnd::BundlePool::GetBundleData("b")->RefCount(), 0);
}

TEST_F(Pipeline, FailedForcedOpenClearsItsRequest) {
    opener->AddDamaged("broken");
    auto& f = Facade({{"Assets/x.txt", {"broken"}}});
    f.LoadResourceAsync("Assets/x.txt", 0);
    Tick();
    EXPECT_EQ(Loader().InFlightCount(), 1u);
    // Finishes the pending open at once. The bytes are damaged, so it ends with a null bundle,
    // which is logged and not raised.
    f.ForceAsyncEnd();
    EXPECT_TRUE(Logged("ForceAsyncEnd, but rBData.Bundle = null ,BundleName:broken"));
    auto rb = bnd::BundlePool::GetBundleData("broken");
    // A finished request left on the record would look like an open still under way and keep the
    // next load from starting a new one.
    EXPECT_EQ(rb->BundleRequest(), nullptr);
    // The next load opens the bundle again.
    opener->Add("broken", {"Assets/x.txt"});
    opener->instant = true;
    f.LoadResourceAsync("Assets/x.txt", 0);
    Tick();
    // One open for the damaged bytes and one for the good bytes that replaced them.
    EXPECT_EQ(opener->asyncCalls.size(), 2u);
}

TEST_F(Pipeline, StopAndQueueReplace) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt", "Assets/b.txt"});
    auto& f = Facade({{"Assets/a.txt", {"b"}}, {"Assets/b.txt", {"b"}}});
    int a = f.LoadResourceAsync("Assets/a.txt", 0);
    int b = f.LoadResourceAsync("Assets/b.txt", 0);
    bool aCalled = false;
    std::vector<int> got;
    f.RegisterCallBack(a, [&](int, res::ObjectRef) { aCalled = true; });
    f.RegisterCallBack(b, [&](int i, res::ObjectRef) { got.push_back(i); });
    // Stopped while still queued: the request at index 0 is dropped without its callback, and the
    // one behind it goes on.
    f.StopLoading(a);
    f.StopLoading(12345);  // not live: ignored
    // The call returns true when it finds its entry in the queue and false when it does not, as in
    // the next line. The replacement does not disturb the second request, whose result still
    // arrives under its own index.
    EXPECT_TRUE(f.LoadingQueueReplace(0, 2, 1000));
    EXPECT_FALSE(f.LoadingQueueReplace(0, 77, 78));
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_FALSE(aCalled);
    EXPECT_EQ(got, std::vector<int>{b});
}


TEST_F(Pipeline, FacadeRoutesResultsByIndex) {
    auto& f = Facade();
    auto& l = Loader();
    std::vector<std::string> calls;
    // A plain and a don't-destroy callback can share an index, but a second plain one for it is
    // ignored.
    f.RegisterCallBack(4, [&](int, res::ObjectRef o) { calls.push_back(o ? "first" : "first:null"); });
    f.RegisterCallBack(4, [&](int, res::ObjectRef) { calls.push_back("second"); });  // dropped
    f.RegisterDontDestroyCallBack(4, [&](int, res::ObjectRef) { calls.push_back("keep"); });
    // A null result is logged but still delivered, to the plain callback first and the
    // don't-destroy one after it.
    l.ResourceCallBack(4, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:null", "keep"}));
    EXPECT_TRUE(Logged("obj == null"));
    // Entries are removed once they have been called, so a repeated result for the same index
    // reaches nobody.
    l.ResourceCallBack(4, nullptr);  // both entries are gone
    EXPECT_EQ(calls.size(), 2u);
    // A single result that no longer exists reaches the array side, which has nothing for it.
    l.ResourceArrayCallBack(4, nullptr);
    EXPECT_EQ(calls.size(), 2u);
    f.RegisterArrayDontDestroyCallBack(5, [](int, res::ObjectArray) {});
    f.RegisterArrayDontDestroyCallBack(5, [](int, res::ObjectArray) {});
    EXPECT_TRUE(Logged("已经注册回调的索引不能再次注册！"));
    // A raising callback keeps its entry; the error goes to the delivery step.
    f.RegisterCallBack(6, [&](int, res::ObjectRef) { throw base::InvalidOperationException("late"); });
    EXPECT_THROW(l.ResourceCallBack(6, nullptr), base::InvalidOperationException);
    // The entry that raised still holds index 6, so this registration is ignored and the next call
    // raises again; "replaced?" is never recorded.
    f.RegisterCallBack(6, [&](int, res::ObjectRef) { calls.push_back("replaced?"); });
    EXPECT_THROW(l.ResourceCallBack(6, nullptr), base::InvalidOperationException);
    // No scene callback is registered: the event is logged once and dropped.
    l.SceneLoadedCallBack("S", res::callback::LoadSceneState::Progress, 0.5f, 0);
    EXPECT_EQ(CountLogged("no scene loaded callback"), 1);
    f.DestroyResourceArray(nullptr);
    f.DestoryGameObjectArray(nullptr);
}

TEST_F(Pipeline, ErrorInsideTheTickIsLoggedAndTheNextTickGoesOn) {
    opener->Add("b", {"Assets/a.txt"});
    auto& f = Facade({{"Assets/a.txt", {"b"}}});
    // The opener is gone: the stepping raises inside the tick.
    res::ResourceManager::m_AssetBundleLoader.reset();
    f.LoadResourceAsync("Assets/a.txt", 0);
    Tick();
    // The error from stepping fails this one request and does not leave it in the queue to raise
    // on every tick.
    EXPECT_TRUE(Logged("4Load Resource Failed!! resPath = Assets/a.txt"));
    f.LoadSceneAsync("Assets/a.txt", engine::LoadSceneMode::Single);
    res::ResourceManager::m_AssetBundleLoader = opener;
    // An error from the cleanup hook has no request to blame, so it travels up to the tick itself,
    // which logs it with its type and returns normally.
    f.MemCleanCallBack = [] { throw base::InvalidOperationException("hook broke"); };
    f.ForceMemClean();
    Tick();
    EXPECT_TRUE(Logged("ResourceManager:Tick,Error : hook broke\n  at InvalidOperationException"));
    // Cleared so that later cleanups do not raise; the remaining ticks must then deliver the same
    // asset that failed earlier.
    f.MemCleanCallBack = nullptr;
    int idx = f.LoadResourceAsync("Assets/a.txt", 0);
    bool got = false;
    f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { got = static_cast<bool>(o); });
    // The opener has been holding opens as pending. From here on they complete as soon as they are
    // started, so the four ticks are enough.
    opener->instant = true;
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_TRUE(got);
}

// The persistent routine runner and its progress line.
class Enumerator : public ResFixture {
protected:
    // Members are built before SetUp, so the player's reset of the engine log comes before the
    // fixture starts listening. Its frames drive the routines and the progress line.
    engine::Player player;
};

// The counter is written through a pointer after the routine resumes, so it must outlive the
// routine; the test runs the second step before leaving.
engine::Routine TwoSteps(int* steps) {
    ++*steps;
    co_await engine::NextFrame{};
    ++*steps;
}

TEST_F(Enumerator, PersistentRunnerRunsRoutinesAndLogsProgress) {
    using res::ResourceEnumerator;
    // Created on first use; the second call below returns the same object.
    ResourceEnumerator* e = ResourceEnumerator::Instance();
    ASSERT_TRUE(e);
    EXPECT_EQ(ResourceEnumerator::Instance(), e);
    EXPECT_EQ(e->gameObject()->name(), "ResourceContinue");
    EXPECT_EQ(engine::GameObject::Find("ResourceContinue"), e->gameObject());
    // It lives in the scene that is kept across loads, which is why the single-mode load further
    // down leaves it in place.
    EXPECT_EQ(e->gameObject()->scene(), player.scenes().dontDestroyOnLoadScene());

    int steps = 0;
    EXPECT_TRUE(e->StartEnumerator(TwoSteps(&steps)));
    EXPECT_EQ(steps, 1);  // the first step runs at once
    player.Frame(0.016);
    EXPECT_EQ(steps, 2);

    // Watched only while set, once a frame.
    player.Frame(0.016);
    EXPECT_FALSE(Logged("asyncOperation  progress "));
    auto op = std::make_shared<engine::AsyncOperation>();
    op->set_progress(0.5f);
    ResourceEnumerator::asyncOperation = op;
    // One line per frame while the operation is set, so two frames give two lines, even though the
    // progress did not change.
    player.Frame(0.016);
    player.Frame(0.016);
    EXPECT_EQ(CountLogged("asyncOperation  progress 0.5"), 2);
    // The member is static and would otherwise stay set after this test. The total stays at 2
    // after one more frame, so clearing it also ends the lines.
    ResourceEnumerator::asyncOperation = nullptr;
    player.Frame(0.016);
    EXPECT_EQ(CountLogged("asyncOperation  progress "), 2);

    // Kept across a scene load that replaces the open scenes.
    player.scenes().LoadSceneFromJson(SceneJson("Next", "NextRoot"), "Next.scene.json", engine::LoadSceneMode::Single);
    player.Frame(0.016);
    EXPECT_EQ(ResourceEnumerator::Instance(), e);
    // Once destroyed, the next use makes a new one.
    engine::DestroyImmediate(e->gameObject());
    // Instance must notice that its object was destroyed and not hand out the old pointer. The new
    // pointer is not compared with `e`, since a new object may get the same address.
    ResourceEnumerator* again = ResourceEnumerator::Instance();
    ASSERT_TRUE(again);
    EXPECT_TRUE(engine::GameObject::Find("ResourceContinue"));
}

}  // namespace
}  // namespace restest
