#pragma once
// Shared set-up for the resource plugin tests: a manual clock and frame
// counter, captured log lines, in-memory bundles and a fake bundle opener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logging/base_log_system.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "platform/base/text.h"
#include "platform/engine/asset_bundle_request.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/log.h"
#include "platform/engine/resources_api.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/bundle_resource_loader.h"
#include "resources/plugin/cleanup_task.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/plugin/resource_utils.h"

namespace restest {

namespace res = com::qorv::plugin::res;
namespace bnd = com::qorv::plugin::res::loader::bundle;

// Bundle bytes with text assets named as given (content = the name).
inline std::vector<uint8_t> TextBundle(const std::vector<std::string>& assets) {
    engine::BundleWriter w;
    for (const auto& a : assets) w.Add(a, engine::AssetType::Text, std::vector<uint8_t>(a.begin(), a.end()));
    return w.ToBytes();
}

// Bundle bytes with one entry per (path, type, payload).
struct BundleEntry {
    std::string path;
    engine::AssetType type;
    std::string payload;
};
inline std::vector<uint8_t> BundleOf(const std::vector<BundleEntry>& entries) {
    engine::BundleWriter w;
    for (const auto& e : entries) w.Add(e.path, e.type, std::vector<uint8_t>(e.payload.begin(), e.payload.end()));
    return w.ToBytes();
}
// A scene file with one root object.
inline std::string SceneJson(const std::string& name, const std::string& root) {
    return "{\"name\": \"" + name + "\", \"objects\": [{\"name\": \"" + root + "\"}]}";
}

// Opens bundles from memory. Opens stay pending until completed, unless
// `instant` is set; every LoadBundleAsync call is recorded.
class FakeOpener : public bnd::IAssetBundlerLoader {
public:
    std::map<std::string, std::vector<uint8_t>> bundles;
    std::vector<std::string> asyncCalls;
    std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> requests;
    bool instant = false;
    // Names whose open throws, as it does when the process runs out of file descriptors.
    std::set<std::string> throwing;
    // Frames a pending open takes when advanced by hand (progress in between).
    int frames = 1;
    int inits = 0;

    void Add(const std::string& name, const std::vector<std::string>& assets) { bundles[name] = TextBundle(assets); }
    // The bundle opens as damaged (null).
    void AddDamaged(const std::string& name) { bundles[name] = {1, 2, 3}; }
    void AddEntries(const std::string& name, const std::vector<BundleEntry>& entries) { bundles[name] = BundleOf(entries); }
    // The last open started for a bundle, or null.
    std::shared_ptr<engine::AssetBundleCreateRequest> RequestOf(const std::string& name) const {
        for (size_t i = asyncCalls.size(); i-- > 0;)
            if (asyncCalls[i] == name) return requestsByCall[i];
        return nullptr;
    }
    std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> requestsByCall;

    void Init() override { ++inits; }
    engine::AssetBundle* LoadBundle(const std::string& name) override {
        auto it = bundles.find(name);
        if (it == bundles.end()) return nullptr;
        return engine::AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(it->second, false), name);
    }
    std::shared_ptr<engine::AssetBundleCreateRequest> LoadBundleAsync(const std::string& name) override {
        asyncCalls.push_back(name);
        if (throwing.count(name)) {
            requestsByCall.push_back(nullptr);
            throw base::IOException("Too many open files: " + name);
        }
        auto it = bundles.find(name);
        if (it == bundles.end()) {
            requestsByCall.push_back(nullptr);
            return nullptr;
        }
        auto bytes = it->second;
        auto req = std::make_shared<engine::AssetBundleCreateRequest>(
            [bytes, name] {
                return engine::AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(bytes, false), name);
            },
            frames);
        if (instant) req->ForceComplete();
        requests.push_back(req);
        requestsByCall.push_back(req);
        return req;
    }
    void CompleteAll() {
        for (auto& r : requests)
            if (!r->isDone()) r->ForceComplete();
    }
};

class ResFixture : public ::testing::Test {
protected:
    void SetUp() override {
        res::ResourceManager::ResetForTests();
        bnd::CleanupTask::ResetSettingsForTests();
        engine::AssetBundle::ResetForTests();
        engine::Resources::ResetForTests();
        engine::ScriptHeap::ResetForTests();
        engine::Profiler::SetTotalReservedMemoryForTests(0);
        engine::AssetBundleCreateRequest::DefaultFrames() = 1;
        // Parameterized names hold '/': one flat folder, so TearDown removes it all.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() / ("qorv_res_" + std::to_string(::getpid()) + "_" + test);
        std::filesystem::create_directories(dir_ / "p");
        com::Log::plugin::LogEnvironment env;
        env.localNow = [this] {
            com::Log::plugin::LocalDateTime t;
            t.year = 2024;
            // A tenth of a millisecond per line, so no two lines are equal.
            ++logTick_;
            t.ticks = static_cast<int>((logTick_ * 1000) % 10000000);
            t.second = static_cast<int>((logTick_ / 10000) % 60);
            t.minute = static_cast<int>((logTick_ / 600000) % 60);
            return t;
        };
        env.persistentDataPath = (dir_ / "p").string();
        env.launchFileTime = 1;
        com::Log::plugin::BaseLogSystem::ResetForTests(env);
        engine::Debug::ResetForTests();
        Listen();
        res::ResTime::SetRealtimeSourceForTests([this] { return now; });
        res::ResTime::SetFrameSourceForTests([this] { return frame; });
        res::ResTime::SetBudgetSourceForTests([this] { return budgetNow; });
        opener = std::make_shared<FakeOpener>();
    }
    void TearDown() override {
        engine::Debug::rawMessageReceived().Remove(logSub_);
        res::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        engine::Profiler::SetTotalReservedMemoryForTests(std::nullopt);
        com::Log::plugin::BaseLogSystem::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Captures the engine log; again after a player was made (it resets the log).
    void Listen() {
        engine::Debug::rawMessageReceived().Remove(logSub_);
        logSub_ = engine::Debug::rawMessageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    // Installs the opener and a catalogue (asset -> bundle list), then Init.
    res::ResourceManager& Facade(std::map<std::string, std::vector<std::string>> catalogue = {}) {
        catalogue_ = std::move(catalogue);
        res::ResourceManager::m_AssetBundleLoader = opener;
        auto& f = res::ResourceManager::Singleton();
        f.IdToPath = [](int) { return std::optional<std::string>(); };
        f.IdToPathArray = [](const std::vector<int>&) { return std::optional<std::vector<std::string>>(); };
        f.GetResConfig = [this](const std::string& path) -> res::IResConfigPtr {
            auto it = catalogue_.find(path);
            if (it == catalogue_.end()) return nullptr;
            return std::make_shared<res::BundleResConfig>(path, it->second);
        };
        f.GetResConfigArray = [&f](const std::vector<std::string>& paths) {
            std::vector<res::IResConfigPtr> out;
            for (const auto& p : paths) out.push_back(f.GetResConfig(p));
            return std::optional<std::vector<res::IResConfigPtr>>(out);
        };
        f.Init(true);
        return f;
    }
    bnd::BundleResourceLoader& Loader() {
        return *static_cast<bnd::BundleResourceLoader*>(res::ResourceManager::Singleton().Loader());
    }
    // One rendered frame: the facade ticks once.
    void Tick(uint32_t ms = 16) {
        ++frame;
        res::ResourceManager::Singleton().Tick(ms);
    }
    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    int CountLogged(const std::string& part) const {
        return static_cast<int>(
            std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    // Index of the first line holding `part`, or -1.
    int LogIndex(const std::string& part) const {
        for (size_t i = 0; i < logs.size(); ++i)
            if (logs[i].find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    static std::string TextOf(const res::ObjectRef& o) {
        auto* t = dynamic_cast<engine::TextAsset*>(o.get());
        return t ? t->text() : std::string("<none>");
    }

    // This case's scratch folder, removed at tear-down.
    const std::filesystem::path& scratch() const { return dir_; }

    std::shared_ptr<FakeOpener> opener;
    std::vector<std::string> logs;
    float now = 0.5f;  // the player's real time: stands still within a tick
    double budgetNow = 100.0;  // the monotonic clock of the work budgets
    int frame = 0;

private:
    std::filesystem::path dir_;
    std::map<std::string, std::vector<std::string>> catalogue_;
    int logSub_ = 0;
    int64_t logTick_ = 0;
};

}  // namespace restest
