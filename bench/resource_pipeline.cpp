// The resource plugin's request pipeline: 10,000 requests over 200 bundles,
// ticked until every result is delivered, with bundle opens that finish one
// frame later (our engine's default) against an opener whose opens are done
// at once (the reference). Also the cost of a tick with nothing it can do.
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/stream.h"
#include "platform/engine/asset_bundle_request.h"
#include "platform/engine/bundle_file.h"
#include "resources/plugin/bundle_resource_loader.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/plugin/resource_utils.h"

namespace {

namespace res = com::qorv::plugin::res;

constexpr int kBundles = 200;
constexpr int kRequests = 10000;
// 10,000 / 200 = 50 assets in each bundle, so a full set of requests asks for each asset exactly
// once.
constexpr int kAssetsPerBundle = kRequests / kBundles;

std::string BundleName(int b) { return "bundle_" + std::to_string(b); }
std::string AssetPath(int b, int a) { return "Assets/_Resource/b" + std::to_string(b) + "/a" + std::to_string(a) + ".txt"; }

// Serves bundles from bytes built once in the constructor, so no disk access enters the timings.
// Synchronous opens return a bundle directly; asynchronous ones return a request that is either
// complete already or waits in pending_ until Frame advances it. An unknown name makes at() throw.
class BenchOpener : public res::loader::bundle::IAssetBundlerLoader {
public:
    explicit BenchOpener(bool instant) : instant_(instant) {
        for (int b = 0; b < kBundles; ++b) {
            engine::BundleWriter w;
            for (int a = 0; a < kAssetsPerBundle; ++a) w.Add(AssetPath(b, a), engine::AssetType::Text, {'x'});
            bytes_[BundleName(b)] = w.ToBytes();
        }
    }
    void Init() override {}
    engine::AssetBundle* LoadBundle(const std::string& name) override {
        return engine::AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(bytes_.at(name), false), name);
    }
    std::shared_ptr<engine::AssetBundleCreateRequest> LoadBundleAsync(const std::string& name) override {
        // The request may open the bundle later, so it keeps a pointer to the bytes. That holds
        // because bytes_ isn't changed after construction and map entries don't move, but the
        // opener must outlive any request still to run.
        const auto* bytes = &bytes_.at(name);
        auto req = std::make_shared<engine::AssetBundleCreateRequest>(
            [bytes, name] {
                return engine::AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(*bytes, false), name);
            },
            1);
        // In instant mode the open happens here and the caller receives a finished request;
        // otherwise only Frame moves it on.
        if (instant_)
            req->ForceComplete();
        else
            pending_.push_back(req);
        return req;
    }
    // One frame of the engine: pending opens advance.
    void Frame() {
        for (auto& r : pending_) r->Advance();
        // Finished requests are dropped from the list, which gives up only the opener's share of
        // them.
        std::erase_if(pending_, [](const auto& r) { return r->isDone(); });
    }
private:
    bool instant_;
    std::map<std::string, std::vector<uint8_t>> bytes_;
    std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> pending_;
};

// Sets up the resource manager, the loaded bundles and the time sources, all of them global, so
// only one Harness may exist at a time. The frame source and the callbacks hold `this`, so it must
// also stay at one address.
struct Harness {
    int frame = 0;
    std::shared_ptr<BenchOpener> opener;
    int delivered = 0;

    explicit Harness(bool instant) {
        res::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        auto start = std::chrono::steady_clock::now();
        res::ResTime::SetRealtimeSourceForTests([start] {
            return 0.5f + std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        });
        res::ResTime::SetFrameSourceForTests([this] { return frame; });
        opener = std::make_shared<BenchOpener>(instant);
        res::ResourceManager::m_AssetBundleLoader = opener;
        auto& f = res::ResourceManager::Singleton();
        f.GetResConfig = [](const std::string& path) -> res::IResConfigPtr {
            // "Assets/_Resource/b<n>/..." lives in bundle_<n>.
            size_t s = path.find("/b", 16);
            // "Assets/_Resource" has 16 characters, so the search starts at the slash before the
            // bundle folder. For "Assets/_Resource/b12/a3.txt" the rest is "12/a3.txt", and stoi
            // stops at the slash with 12.
            int b = std::stoi(path.substr(s + 2));
            return std::make_shared<res::BundleResConfig>(path, std::vector<std::string>{BundleName(b)});
        };
        f.Init(true);
    }
    ~Harness() {
        res::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
    }
    void Admit(int n) {
        auto& f = res::ResourceManager::Singleton();
        for (int i = 0; i < n; ++i) {
            // Requests go round the bundles before moving to the next asset: 0 to 199 take asset 0
            // of each bundle, 200 takes asset 1 of bundle 0. Request 10,000 wraps back to bundle
            // 0, asset 0.
            int b = i % kBundles, a = (i / kBundles) % kAssetsPerBundle;
            int idx = f.LoadResourceAsync(AssetPath(b, a), 0);
            // The callback ignores its arguments, so it counts deliveries, not whether an object
            // arrived.
            f.RegisterCallBack(idx, [this](int, res::ObjectRef) { ++delivered; });
        }
    }
    // Opens advance before the manager ticks, so it sees them done in the same tick. An open
    // started during one tick is therefore complete at the next, which is the one-frame delay
    // being measured.
    void Tick() {
        ++frame;
        opener->Frame();
        res::ResourceManager::Singleton().Tick(16);
    }
};


void RunPipeline(benchmark::State& state, bool instant) {
    int64_t ticks = 0;
    std::unique_ptr<Harness> h;
    for (auto _ : state) {
        state.PauseTiming();
        // The old harness must go before the new one is built. Assigning directly would construct
        // the new one first, and the old one's destructor would then reset the global state just
        // set up.
        h.reset();
        h = std::make_unique<Harness>(instant);
        h->Admit(kRequests);
        state.ResumeTiming();
        // Ends only when each request has called back; one that never did would keep the loop
        // running.
        while (h->delivered < kRequests) {
            h->Tick();
            ++ticks;
        }
    }
    h.reset();
    state.SetItemsProcessed(state.iterations() * kRequests);
    // Average number of ticks needed per iteration.
    state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
    // The inverted rate is seconds per request: 30,000 requests in 0.06 s give 2 us.
    state.counters["per_request"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRequests, benchmark::Counter::kIsRate |
                                                                                    benchmark::Counter::kInvert);
}

void BM_Pipeline_FrameOpens(benchmark::State& state) { RunPipeline(state, false); }
void BM_Pipeline_InstantOpener(benchmark::State& state) { RunPipeline(state, true); }

// 10,000 waiting behind a batch whose open never completes.
void BM_IdleTick_10000Waiting(benchmark::State& state) {
    Harness h(false);
    // One more than kRequests, so that 10,000 are left waiting behind the first.
    h.Admit(kRequests + 1);
    h.Tick();  // the first request's open starts and is never advanced again
    for (auto _ : state) {
        // Advances the frame and ticks the manager directly, because h.Tick() would call the
        // opener's Frame and let the open complete.
        ++h.frame;
        res::ResourceManager::Singleton().Tick(16);
    }
    state.counters["waiting"] = static_cast<double>(kRequests);
}

void BM_IdleTick_Empty(benchmark::State& state) {
    Harness h(true);
    for (auto _ : state) {
        // With no requests admitted the opener has nothing to do, so this is the bare cost of a
        // tick.
        ++h.frame;
        res::ResourceManager::Singleton().Tick(16);
    }
}

// The count is fixed at three because each iteration rebuilds 200 bundles and admits 10,000
// requests outside the timer, time that an automatic count would not take into account.
BENCHMARK(BM_Pipeline_FrameOpens)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pipeline_InstantOpener)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IdleTick_10000Waiting);
BENCHMARK(BM_IdleTick_Empty);

}  // namespace

// Prints the ratio of the two pipeline runs after the table.

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // ms -> us per request
    const double perRequestUs[] = {reporter.CpuTime("BM_Pipeline_FrameOpens") * 1e3 / kRequests,
                                     reporter.CpuTime("BM_Pipeline_InstantOpener") * 1e3 / kRequests};
    // 20 ms for a run comes out as 20 * 1000 / 10000 = 2 us a request, which relies on both
    // benchmarks being registered in milliseconds.
    if (perRequestUs[0] > 0 && perRequestUs[1] > 0)
        std::printf("resource pipeline: %.2f us/request with frame-delayed opens, %.2f us/request with instant "
                    "opens, ratio %.2f\n",
                    perRequestUs[0], perRequestUs[1], perRequestUs[0] / perRequestUs[1]);
    benchmark::Shutdown();
    return 0;
}
