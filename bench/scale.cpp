// The resource road on generated games of 1x, 4x and 16x the size of a large
// one (1x: 2,011 bundles, 50,253 assets, dependency chains of depth 20, plus
// one chain of depth 5 and one of depth 80). Each game is written to a
// scratch folder as a real package (bundle files and "_build") and read
// through the real bridge, catalogue and plugin. For each size: catalogue
// parse (and its ratio to a plain line split of the same text, the
// reference), start-up to the first load answered, cost per load of 2,000
// random loads, a cached load at depths 5 and 80, RSS and the memory kept
// per opened bundle beyond its loaded assets (heap bytes in use, not RSS:
// how much of it shows in RSS depends on whether freed pages happen to be
// reused; a loaded asset's own share measured by loads that open nothing),
// and the open descriptors. The growth from 1x to 16x is
// printed at the end. Beside them: the bundles opened per random load and
// the cost of one open (locate, open and read the entry table through the
// bridge, as a queued load does), since random loads over a bigger game
// reuse fewer open bundles. What is left of a load without opens is
// measured too, by 2,000 more random loads of other assets of the bundles
// the first 2,000 opened, beside the bundles a load lists (its own and its
// closure) and how many distinct bundles the loads' dependencies are: a
// bigger game spreads the same number of lookups over more records,
// catalogue entries and pool entries, fewer of which are still in the
// processor's caches.
//
// All three sizes take about 20 s and at most about 200 MB of scratch disk (the 16x
// game is written, read and removed in turn); --benchmark_filter=BM_Game/1/
// runs the 1x game alone in about a second.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bundles/build_database.h"
#include "platform/base/file.h"
#include "platform/base/text_reader.h"
#include "platform/engine/asset_bundle_request.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/player.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/sdk/asset_bundler_loader.h"
#include "resources/sdk/file_manager.h"
#include "tests/fixtures/memory_file_system.h"

namespace {

namespace res = com::qorv::plugin::res;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBaseBundles = 2011;
constexpr int kBaseAssets = 50253;
constexpr int kChainDepth = 20;
constexpr int kRandomLoads = 2000;
constexpr int kCachedLoads = 200;
constexpr int kTimedOpens = 200;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// ---- the generated game -----------------------------------------------------

struct Game {
    int scale = 1;
    int bundles = 0;
    int assets = 0;
    fs::path root;
    std::string build;  // the "_build" text
    std::vector<std::vector<std::string>> assetsOf;  // per bundle
    std::string depth5Asset, depth80Asset;
};

std::string BundleName(int b) {
    std::string name = "b";  // appended, for the same gcc 12 warning as below
    name += std::to_string(b / 100);
    name += "/bundle_";
    name += std::to_string(b);
    name += ".ab";
    return name;
}
std::string AssetPath(int b, int a) {
    return "Assets/_Resource/Group" + std::to_string(b % 97) + "/Item_" + std::to_string(b) + "_" + std::to_string(a) +
           ".prefab";
}

// Bundles 0..5 form a chain of depth 5 and 6..86 one of depth 80. Then come
// shared libraries, 5 chains of 20 bundles per 1x, each bundle depending on
// the next of its chain; every other bundle depends on the head of one
// library chain, so its closure is 20 deep.
constexpr int kFirstLibrary = 87;
int LibraryChains(int scale) { return 5 * scale; }
int NextInChain(int b, int scale) {
    if (b < 5) return b + 1;
    if (b == 5) return -1;
    if (b < 86) return b + 1;
    if (b == 86) return -1;
    const int libraries = LibraryChains(scale) * kChainDepth;
    if (b < kFirstLibrary + libraries) {
        int pos = (b - kFirstLibrary) % kChainDepth;
        return pos == kChainDepth - 1 ? -1 : b + 1;
    }
    return kFirstLibrary + (b % LibraryChains(scale)) * kChainDepth;
}

Game Generate(int scale) {
    Game g;
    g.scale = scale;
    g.bundles = kBaseBundles * scale;
    g.assets = kBaseAssets * scale;
    g.root = fs::temp_directory_path() / ("qorv_bench_scale_" + std::to_string(getpid()) + "_" + std::to_string(scale));
    fs::remove_all(g.root);
    fs::create_directories(g.root / "streaming" / "bundles");
    fs::create_directories(g.root / "persist");
    g.assetsOf.resize(static_cast<size_t>(g.bundles));
    for (int a = 0; a < g.assets; ++a) {
        int b = a % g.bundles;
        g.assetsOf[static_cast<size_t>(b)].push_back(AssetPath(b, a / g.bundles));
    }
    std::string& t = g.build;
    t.reserve(static_cast<size_t>(g.assets) * 60);
    for (int b = 0; b < g.bundles; ++b) {
        t += BundleName(b);
        int next = NextInChain(b, scale);
        // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on ":" + string at -O3.
        if (next >= 0) {
            t += ':';
            t += BundleName(next);
        }
        t += "\r\n";
        engine::BundleWriter w;
        for (const auto& p : g.assetsOf[static_cast<size_t>(b)]) {
            t += " " + p + "\r\n";
            std::string body = "{\"name\": \"" + p + "\"}";
            w.Add(p, engine::AssetType::Text, std::vector<uint8_t>(body.begin(), body.end()));
        }
        t += "\r\n";
        fs::path file = g.root / "streaming" / "bundles" / BundleName(b);
        fs::create_directories(file.parent_path());
        auto bytes = w.ToBytes();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(g.root / "streaming" / "bundles" / "_build", std::ios::binary) << t;
    g.depth5Asset = g.assetsOf[0].front();
    g.depth80Asset = g.assetsOf[6].front();
    return g;
}

// ---- process meters ---------------------------------------------------------

double RssMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back. Unlike RSS, this does
// not depend on whether the loads happened to reuse pages freed before them.
double HeapInUseKiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
}

int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
        --n;  // the listing's own
    }
    return n;
}

// ---- the road: player, bridge, plugin ---------------------------------------

struct Road {
    std::unique_ptr<engine::Player> player;
    std::shared_ptr<qorv::vkt::sdk::AssetBundlerLoader> bridge;
    int frame = 0;
    int answered = 0;
    int nulls = 0;

    explicit Road(const Game& g) {
        res::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        engine::PlayerConfig config;
        config.application.platform = engine::RuntimePlatform::LinuxPlayer;
        config.application.streamingAssetsPath = (g.root / "streaming").string();
        config.application.persistentDataPath = (g.root / "persist").string();
        player = std::make_unique<engine::Player>(config);
        res::ResTime::SetFrameSourceForTests([this] { return frame; });
        bridge = std::make_shared<qorv::vkt::sdk::AssetBundlerLoader>();
        bridge->mFileManager = std::make_shared<qorv::vkt::sdk::FileManager>();
        res::ResourceManager::m_AssetBundleLoader = bridge;
        auto& plugin = res::ResourceManager::Singleton();
        // As the script-facing manager builds them: own bundle, then every dependency.
        plugin.GetResConfig = [b = bridge.get()](const std::string& p) -> res::IResConfigPtr {
            auto name = b->GetBundleName(p);
            if (!name) return nullptr;
            return std::make_shared<res::BundleResConfig>(p, b->GetBundleNameArray(*name));
        };
        plugin.Init(true);
    }
    ~Road() {
        res::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        player.reset();
        res::ResTime::ResetForTests();
    }
    void Admit(const std::string& path) {
        auto& plugin = res::ResourceManager::Singleton();
        int idx = plugin.LoadResourceAsync(path, 0);
        if (idx < 0) {
            ++answered, ++nulls;
            return;
        }
        plugin.RegisterCallBack(idx, [this](int, res::ObjectRef o) {
            ++answered;
            if (!o) ++nulls;
        });
    }
    void Tick() {
        ++frame;
        player->Frame(0.016);
        res::ResourceManager::Singleton().Tick(16);
    }
    // Ticks until `target` answers have come (bounded, so a lost answer shows).
    void Drain(int target) {
        for (int guard = 0; answered < target && guard < 1000000; ++guard) Tick();
    }
};

// ---- measurements -----------------------------------------------------------

struct Figures {
    double parseMs = 0, splitMs = 0, startupMs = 0, perLoadUs = 0, cached5Us = 0, cached80Us = 0;
    double rssMiB = 0, keptPerBundleKiB = 0;
    int descriptors = 0, bundlesOpen = 0, nulls = 0;
    double opensPerLoad = 0, perOpenUs = 0, keptPerOpenKiB = 0;
    double listedPerLoad = 0;
    int distinctDependencies = 0;
    double withoutOpensUs = 0;  // a load whose bundles are all open
    double keptPerAssetKiB = 0;  // heap such a load keeps: the asset, its payload, its records
    int opensWithout = 0;        // opens during those loads: 0 unless a bundle was cleaned meanwhile
};
std::map<int, Figures> g_figures;

double TimeParse(const Game& g, int reps) {
    fixtures::MemoryFileSystem mfs;
    mfs.Put(BundleSolutionSDK::Location::Initial, "_build", g.build);
    double best = 1e30;
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        {
            BundleSolutionSDK::BuildDatabase db(mfs);
            benchmark::DoNotOptimize(db.GetBundleName("x"));
        }  // freeing is part of the cost
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best * 1e3;
}

double TimeSplit(const Game& g, int reps) {
    double best = 1e30;
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        base::TextReader r(g.build);
        std::string line;
        size_t n = 0;
        while (r.ReadLine(line)) n += line.size();
        benchmark::DoNotOptimize(n);
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best * 1e3;
}

// Bundles no load has opened yet, opened one by one through the bridge and
// unloaded again, with the road's catalogue and descriptors as they are.
double TimeOpens(Road& road, const Game& g, double& keptKiB) {
    std::unordered_set<std::string> open;
    for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles()) open.insert(b->name());
    std::vector<std::string> names;
    for (int b = g.bundles - 1; b >= 0 && static_cast<int>(names.size()) < kTimedOpens; --b)
        if (!open.count(BundleName(b))) names.push_back(BundleName(b));
    if (names.empty()) return 0;
    // The best of a few rounds: a round is short, and the machine may be busy.
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        std::vector<engine::AssetBundle*> opened;
        opened.reserve(names.size());
        const double heapBefore = HeapInUseKiB();
        auto t0 = Clock::now();
        for (const auto& n : names) {
            auto request = road.bridge->LoadBundleAsync(n);
            opened.push_back(request ? request->assetBundle() : nullptr);
        }
        best = std::min(best, Seconds(t0, Clock::now()));
        if (round == 0) keptKiB = (HeapInUseKiB() - heapBefore) / static_cast<double>(names.size());
        for (engine::AssetBundle* b : opened)
            if (b) b->Unload(true);
    }
    return best * 1e6 / static_cast<double>(names.size());
}

double TimeCached(Road& road, const std::string& path) {
    road.Admit(path);  // opens the chain, loads the asset
    road.Drain(road.answered + 1);
    auto t0 = Clock::now();
    for (int i = 0; i < kCachedLoads; ++i) {
        road.Admit(path);
        road.Drain(road.answered + 1);
    }
    return Seconds(t0, Clock::now()) * 1e6 / kCachedLoads;
}

void BM_Game(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    auto tg = Clock::now();
    Game g = Generate(scale);
    std::fprintf(stderr, "scale %dx: generated %d bundles, %d assets in %.1f s\n", scale, g.bundles, g.assets,
                 Seconds(tg, Clock::now()));
    Figures f;
    const int reps = scale >= 16 ? 3 : 5;
    for (auto _ : state) {
        f.parseMs = TimeParse(g, reps);
        f.splitMs = TimeSplit(g, reps);

        auto t0 = Clock::now();
        Road road(g);
        std::mt19937 rng(20261230u);
        std::uniform_int_distribution<int> pick(0, g.assets - 1);
        std::vector<std::string> paths;
        std::vector<std::pair<int, int>> picked;  // bundle, asset within it
        paths.reserve(kRandomLoads);
        picked.reserve(kRandomLoads);
        for (int i = 0; i < kRandomLoads; ++i) {
            int a = pick(rng);
            int b = a % g.bundles;
            picked.emplace_back(b, a / g.bundles);
            paths.push_back(g.assetsOf[static_cast<size_t>(b)][static_cast<size_t>(a / g.bundles)]);
        }
        road.Admit(paths[0]);
        road.Drain(1);
        f.startupMs = Seconds(t0, Clock::now()) * 1e3;
        // The catalogue is in memory now: what grows from here is the road's.
        const double heapBefore = HeapInUseKiB();
        int openBefore = static_cast<int>(engine::AssetBundle::GetAllLoadedAssetBundles().size());

        auto t1 = Clock::now();
        for (int i = 1; i < kRandomLoads; ++i) road.Admit(paths[static_cast<size_t>(i)]);
        road.Drain(kRandomLoads);
        f.perLoadUs = Seconds(t1, Clock::now()) * 1e6 / (kRandomLoads - 1);
        const int openAfter = static_cast<int>(engine::AssetBundle::GetAllLoadedAssetBundles().size());
        f.opensPerLoad = static_cast<double>(openAfter - openBefore) / (kRandomLoads - 1);

        f.rssMiB = RssMiB();
        const double heapAfter = HeapInUseKiB();
        f.bundlesOpen = static_cast<int>(engine::AssetBundle::GetAllLoadedAssetBundles().size());
        f.descriptors = OpenDescriptors();
        f.nulls = road.nulls;

        // Counted after the timing and the meters, from the catalogue the loads asked.
        {
            std::unordered_set<std::string> listed;
            size_t listings = 0;
            for (const auto& p : paths) {
                auto name = road.bridge->GetBundleName(p);
                if (!name) continue;
                auto names = road.bridge->GetBundleNameArray(*name);
                listings += names->size();
                for (size_t k = 1; k < names->size(); ++k) listed.emplace((*names)[k]);
            }
            f.listedPerLoad = static_cast<double>(listings) / static_cast<double>(paths.size());
            f.distinctDependencies = static_cast<int>(listed.size());
        }

        // Other assets of the same bundles: new per-asset records over bundles already open.
        {
            std::vector<std::string> others;
            others.reserve(picked.size());
            for (const auto& [b, k] : picked) {
                const auto& inBundle = g.assetsOf[static_cast<size_t>(b)];
                others.push_back(inBundle[(static_cast<size_t>(k) + 1) % inBundle.size()]);
            }
            const int openFirst = static_cast<int>(engine::AssetBundle::GetAllLoadedAssetBundles().size());
            const int target = road.answered + kRandomLoads;
            const double heapFirst = HeapInUseKiB();
            auto t2 = Clock::now();
            for (const auto& p : others) road.Admit(p);
            road.Drain(target);
            f.withoutOpensUs = Seconds(t2, Clock::now()) * 1e6 / kRandomLoads;
            f.keptPerAssetKiB = (HeapInUseKiB() - heapFirst) / kRandomLoads;
            f.opensWithout = static_cast<int>(engine::AssetBundle::GetAllLoadedAssetBundles().size()) - openFirst;
        }
        // What the first loads kept beyond their loaded assets (each as much
        // as one of these later loads kept), per bundle they opened.
        if (f.bundlesOpen > openBefore)
            f.keptPerBundleKiB = (heapAfter - heapBefore - (kRandomLoads - 1) * f.keptPerAssetKiB) /
                                 (f.bundlesOpen - openBefore);
        f.cached5Us = TimeCached(road, g.depth5Asset);
        f.cached80Us = TimeCached(road, g.depth80Asset);
        f.perOpenUs = TimeOpens(road, g, f.keptPerOpenKiB);
    }
    fs::remove_all(g.root);
    g_figures[scale] = f;
    state.counters["parse_ms"] = f.parseMs;
    state.counters["parse_vs_split"] = f.parseMs / f.splitMs;
    state.counters["startup_ms"] = f.startupMs;
    state.counters["load_us"] = f.perLoadUs;
    state.counters["cached5_us"] = f.cached5Us;
    state.counters["cached80_us"] = f.cached80Us;
    state.counters["rss_MiB"] = f.rssMiB;
    state.counters["KiB_per_bundle"] = f.keptPerBundleKiB;
    state.counters["fds"] = f.descriptors;
    state.counters["bundles_open"] = f.bundlesOpen;
    state.counters["null_answers"] = f.nulls;
    state.counters["opens_per_load"] = f.opensPerLoad;
    state.counters["open_us"] = f.perOpenUs;
    state.counters["load_without_opens_us"] = f.withoutOpensUs;
    state.counters["distinct_dependencies"] = f.distinctDependencies;
}

BENCHMARK(BM_Game)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

void PrintSummary() {
    std::printf("\n%-6s %10s %8s %11s %9s %10s %11s %9s %12s %5s %7s\n", "scale", "parse ms", "x split",
                "startup ms", "load us", "cached5 us", "cached80 us", "RSS MiB", "KiB/bundle", "fds", "bundles");
    for (const auto& [s, f] : g_figures)
        std::printf("%-6s %10.1f %8.2f %11.1f %9.2f %10.2f %11.2f %9.1f %12.2f %5d %7d%s\n",
                    (std::to_string(s) + "x").c_str(), f.parseMs, f.parseMs / f.splitMs, f.startupMs, f.perLoadUs,
                    f.cached5Us, f.cached80Us, f.rssMiB, f.keptPerBundleKiB, f.descriptors, f.bundlesOpen,
                    f.nulls ? (" (" + std::to_string(f.nulls) + " null answers)").c_str() : "");
    for (const auto& [s, f] : g_figures)
        std::printf("%dx: cached load at depth 80 is %.2fx its cost at depth 5\n", s, f.cached80Us / f.cached5Us);
    for (const auto& [s, f] : g_figures) {
        std::printf("%dx: %.2f bundles opened per load; one open costs %.2f us; a load without opens %.2f us (%d opened)\n",
                    s, f.opensPerLoad, f.perOpenUs, f.withoutOpensUs, f.opensWithout);
        std::printf("%dx: an open through the bridge alone keeps %.2f KiB (the bundle, its entry table and request);"
                    " a loaded asset %.2f KiB (object, payload, decoded text, records)\n",
                    s, f.keptPerOpenKiB, f.keptPerAssetKiB);
    }
    for (const auto& [s, f] : g_figures)
        std::printf("%dx: a load lists %.1f bundles; the loads' dependencies are %d distinct bundles\n", s,
                    f.listedPerLoad, f.distinctDependencies);
    auto a = g_figures.find(1), b = g_figures.find(16);
    if (a != g_figures.end() && b != g_figures.end()) {
        const Figures &x = a->second, &y = b->second;
        std::printf("growth 1x -> 16x: parse %.1fx, startup %.1fx, per load %.2fx, cached5 %.2fx, cached80 %.2fx, "
                    "fds %d -> %d\n",
                    y.parseMs / x.parseMs, y.startupMs / x.startupMs, y.perLoadUs / x.perLoadUs,
                    y.cached5Us / x.cached5Us, y.cached80Us / x.cached80Us, x.descriptors, y.descriptors);
        std::printf("growth 1x -> 16x: opens per load %.2fx, cost per open %.2fx, a load without its opens %.2fx, "
                    "distinct dependencies %.2fx\n",
                    y.opensPerLoad / x.opensPerLoad, y.perOpenUs / x.perOpenUs, y.withoutOpensUs / x.withoutOpensUs,
                    static_cast<double>(y.distinctDependencies) / x.distinctDependencies);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    return 0;
}
