// Instances made by the loader, the records behind them, and the streams the
// engine's bundles keep.
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

constexpr const char* kBox = R"({"name": "Box", "children": [{"name": "Lid"}]})";

class Instances : public ResFixture {
protected:
    // Gone.prefab is configured for bundle b but not put into it, so the bundle opens and only the
    // asset is missing.
    res::ResourceManager& Start() {
        opener->instant = true;
        opener->AddEntries("b", {{"Assets/Box.prefab", engine::AssetType::Prefab, kBox},
                                 {"Assets/Note.txt", engine::AssetType::Text, "note"}});
        return Facade({{"Assets/Box.prefab", {"b"}}, {"Assets/Note.txt", {"b"}}, {"Assets/Gone.prefab", {"b"}}});
    }
    // Destroyed scene objects go away in this player's frame, so the tests run one before they
    // check that an instance is dead.
    engine::Player player;
};

TEST_F(Instances, AsyncInstanceIsMadeInTheTickOfItsLoad) {
    auto& f = Start();
    std::vector<res::ObjectRef> got;
    int idx = f.InstantiateGameObjectAsync("Assets/Box.prefab", false, 0);
    f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { got.push_back(o); });
    Tick();  // into the batch
    Tick();  // loaded, instantiated and delivered
    ASSERT_EQ(got.size(), 1u);
    auto* go = dynamic_cast<engine::GameObject*>(got[0].get());
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "Box(Clone)");
    EXPECT_FALSE(go->activeSelf());
    // The record is found through the instance, not the asset. Holding it here keeps its count
    // readable after the instance has been given back.
    auto owner = bnd::BundlePool::GetObjectBundleDataByGameObj(got[0]);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->RefCount(), 1);  // the asset's reference; the instance adds none
    EXPECT_EQ(bnd::BundlePool::GetBundleData("b")->RefCount(), 1);

    // Giving the instance back gives its reference back and destroys it.
    f.DestoryGameObject(got[0]);
    EXPECT_EQ(owner->RefCount(), 0);
    // The instance is struck off the pool's list at once, while the object itself lives until the
    // next frame.
    EXPECT_FALSE(bnd::BundlePool::FindGameObjBundleDataByGameObj(got[0]));
    player.Frame(0.016);
    EXPECT_FALSE(got[0]);
}

// Slots follow the order of the requested paths, whatever the kind of asset: the text lands in
// slot 0 and the box in slot 1.
TEST_F(Instances, ArrayInstancesFollowTheConfigurations) {
    auto& f = Start();
    res::ObjectArray got;
    int idx = f.InstantiateGameObjectAsync(std::vector<std::string>{"Assets/Note.txt", "Assets/Box.prefab"}, true, 0);
    f.RegisterArrayCallBack(idx, [&](int, res::ObjectArray a) { got = a; });
    Tick();
    Tick();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    // A copy that is no scene object goes out as it is, without an active state.
    EXPECT_EQ(TextOf((*got)[0]), "note");
    EXPECT_EQ((*got)[0]->name(), "Note(Clone)");
    auto* go = dynamic_cast<engine::GameObject*>((*got)[1].get());
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(Loader().LiveRequestCount(), 0u);
}

TEST_F(Instances, SynchronousInstanceOfATextGivesTheReferenceBack) {
    auto& f = Start();
    EXPECT_FALSE(f.InstantiateGameObject("Assets/Note.txt", true));
    // The load took a reference before the text turned out to be no scene object. It has to be
    // given back, or the bundle could not be unloaded.
    EXPECT_EQ(bnd::BundlePool::GetBundleData("b")->RefCount(), 0);
    auto go = f.InstantiateGameObject("Assets/Box.prefab", true);
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(bnd::BundlePool::GetBundleData("b")->RefCount(), 1);
    EXPECT_FALSE(f.InstantiateGameObject("Assets/Gone.prefab", true));
    EXPECT_TRUE(Logged("b 资源不存在 Assets/Gone.prefab ！！！"));
}

// Each instance holds one reference to the asset, so the count goes 2, 1, 0. The asset stays in
// the loaded cache at 1 and moves to the removed cache at 0.
TEST_F(Instances, AssetStaysCachedUntilItsLastInstanceGoes) {
    auto& f = Start();
    auto one = f.InstantiateGameObject("Assets/Box.prefab", true);
    auto two = f.InstantiateGameObject("Assets/Box.prefab", true);
    ASSERT_TRUE(one && two);
    auto rb = bnd::BundlePool::GetBundleData("b");
    res::ObjectRef asset = *rb->m_vLoadedResObjDic.find("Assets/Box.prefab");
    f.DestoryGameObject(res::ObjectRef(one.get()));
    EXPECT_TRUE(rb->m_vLoadedResObjDic.contains("Assets/Box.prefab"));
    f.DestoryGameObject(res::ObjectRef(two.get()));
    EXPECT_FALSE(rb->m_vLoadedResObjDic.contains("Assets/Box.prefab"));
    EXPECT_TRUE(rb->m_vRemoveResObjDic.contains("Assets/Box.prefab"));
    // No clean has run in between, so the load takes the same object back out of the removed
    // cache.
    EXPECT_TRUE(f.LoadResource("Assets/Box.prefab") == asset);
    // Not loaded by the loader: nothing happens.
    auto* stranger = engine::GameObject::Create("Stranger");
    f.DestoryGameObject(res::ObjectRef(stranger));
    f.DestroyResource(res::ObjectRef(stranger));
    EXPECT_TRUE(res::ObjectRef(stranger));
}

// The instance outlives the asset it was made from; giving it back must not
// touch the dead asset (the sanitizer build catches any read of it).
struct AssetGoneCase {
    // Serves both as the test's name suffix and as the text printed for the parameter.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything and get all
    // they need as arguments.
    void (*killAsset)(res::ResourceManager&, const res::ObjectRef& asset);
    friend void PrintTo(const AssetGoneCase& c, std::ostream* os) { *os << c.name; }
};
class InstanceOfGoneAsset : public Instances, public ::testing::WithParamInterface<AssetGoneCase> {};

TEST_P(InstanceOfGoneAsset, IsGivenBackSafely) {
    auto& f = Start();
    auto go = f.InstantiateGameObject("Assets/Box.prefab", true);
    ASSERT_TRUE(go);
    res::ObjectRef instance(go.get());
    // The record and its bundle are held from before the asset is killed, so their maps and counts
    // can still be checked after a Release.
    auto record = bnd::BundlePool::GetObjectBundleDataByGameObj(instance);
    ASSERT_TRUE(record);
    auto rb = record->MainBundle();
    ASSERT_TRUE(rb);
    res::ObjectRef asset = *rb->m_vLoadedResObjDic.find("Assets/Box.prefab");
    GetParam().killAsset(f, asset);
    // The case only means something if the asset is dead and the instance is not, so both are
    // required before going on.
    ASSERT_FALSE(asset);
    ASSERT_TRUE(instance);
    f.DestoryGameObject(instance);
    EXPECT_FALSE(bnd::BundlePool::FindGameObjBundleDataByGameObj(instance));
    // Both maps have to lose their entry although the asset it leads to no longer exists.
    EXPECT_TRUE(rb->m_vInstanceGoAssetMap.empty());
    EXPECT_TRUE(rb->m_vInstanceGoMap.empty());
    EXPECT_EQ(record->RefCount(), 0);
    EXPECT_FALSE(Logged("DestroyGameObject error"));
    player.Frame(0.016);
    EXPECT_FALSE(instance);
}

// The asset can die in two ways: with everything else when the facade is released, or alone while
// its bundle and record stay in use.
INSTANTIATE_TEST_SUITE_P(
    Instances, InstanceOfGoneAsset,
    ::testing::Values(
        AssetGoneCase{"FacadeRelease", [](res::ResourceManager& f, const res::ObjectRef&) { f.Release(); }},
        AssetGoneCase{"AssetDestroyed",
                      [](res::ResourceManager&, const res::ObjectRef& a) { engine::DestroyImmediate(a); }}),
    [](const ::testing::TestParamInfo<AssetGoneCase>& i) { return std::string(i.param.name); });

// The failed request names a path whose record already owns a loaded asset. Recycling that record
// with the request would leave the asset without an owner, so it must stay valid, with its main
// bundle and its count of 1.
TEST_F(Instances, RecordOwningAnAssetIsNotGivenBackByAFailedRequest) {
    auto& f = Start();
    res::ObjectRef asset = f.LoadResource("Assets/Note.txt");
    ASSERT_TRUE(asset);
    auto owner = bnd::BundlePool::GetObjectBundleDataByAsset(asset);
    ASSERT_TRUE(owner);
    // The same path listed with a bundle that cannot be found.
    int idx = Loader().LoadResourceAsync(
        std::make_shared<res::BundleResConfig>("Assets/Note.txt", std::vector<std::string>{"b", "missing"}), 0);
    ASSERT_GE(idx, 0);
    Tick();
    EXPECT_TRUE(Logged("4Load Resource Failed!! resPath = Assets/Note.txt"));
    EXPECT_TRUE(owner->isValid());
    EXPECT_EQ(owner->RefCount(), 1);
    ASSERT_TRUE(owner->MainBundle());
    EXPECT_EQ(owner->MainBundle()->BundleName(), "b");
    // Giving the asset back still balances.
    f.DestroyResource(asset);
    // One load and one give-back bring both counts to 0. A reference wrongly dropped by the failed
    // request would show up here as a count error in the log.
    EXPECT_EQ(owner->RefCount(), 0);
    EXPECT_EQ(bnd::BundlePool::GetBundleData("b")->RefCount(), 0);
    EXPECT_FALSE(Logged("引用计数出错"));
}

TEST_F(Instances, DeliveryOfThreeResultsIsNewestFirst) {
    auto& f = Start();
    // Opens the bundle and caches the note beforehand, so the three requests mix cached and
    // uncached assets and still have to come out in one order.
    ASSERT_TRUE(f.LoadResource("Assets/Note.txt"));
    std::vector<int> order;
    std::vector<int> idx;
    for (const char* p : {"Assets/Note.txt", "Assets/Box.prefab", "Assets/Note.txt"}) {
        idx.push_back(f.LoadResourceAsync(p, 1));
        f.RegisterCallBack(idx.back(), [&](int i, res::ObjectRef) { order.push_back(i); });
    }
    Tick();
    Tick();
    EXPECT_EQ(order, (std::vector<int>{idx[2], idx[1], idx[0]}));
}

// Streams the engine's bundles read from.
class CountingStream : public base::MemoryStream {
public:
    // The counter belongs to the test and has to outlive the stream, which only keeps a pointer to
    // it.
    CountingStream(std::vector<uint8_t> bytes, int* closes) : base::MemoryStream(std::move(bytes), false), closes_(closes) {}
    void Close() override {
        // Only the first close counts, so closes is the number of streams closed and not the
        // number of calls.
        if (!counted_) ++*closes_;
        counted_ = true;
        base::MemoryStream::Close();
    }

private:
    int* closes_;
    bool counted_ = false;
};

TEST_F(Instances, BundleClosesItsStreamWhenUnloaded) {
    int closes = 0;
    auto* b = engine::AssetBundle::LoadFromStream(
        std::make_unique<CountingStream>(TextBundle({"Assets/a.txt"}), &closes), "s");
    ASSERT_TRUE(b);
    // The stream must stay open as long as the bundle is loaded, because the asset is only asked
    // for afterwards.
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(TextOf(res::ObjectRef(b->LoadAsset("Assets/a.txt"))), "Assets/a.txt");
    b->Unload(true);
    EXPECT_EQ(closes, 1);
    // A damaged bundle opens as null and closes its stream at once.
    EXPECT_FALSE(engine::AssetBundle::LoadFromStream(std::make_unique<CountingStream>(std::vector<uint8_t>{1, 2}, &closes)));
    EXPECT_EQ(closes, 2);
    // The asynchronous open follows the same rule as the direct one. Bad data gives a finished
    // request with no bundle, and its stream is closed, which makes three.
    auto req = engine::AssetBundleCreateRequest::LoadFromStreamAsync(
        std::make_unique<CountingStream>(std::vector<uint8_t>{9}, &closes), "bad");
    EXPECT_FALSE(req->assetBundle());
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(closes, 3);
}

}  // namespace
}  // namespace restest
