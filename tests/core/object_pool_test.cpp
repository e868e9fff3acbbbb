// Pools of scene objects and of plain objects.
#include "core/object_pool_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/test_object_class.h"
#include "platform/base/errors.h"
#include "platform/engine/bundle_file.h"
#include "tests/core/managers_fixture.h"

namespace {

using AppFramework::GameObjectPool;
using AppFramework::ObjectPool;
using AppFramework::ObjectPoolManager;
using AppFramework::TestObjectClass;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The prefab is a member because the pools are handed its address and need it for as long as they
// clone from it. Its JSON holds just a name, which is enough to create objects.
class ObjectPoolTest : public ManagersTest {
protected:
    ObjectPoolTest()
        : prefab("Assets/_Resource/Prefabs/Item.prefab", engine::AssetType::Prefab, Bytes(R"({"name":"Item"})")) {
        pools = AddManager<ObjectPoolManager>(AppFramework::ManagerName::ObjectPool);
    }
    engine::Asset prefab;
    ObjectPoolManager* pools = nullptr;
};

TEST_F(ObjectPoolTest, RootIsMadeUnderTheManagerAndAgainOnceDestroyed) {
    // The manager's scale of 2 exposes how the root is attached. Keeping the world scale would
    // give a local scale of 0.5, whereas the root must have a local scale of one and sit at the
    // local origin.
    app_->transform()->set_localScale(engine::Vector3(2, 2, 2));
    engine::Transform* root = pools->PoolRootObject();
    EXPECT_EQ(root->gameObject()->name(), "ObjectPool");
    EXPECT_EQ(root->parent(), app_->transform());
    EXPECT_EQ(root->localScale(), engine::Vector3::one());
    EXPECT_EQ(root->localPosition(), engine::Vector3());
    EXPECT_EQ(pools->PoolRootObject(), root);
    // The manager remembers its root, so a destroyed one has to be noticed and replaced rather
    // than handed out again.
    engine::DestroyImmediate(root->gameObject());
    engine::Transform* again = pools->PoolRootObject();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
}

TEST_F(ObjectPoolTest, ThreeObjectsServeThreeThenNull) {
    // Three objects are created up front, inactive and parented to the pool root. The larger limit
    // of 5 does not let the pool grow, so the fourth request returns null.
    auto pool = pools->CreatePool("P", 3, 5, &prefab);
    EXPECT_EQ(pools->GetPool("P"), pool);
    ASSERT_EQ(pool->availableObjStack.size(), 3u);
    for (const auto& go : pool->availableObjStack) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), pools->PoolRootObject());
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* go = pools->Get("P");
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->activeSelf());
    }
    log_.clear();
    EXPECT_EQ(pools->Get("P"), nullptr);
    // One failed request produces two different warnings, each exactly once; the log was cleared
    // just before so that only this request counts.
    EXPECT_EQ(CountLog("No object available & cannot grow pool: P", engine::LogType::Warning), 1);
    EXPECT_EQ(
        CountLog("No object available in pool. Consider setting fixedSize to false.: P", engine::LogType::Warning), 1);
}

TEST_F(ObjectPoolTest, ObjectsDestroyedWhilePooledAreSkipped) {
    auto pool = pools->CreatePool("P", 3, 3, &prefab);
    // Destroys one pooled object directly, without telling the pool. Two of the three remain, so
    // two requests succeed with live objects and the third returns null.
    engine::DestroyImmediate(pool->availableObjStack.back().get());
    engine::GameObject* a = pool->NextAvailableObject();
    engine::GameObject* b = pool->NextAvailableObject();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->IsAlive() && b->IsAlive());
    EXPECT_EQ(pool->NextAvailableObject(), nullptr);
}

TEST_F(ObjectPoolTest, ReturnsGoOnlyToTheirOwnPool) {
    auto pool = pools->CreatePool("P", 1, 1, &prefab);
    engine::GameObject* go = pools->Get("P");
    ASSERT_NE(go, nullptr);
    engine::Transform* elsewhere = engine::GameObject::Create("Elsewhere")->transform();
    // Moved away from the pool root so that the refused return can be told from an accepted one:
    // the parent must still be "Elsewhere" afterwards.
    go->transform()->SetParent(elsewhere, false);
    log_.clear();
    pool->ReturnObjectToPool("Q", go);
    // CountLog compares whole messages, so the space at the end of this text is significant.
    EXPECT_EQ(CountLog("Trying to add object to incorrect pool P ", engine::LogType::Error), 1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), elsewhere);
    EXPECT_TRUE(pool->availableObjStack.empty());

    // Only the parent changes on return. Keeping the world position instead would rewrite the
    // local position whenever the two parents differ.
    go->transform()->set_localPosition(engine::Vector3(1, 2, 3));
    pool->ReturnObjectToPool("P", go);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), pools->PoolRootObject());
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(1, 2, 3)) << "keeps its local placement";
    // The returned object is handed out again rather than a new one being created, and Release
    // through the manager ends in the same stack.
    EXPECT_EQ(pools->Get("P"), go);
    pools->Release("P", go);
    EXPECT_EQ(pool->availableObjStack.size(), 1u);
}

TEST_F(ObjectPoolTest, UnknownPoolNames) {
    engine::GameObject* go = engine::GameObject::Create("Loose");
    // Both operations on an unknown name are logged, but at different levels: Get reports an
    // error, Release a warning. The object passed to Release is left active and untouched.
    EXPECT_EQ(pools->Get("X"), nullptr);
    pools->Release("X", go);
    EXPECT_EQ(CountLog("Invalid pool name specified: X", engine::LogType::Error), 1);
    EXPECT_EQ(CountLog("No pool available with name: X", engine::LogType::Warning), 1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(pools->GetPool("X"), nullptr);
}

TEST_F(ObjectPoolTest, PlainPoolGetReleaseAndCounts) {
    std::vector<std::string> calls;
    ObjectPool<int> pool([&](int& v) { calls.push_back("get " + std::to_string(v)); },
                         [&](int& v) { calls.push_back("release " + std::to_string(v)); });
    // An empty plain pool throws instead of creating an item or returning a default, so callers
    // must release something into it first.
    EXPECT_THROW(pool.Get(), base::InvalidOperationException);
    // countAll is set by hand here. After two releases countInactive is 2, the stack size, and
    // countActive is the difference, 5 - 2 = 3.
    pool.countAll = 5;
    pool.Release(7);
    log_.clear();
    pool.Release(7);  // already on top: logged, pushed all the same
    EXPECT_EQ(
        CountLog("Internal error. Trying to destroy object that is already released to pool.", engine::LogType::Error),
        1);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countActive(), 3);
    EXPECT_EQ(pool.Get(), 7);
    // The release callback runs for the duplicate as well, so both calls appear ahead of the get.
    EXPECT_EQ(calls, (std::vector<std::string>{"release 7", "release 7", "get 7"}));

    // Either callback may be null, in which case it is skipped.
    ObjectPool<int> bare(nullptr, nullptr);
    bare.Release(1);
    EXPECT_EQ(bare.Get(), 1);
}

TEST_F(ObjectPoolTest, PlainPoolsAreKeptByKindName) {
    using Item = std::shared_ptr<TestObjectClass>;
    // Without a pool of that kind, GetPool answers null while Get throws, so a caller unsure
    // whether the pool exists has to ask GetPool first.
    EXPECT_EQ(pools->GetPool<Item>(), nullptr);
    EXPECT_THROW(pools->Get<Item>(), base::InvalidOperationException);
    auto pool = pools->CreatePool<Item>(nullptr, nullptr);
    EXPECT_EQ(pools->GetPool<Item>(), pool);
    // Both kinds have the name "TestObjectClass", so the name alone cannot identify a pool. The
    // lookup also has to check the element type, or it would hand back a pool of the wrong kind.
    EXPECT_EQ(pools->GetPool<TestObjectClass*>(), nullptr) << "same name, other kind";
    auto item = std::make_shared<TestObjectClass>("a", 1, 2.5f);
    pools->Release<Item>(item);
    EXPECT_EQ(pools->Get<Item>(), item);
    EXPECT_EQ(item->ToString(), "name=a value1=1 = value2=2.5");
    EXPECT_EQ(AppFramework::PoolKindName<Item>(), "TestObjectClass");
}

TEST_F(ObjectPoolTest, ScriptsUseTheScenePools) {
    StartLua();
    // The manager and template reach the script as arguments of a call.
    lua_->lua->DoString(R"(
        function UsePool(mgr, prefab)
            local pool = mgr:CreatePool('S', 2, 2, prefab)
            local go = mgr:Get('S')
            mgr:Release('S', go)
            local t = AppFramework.TestObjectClass.New('n', 3, 0.5)
            return pool.poolName .. pool.poolSize .. (mgr:GetPool('none') == nil and ' none' or '') .. ' ' .. t:ToString()
        end
    )");
    // The prefab is passed as an engine::Object pointer, the base type, and CreatePool must accept
    // it from the script. The result joins pool name "S", size 2, " none" for the unknown pool, a
    // space and the item's text.
    script::Value r = lua_->lua->GetFunction("UsePool").CallResult(pools, static_cast<engine::Object*>(&prefab));
    EXPECT_EQ(r.ToString(), "S2 none name=n value1=3 = value2=0.5");
    // The script took one object and released it, so both are back in the stack, and C++ sees the
    // same pool that the script created.
    EXPECT_EQ(pools->GetPool("S")->availableObjStack.size(), 2u);
}

}  // namespace
