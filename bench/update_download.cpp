// The update engine over loopback: a 64 MiB file downloaded through the
// engine (four requests at once, 64 KiB chunks, then its MD5 check) against
// one `curl` GET of the whole file, and the engine's apply of it against `cp`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bundles/utility.h"
#include "platform/base/file.h"
#include "platform/base/md5.h"
#include "platform/base/path.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "tests/platform/net/loopback_server.h"
#include "update/my_http.h"
#include "update/update_manager.h"

using namespace BundleSolutionSDK;

namespace {

constexpr size_t kBytes = 64u * 1024 * 1024;

// Three folders on disk.
class FolderFileSystem : public FileSystem {
public:
    explicit FolderFileSystem(std::string root) : root_(std::move(root)) {
        for (Location l : {Location::Initial, Location::Download, Location::Update})
            base::file::CreateDirectories(Folder(l));
    }
    std::string Folder(Location l) const {
        return root_ + (l == Location::Initial ? "/initial" : l == Location::Download ? "/download" : "/update");
    }
    std::string PathOf(Location l, const std::string& n) const { return base::SafeJoin(Folder(l), n); }
    bool Exists(Location l, const std::string& n) override { return base::file::Exists(PathOf(l, n)); }
    void Delete(Location l, const std::string& n) override { base::file::Delete(PathOf(l, n)); }
    int64_t GetLength(Location l, const std::string& n) override { return base::file::Length(PathOf(l, n)); }
    void Copy(Location l, const std::string& n, Location l2, const std::string& n2) override {
        base::file::Copy(PathOf(l, n), PathOf(l2, n2), true);
    }
    std::vector<std::string> GetFiles(Location l) override {
        std::vector<std::string> names;
        for (const std::string& p : base::file::ListFiles(Folder(l)))
            names.push_back(std::filesystem::path(p).filename().string());
        return names;
    }
    std::unique_ptr<base::Stream> Open(Location l, const std::string& n, base::FileMode mode,
                                       base::FileAccess access) override {
        return std::make_unique<base::FileStream>(PathOf(l, n), mode, access);
    }

private:
    std::string root_;
};

struct Events : EventListener {
    void OnEvent(EventId id) override { last = id; }
    EventId last = EventId::Quit;
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Fixture {
    std::string root;
    std::unique_ptr<testnet::LoopbackServer> server;
    double engineGet = 0, curlGet = 0, engineApply = 0, cpApply = 0;
    int64_t engineGetRuns = 0, curlGetRuns = 0, engineApplyRuns = 0, cpApplyRuns = 0;

    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qorv-bench-update-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        base::file::CreateDirectories(root + "/srv/res");
        std::vector<uint8_t> bytes(kBytes);
        uint32_t x = 2463534242u;
        for (auto& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<uint8_t>(x);
        }
        base::file::WriteAllBytes(root + "/srv/res/big", bytes);
        base::MemoryStream list;
        UpdateManager::WriteList(list, {BundleSolution::FileItem("big", kBytes, base::Md5Hex(bytes))});
        base::file::WriteAllBytes(root + "/srv/res/_list", list.Data());
        server = std::make_unique<testnet::LoopbackServer>(root + "/srv");
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Runs frames back to back until the engine raises `until` (or fails).
bool RunUntil(engine::Player& player, Events& events, EventId until) {
    for (long i = 0; i < 100000000; ++i) {
        player.Frame(0.016);
        if (events.last == until) return true;
        if (events.last == EventId::DownloadFailed || events.last == EventId::ApplyFailed) return false;
    }
    return false;
}

void BM_EngineDownload(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(f.root + "/device");
        engine::Player player;
        Events events;
        auto fs = std::make_shared<FolderFileSystem>(f.root + "/device");
        auto* m = UpdateManager::Create(engine::GameObject::Create("update"), fs, std::make_shared<MyHttp>(), &events);
        m->set_concurrent(4);
        state.ResumeTiming();
        const double t0 = Now();
        m->StartDownloadUpdate(f.server->base() + "/res");
        if (!RunUntil(player, events, EventId::DownloadFinished)) {
            state.SkipWithError("download failed");
            break;
        }
        f.engineGet += Now() - t0;
        ++f.engineGetRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_CurlGet(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string cmd = "curl -s -f -o '" + f.root + "/curl.bin' '" + f.server->base() + "/res/big'";
    for (auto _ : state) {
        const double t0 = Now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        f.curlGet += Now() - t0;
        ++f.curlGetRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_EngineApply(benchmark::State& state) {
    Fixture& f = fixture();
    // A finished download to apply: run one, keep its ".update" and state.
    const std::string device = f.root + "/apply-device";
    std::filesystem::remove_all(device);
    {
        engine::Player player;
        Events events;
        auto fs = std::make_shared<FolderFileSystem>(device);
        auto* m = UpdateManager::Create(engine::GameObject::Create("update"), fs, std::make_shared<MyHttp>(), &events);
        m->StartDownloadUpdate(f.server->base() + "/res");
        if (!RunUntil(player, events, EventId::DownloadFinished)) {
            state.SkipWithError("download failed");
            return;
        }
    }
    std::filesystem::copy(device + "/update", f.root + "/apply-saved", std::filesystem::copy_options::recursive);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(device);
        std::filesystem::create_directories(device + "/download");
        std::filesystem::copy(f.root + "/apply-saved", device + "/update", std::filesystem::copy_options::recursive);
        engine::Player player;
        Events events;
        auto fs = std::make_shared<FolderFileSystem>(device);
        auto* m = UpdateManager::Create(engine::GameObject::Create("update"), fs, std::make_shared<MyHttp>(), &events);
        state.ResumeTiming();
        const double t0 = Now();
        m->StartApplyUpdate();
        if (!RunUntil(player, events, EventId::ApplyFinished)) {
            state.SkipWithError("apply failed");
            break;
        }
        f.engineApply += Now() - t0;
        ++f.engineApplyRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_CpApply(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string cmd = "cp '" + f.root + "/srv/res/big' '" + f.root + "/cp.bin'";
    for (auto _ : state) {
        const double t0 = Now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        f.cpApply += Now() - t0;
        ++f.cpApplyRuns;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

BENCHMARK(BM_EngineDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineApply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpApply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = fixture();
    auto mean = [](double s, int64_t n) { return n > 0 ? s / static_cast<double>(n) : 0.0; };
    if (f.engineGetRuns > 0 && f.curlGetRuns > 0)
        std::printf("update download, 64 MiB over loopback: engine (4 at once, MD5 check included) %.1f ms, "
                    "curl %.1f ms, ratio engine/curl = %.2f\n",
                    mean(f.engineGet, f.engineGetRuns) * 1e3, mean(f.curlGet, f.curlGetRuns) * 1e3,
                    mean(f.engineGet, f.engineGetRuns) / mean(f.curlGet, f.curlGetRuns));
    if (f.engineApplyRuns > 0 && f.cpApplyRuns > 0)
        std::printf("update apply, 64 MiB: engine (size and MD5 check, 10 blocks a frame) %.1f ms, cp %.1f ms, "
                    "ratio engine/cp = %.2f\n",
                    mean(f.engineApply, f.engineApplyRuns) * 1e3, mean(f.cpApply, f.cpApplyRuns) * 1e3,
                    mean(f.engineApply, f.engineApplyRuns) / mean(f.cpApply, f.cpApplyRuns));
    return 0;
}
