// The memory policy's heap half inside the whole host: the packed demo runs
// in this process as qorv-host runs it, so the policy reads the real Lua heap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app_facade.h"
#include "core/bind.h"
#include "core/game_main.h"
#include "core/game_manager.h"
#include "core/lua_manager.h"
#include "core/manager_name.h"
#include "logging/bind.h"
#include "platform/base/file.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/resources_api.h"
#include "platform/engine/scene.h"
#include "resources/bind.h"
#include "resources/plugin/cleanup_task.h"
#include "services/bind.h"
#include "update/bind.h"
#include "wordfilter/bind.h"

namespace fs = std::filesystem;
using com::qorv::plugin::res::loader::bundle::CleanupTask;

namespace {

class HostMemoryPolicyTest : public ::testing::Test {
protected:
    HostMemoryPolicyTest() {
        dir = fs::path(::testing::TempDir()) / ("qorv_memory_policy_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "persistent");
        const fs::path pkg = dir / "package";
        const std::string pack = std::string("'") + QORV_PACK_PATH + "' '" + QORV_SOURCE_DIR + "/examples/demo' '" +
                                 pkg.string() + "' > '" + (dir / "pack.log").string() + "' 2>&1";
        packed = std::system(pack.c_str()) == 0;

        engine::PlayerConfig config;
        config.application.platform = engine::RuntimePlatform::LinuxPlayer;
        config.application.dataPath = (pkg / "data").string();
        config.application.streamingAssetsPath = (pkg / "StreamingAssets").string();
        config.application.persistentDataPath = (dir / "persistent").string();
        config.application.temporaryCachePath = (dir / "cache").string();
        player = std::make_unique<engine::Player>(config);
        engine::Debug::rawMessageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType) { log.push_back(m); });
        // The host's registration, then its links, in the host's order
        // (app/bindings.cpp is part of the executable only).
        AppFramework::RegisterStartUpClasses();
        RegisterCoreBindings();
        RegisterLoggingBindings();
        RegisterResourcesBindings();
        RegisterUpdateBindings();
        RegisterServicesBindings();
        RegisterWordfilterBindings();
        InstallResourceLinks();
        InstallUpdateLinks();
        if (packed)
            player->scenes().LoadSceneFromJson(base::file::ReadAllText((pkg / "data/scenes/Launch.scene.json").string()),
                                               "Launch.scene.json");
    }
    ~HostMemoryPolicyTest() override {
        player.reset();
        CleanupTask::ResetSettingsForTests();
        AppFacade::ResetForTests();
        AppFramework::GameMain::ResetForTests();
        AppFramework::GameManager::ResetForTests();
        fs::remove_all(dir);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) player->Frame(1.0 / 60);
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& m : log) n += m.find(part) != std::string::npos;
        return n;
    }
    script::Runtime& Lua() {
        return *AppFacade::Instance()->GetManager<AppFramework::LuaManager>(AppFramework::ManagerName::Lua)->lua;
    }

    fs::path dir;
    bool packed = false;
    std::unique_ptr<engine::Player> player;
    std::vector<std::string> log;
};

TEST_F(HostMemoryPolicyTest, HeapFigureAndForcedCollectionOnceScriptsRun) {
    ASSERT_TRUE(packed) << base::file::ReadAllText((dir / "pack.log").string());
    EXPECT_EQ(engine::ScriptHeap::GetTotalMemory(), 0) << "no runtime yet";
    for (int i = 0; i < 600 && !AppFramework::GameManager::initialize; ++i) Frames(1);
    ASSERT_TRUE(AppFramework::GameManager::initialize);
    EXPECT_GT(engine::ScriptHeap::GetTotalMemory(), 0);

    // Two megabytes held by the scripts, and garbage that only a collection
    // made by the policy can take (the scripts' own collector is stopped).
    Lua().DoString(R"(
        collectgarbage('stop')
        policyBallast = string.rep('x', 2 * 1024 * 1024)
        policyCollected = 0
        local garbage = newproxy(true)
        getmetatable(garbage).__gc = function() policyCollected = policyCollected + 1 end
    )");
    EXPECT_GE(engine::ScriptHeap::GetTotalMemory(), 2 * 1024 * 1024);
    Frames(1);
    EXPECT_EQ(Lua().GetValue("policyCollected").ToDouble(), 0) << "below the limit nothing collects";

    CleanupTask::MaxMono = 1;  // megabytes: the scripts now hold more
    Frames(1);
    EXPECT_EQ(Lua().GetValue("policyCollected").ToDouble(), 1) << "a forced collection";
    EXPECT_EQ(Count("Mono Memory!"), 0);
    Frames(10);  // nine ticks count down, the tenth finds the heap still above
    EXPECT_EQ(Count("Mono Memory!"), 1);

    // The end of the run closes the runtime first: the policy reads 0 and
    // its collections touch nothing.
    player.reset();
    EXPECT_EQ(engine::ScriptHeap::GetTotalMemory(), 0);
    engine::ScriptHeap::Collect(engine::GCCollectionMode::Forced);
}

}  // namespace
