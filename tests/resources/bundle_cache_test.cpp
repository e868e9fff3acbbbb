// Reference counts of the bundle cache and the memory cleanup task.
#include "platform/engine/player.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

using Cache = ResFixture;

// Both requests resolve to one cached object and so to one owner record. Each load still adds one
// to that record and to both listed bundles, so two loads leave 2 in all three counts.
TEST_F(Cache, TwoLoadsShareOneOwnerAndCountBundlesTwice) {
    opener->instant = true;
    opener->Add("own", {"Assets/a.txt"});
    opener->Add("dep", {});
    auto& f = Facade({{"Assets/a.txt", {"own", "dep"}}});
    std::vector<res::ObjectRef> got;
    for (int i = 0; i < 2; ++i) {
        int idx = f.LoadResourceAsync("Assets/a.txt", 0);
        // The callback can be registered after the call because the result is handed out by a
        // later tick, not inside LoadResourceAsync.
        f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { got.push_back(o); });
    }
    for (int i = 0; i < 5; ++i) Tick();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] == got[1]);
    auto owner = bnd::BundlePool::GetObjectBundleDataByAsset(got[0]);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->RefCount(), 2);
    EXPECT_EQ(bnd::BundlePool::GetBundleData("own")->RefCount(), 2);
    EXPECT_EQ(bnd::BundlePool::GetBundleData("dep")->RefCount(), 2);
}

// B is listed by both assets, so its count goes 2, 1, 0 as a and c are given back. The first clean
// may drop A, whose count is 0, but has to leave B at 1.
TEST_F(Cache, SharedBundleUnloadsOnlyAfterBothReleasedAndForcedClean) {
    opener->instant = true;
    opener->Add("A", {"Assets/a.txt"});
    opener->Add("C", {"Assets/c.txt"});
    opener->Add("B", {});
    auto& f = Facade({{"Assets/a.txt", {"A", "B"}}, {"Assets/c.txt", {"C", "B"}}});
    res::ObjectRef a = f.LoadResource("Assets/a.txt");
    res::ObjectRef c = f.LoadResource("Assets/c.txt");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(bnd::BundlePool::GetBundleData("B")->RefCount(), 2);
    f.DestroyResource(a);
    // The loader's own call cleans before it returns, so the pool can be checked right away. The
    // facade's call further down only schedules the work.
    Loader().ForceMemClean();
    EXPECT_TRUE(bnd::BundlePool::ContainBundleData("B"));
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("A"));
    EXPECT_TRUE(Logged("1卸载资源Bundle:A"));
    f.DestroyResource(c);
    f.ForceMemClean();  // on the next tick
    // B already has no reference here. That it is still in the pool proves the facade's call did
    // nothing yet.
    EXPECT_TRUE(bnd::BundlePool::ContainBundleData("B"));
    Tick();
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("B"));
    EXPECT_TRUE(Logged("1卸载资源Bundle:B"));
    EXPECT_FALSE(a);  // unloaded with its bundle
}

// A clean visits only the records with work (unreferenced, or holding given
// back assets), in the order they entered the pool, and a record that gains
// work later is cleaned by a later clean.
TEST_F(Cache, CleanFindsEveryRecordWithWorkInPoolOrder) {
    opener->instant = true;
    // The names are chosen so that pool order differs from alphabetical order: B is loaded before
    // A. A clean that walked the records by name would log A first and fail the position check.
    for (const char* n : {"B", "A", "C"}) opener->Add(n, {std::string("Assets/") + n + ".txt"});
    auto& f = Facade({{"Assets/A.txt", {"A"}}, {"Assets/B.txt", {"B"}}, {"Assets/C.txt", {"C"}}});
    res::ObjectRef b1 = f.LoadResource("Assets/B.txt");  // B enters the pool first
    // The second load raises B to 2, so giving b1 back leaves 1. B then has work for the clean and
    // must still survive it.
    res::ObjectRef b2 = f.LoadResource("Assets/B.txt");
    res::ObjectRef a = f.LoadResource("Assets/A.txt");
    res::ObjectRef c = f.LoadResource("Assets/C.txt");
    ASSERT_TRUE(a && b1 && c);
    f.DestroyResource(a);   // A: no reference left
    f.DestroyResource(b1);  // B: still referenced, one asset given back
    // Only lines written by the coming clean may count, since their positions are compared.
    logs.clear();
    Loader().ForceMemClean();
    const int bLine = LogIndex("卸载资源:BundleName:B ,asset path:Assets/B.txt ");
    const int aLine = LogIndex("1卸载资源Bundle:A");
    // Both lines must be present before they are compared. A negative position for B would satisfy
    // the less-than check without any line having been logged.
    ASSERT_GE(bLine, 0);
    ASSERT_GE(aLine, 0);
    EXPECT_LT(bLine, aLine);
    EXPECT_FALSE(Logged("Bundle:C"));
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("A"));
    EXPECT_TRUE(bnd::BundlePool::ContainBundleData("B"));
    EXPECT_TRUE(bnd::BundlePool::ContainBundleData("C"));

    logs.clear();
    // B is still in the pool with a count of 1, but its given back asset was dealt with by the
    // clean before. Any unload line here would mean that finished work was kept on the list.
    Loader().ForceMemClean();  // nothing left to do
    EXPECT_FALSE(Logged("卸载资源"));

    // C was passed over by two cleans and gains its work only now, so it has to be picked up at
    // the moment its count drops.
    f.DestroyResource(c);
    Loader().ForceMemClean();
    EXPECT_TRUE(Logged("1卸载资源Bundle:C"));
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("C"));
    EXPECT_TRUE(bnd::BundlePool::ContainBundleData("B"));

    // A record whose count is set to zero by hand is found as well.
    bnd::BundlePool::GetBundleData("B")->SetRefCount(0);
    Loader().ForceMemClean();
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("B"));
}

TEST_F(Cache, FreeRequestRecordsAreBoundedAfterABurst) {
    // The pool is static and may hold records from earlier tests, which would upset the sizes
    // below.
    bnd::ResourceData::ClearPool();
    std::vector<bnd::ResourceDataPtr> burst;
    // All records are taken before the first goes back, so none is reused and the burst really
    // holds three times MaxPooled. Recycling them keeps MaxPooled and drops the other two thirds.
    for (size_t i = 0; i < 3 * bnd::ResourceData::MaxPooled; ++i) burst.push_back(bnd::ResourceData::InstantiateResourceData());
    for (auto& r : burst) bnd::ResourceData::RecycleResourceData(r);
    burst.clear();
    EXPECT_EQ(bnd::ResourceData::m_RecycleResourceDataQueue.size(), bnd::ResourceData::MaxPooled);
    auto reused = bnd::ResourceData::InstantiateResourceData();  // from the pool, clean
    EXPECT_TRUE(reused->isValid());
    EXPECT_EQ(reused->index, -1);
    EXPECT_FALSE(reused->config);
    EXPECT_EQ(bnd::ResourceData::m_RecycleResourceDataQueue.size(), bnd::ResourceData::MaxPooled - 1);
}

// The two counts behave differently at the bottom. A BundleData at 0 stays at 0 and logs its count
// and name, while an ObjectBundleData goes on to -1 and logs as well.
TEST_F(Cache, BundleCountNeverGoesBelowZero) {
    bnd::BundleData b;
    b.SetBundleName("X");
    b.DecrRef();
    EXPECT_EQ(b.RefCount(), 0);
    EXPECT_TRUE(Logged("引用计数出错！！！0 X "));
    bnd::ObjectBundleData rec;
    auto main = std::make_shared<bnd::BundleData>();
    rec.SetMainBundle(main);
    rec.DecrRef();
    EXPECT_EQ(rec.RefCount(), -1);
    EXPECT_TRUE(Logged("资源引用计数小于0 ??"));
}

// Adding under a taken name leaves the first record in place, and removing an unknown name only
// logs. Getting an unknown name throws, so a caller that is not sure has to ask ContainBundleData
// first.
TEST_F(Cache, PoolKeepsFirstRecordAndReportsMissingNames) {
    auto first = std::make_shared<bnd::BundleData>();
    bnd::BundlePool::AddBundleData("n", first);
    bnd::BundlePool::AddBundleData("n", std::make_shared<bnd::BundleData>());
    EXPECT_EQ(bnd::BundlePool::GetBundleData("n"), first);
    bnd::BundlePool::RemoveBundleData("absent");
    EXPECT_TRUE(Logged("Cann't find bundle from pool ,bundleName absent"));
    EXPECT_THROW(bnd::BundlePool::GetBundleData("absent"), base::KeyNotFoundException);
}

TEST_F(Cache, ReloadClearsTheAssetCaches) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt"});
    auto& f = Facade({{"Assets/a.txt", {"b"}}});
    res::ObjectRef a = f.LoadResource("Assets/a.txt");
    auto rb = bnd::BundlePool::GetBundleData("b");
    ASSERT_EQ(rb->m_vLoadedResObjDic.size(), 1u);
    // The reload destroys the cached objects as well as emptying the map, so references held by
    // callers turn false too.
    rb->ReloadAsync();
    EXPECT_FALSE(a);
    EXPECT_TRUE(rb->m_vLoadedResObjDic.empty());
    // The record is driven by hand here, without a loader tick, so the bundle of the new request
    // has to be set before anything can be loaded from it.
    rb->SetBundle(rb->BundleRequest()->assetBundle());
    res::ObjectRef again = rb->Load("Assets/a.txt", std::nullopt);
    EXPECT_TRUE(again);
}

// A cached asset that a script destroyed while its bundle stays open is a
// cache miss: the next load of its path loads it anew and calls back.
TEST_F(Cache, DestroyedCachedAssetLoadsAgain) {
    engine::Player player;  // destroying needs one
    Listen();
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt", "Assets/c.txt"});
    // Both paths live in one bundle and no clean is forced, so the second case runs against the
    // bundle the first one opened.
    auto& f = Facade({{"Assets/a.txt", {"b"}}, {"Assets/c.txt", {"b"}}});
    auto loadAsync = [&](const std::string& path) {
        res::ObjectRef got;
        int calls = 0;
        int idx = f.LoadResourceAsync(path, 0);
        f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { ++calls, got = o; });
        for (int i = 0; i < 4; ++i) Tick();
        // Exactly one call is wanted: 0 would mean that the dead cache entry swallowed the
        // request, 2 that it was answered twice.
        EXPECT_EQ(calls, 1);
        return got;
    };
    struct Case {
        const char* path;
        bool givenBackFirst;  // in the removed cache rather than the loaded one
    };
    for (const Case& c : {Case{"Assets/a.txt", false}, Case{"Assets/c.txt", true}}) {
        SCOPED_TRACE(c.path);
        res::ObjectRef first = loadAsync(c.path);
        ASSERT_TRUE(first);
        // Giving back the only reference moves the object to the removed cache, so the destruction
        // that follows leaves the dead entry there. Without this step it stays in the loaded
        // cache.
        if (c.givenBackFirst) f.DestroyResource(first);
        engine::DestroyImmediate(first.get());
        ASSERT_FALSE(first);
        res::ObjectRef again = loadAsync(c.path);
        ASSERT_TRUE(again);
        EXPECT_EQ(TextOf(again), c.path);
        // The synchronous load finds the fresh object cached.
        EXPECT_TRUE(f.LoadResource(c.path) == again);
    }
}

// The type only matters while the path is not cached. Asking for a Texture first finds nothing and
// caches nothing; once the Text is cached, the same question returns it, because the cache is
// looked up by path.
TEST_F(Cache, TypedLoadKeepsTheFirstObject) {
    opener->instant = true;
    opener->Add("b", {"Assets/a.txt"});
    Facade();
    // This record is built by hand and not added to the pool, so Load is tested without the loader
    // or its counting.
    auto rb = std::make_shared<bnd::BundleData>();
    rb->SetBundleName("b");
    rb->SetBundle(opener->LoadBundle("b"));
    EXPECT_FALSE(rb->Load("Assets/a.txt", engine::AssetType::Texture));
    res::ObjectRef t = rb->Load("Assets/a.txt", engine::AssetType::Text);
    EXPECT_TRUE(t);
    EXPECT_TRUE(rb->Load("Assets/a.txt", engine::AssetType::Texture) == t);
}

using Cleanup = ResFixture;

TEST_F(Cleanup, DueCleanRunsCallbackThenForceEndThenClear) {
    auto& f = Facade();
    std::vector<std::string> order;
    // The checks inside the callback prove the order: at that moment the pending loads have not
    // been ended and no unused assets have been unloaded. Both have happened once the tick is
    // over.
    f.MemCleanCallBack = [&] {
        order.push_back("callback");
        EXPECT_FALSE(Logged("ForceAsyncEnd,m_vBundleAsyncDataDic.Count = 0"));
        EXPECT_EQ(engine::Resources::unloadUnusedAssetsCount(), 0);
    };
    f.ForceMemClean();
    EXPECT_TRUE(order.empty());
    Tick();
    EXPECT_EQ(order, std::vector<std::string>{"callback"});
    EXPECT_TRUE(Logged("ForceAsyncEnd,m_vBundleAsyncDataDic.Count = 0"));
    EXPECT_EQ(engine::Resources::unloadUnusedAssetsCount(), 1);
}

// The set 250 MB is checked against time. Nothing is due up to 299.9; at 300.2 a clean is
// scheduled and the time is stored as the whole number 300. At 600.0 exactly 300 seconds have
// passed, which is not enough, while 601.5 schedules again.
TEST_F(Cleanup, MemoryAboveLimitSchedulesAfterThreeHundredSeconds) {
    bnd::CleanupTask task;
    engine::Profiler::SetTotalReservedMemoryForTests(int64_t(250) << 20);
    for (float t : {20.0f, 150.0f, 299.9f}) {
        now = t;
        task.TickCleanup(16);
        EXPECT_FALSE(task.forceMemClean) << t;
    }
    EXPECT_EQ(task.TotalReservedMemory, 250);
    now = 300.2f;
    EXPECT_TRUE(task.TickCleanup(16));
    EXPECT_TRUE(task.forceMemClean);
    EXPECT_EQ(task.TotalReservedMemoryTime, 300);
    // Scheduling and cleaning take separate calls: one sets the flag, the next carries the clean
    // out, clears the flag and unloads unused assets once.
    now = 300.3f;
    EXPECT_TRUE(task.TickCleanup(16));  // carried out
    EXPECT_FALSE(task.forceMemClean);
    EXPECT_EQ(engine::Resources::unloadUnusedAssetsCount(), 1);
    now = 600.0f;
    task.TickCleanup(16);
    EXPECT_FALSE(task.forceMemClean);
    now = 601.5f;
    task.TickCleanup(16);
    EXPECT_TRUE(task.forceMemClean);
}

// A heap of 1100 MB is above the default limit of 1024, so the first call forces a collection. The
// calls after it wait instead of collecting again, and the tenth of them logs the memory line.
TEST_F(Cleanup, HeapPolicyCollectsAndWaits) {
    bnd::CleanupTask task;
    int64_t heap = int64_t(1100) << 20;
    std::vector<engine::GCCollectionMode> collects;
    // The size is read through a reference to heap, so assigning to the variable later changes
    // what the task sees.
    engine::ScriptHeap::Install([&] { return heap; }, [&](engine::GCCollectionMode m) { collects.push_back(m); });
    engine::Debug::set_enabled(false);
    now = 5;
    EXPECT_TRUE(task.TickCleanup(0));
    ASSERT_EQ(collects.size(), 1u);
    EXPECT_EQ(collects[0], engine::GCCollectionMode::Forced);
    for (int i = 0; i < 9; ++i) task.TickCleanup(0);
    EXPECT_FALSE(Logged("Mono Memory!"));
    task.TickCleanup(0);
    EXPECT_TRUE(Logged("Mono Memory!"));
    EXPECT_EQ(collects.size(), 1u);
    heap = 10;
    // With the heap down to 10 bytes the task still collects, but in Optimized mode, and the call
    // returns false.
    now = 61;
    EXPECT_FALSE(task.TickCleanup(0));
    ASSERT_EQ(collects.size(), 2u);
    EXPECT_EQ(collects[1], engine::GCCollectionMode::Optimized);
    // The switch is static, so it is turned back on for the tests that follow.
    engine::Debug::set_enabled(true);
}

TEST_F(Cleanup, ConfigStartsWithFiveSecondInterval) {
    qorv::ResouceManager::ResouceManagerConfig::ResetForTests();
    // This has to be read before MaxMono. The first access to the configuration changes the
    // interval from 300 to 5, so swapping these lines would break the check.
    EXPECT_EQ(bnd::CleanupTask::MemoryTimeInterval, 300);
    EXPECT_EQ(qorv::ResouceManager::ResouceManagerConfig::MaxMono(), 1024.0f);
    EXPECT_EQ(bnd::CleanupTask::MemoryTimeInterval, 5);
}

}  // namespace
}  // namespace restest
