// The recycling scroller over 100,000 cells of mixed sizes: ReloadData, and a
// frame that moves the view by one view length, against a reference that
// builds the same offsets and finds the visible range by a linear scan.
#include <benchmark/benchmark.h>

#include "bench/times_reporter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "ui/quillrow.h"

namespace {

constexpr int kCells = 100000;
constexpr float kView = 600;

float SizeOf(int i) { return 40.0f + static_cast<float>((i * 37) % 120); }

struct Data : FrameWorkUI::IQuillrowDelegate {
    FrameWorkUI::QuillrowCellView* cellTemplate = nullptr;
    int GetNumberOfCells(FrameWorkUI::Quillrow*) override { return kCells; }
    float GetCellViewSize(FrameWorkUI::Quillrow*, int i) override { return SizeOf(i); }
    FrameWorkUI::QuillrowCellView* GetCellView(FrameWorkUI::Quillrow* s, int, int) override {
        return s->GetCellView(cellTemplate);
    }
};

struct Scene {
    engine::Player player;
    FrameWorkUI::Quillrow* scroller = nullptr;
    Scene() {
        FrameWorkUI::RegisterQuillrowClasses();
        auto* t = engine::GameObject::Create("Template");
        t->AddComponent<engine::RectTransform>();
        auto data = std::make_shared<Data>();
        data->cellTemplate = t->AddComponent<FrameWorkUI::QuillrowCellView>();
        auto* go = engine::GameObject::Create("List");
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>()->set_sizeDelta({300, kView});
        go->AddComponent<engine::UI::ScrollRect>();
        scroller = go->AddComponent<FrameWorkUI::Quillrow>();
        scroller->spacing = 4;
        go->SetActive(true);
        scroller->set_Delegate(data);
        player.Frame(1.0 / 64);
    }
};

// What a scroller without the bisection does: the same table, then a walk.
struct Reference {
    std::vector<float> sizes, offsets;
    void Reload() {
        sizes.clear();
        offsets.clear();
        float total = 0;
        for (int i = 0; i < kCells; ++i) {
            const float s = SizeOf(i) + (i == 0 ? 0 : 4.0f);
            sizes.push_back(s);
            total += s;
            offsets.push_back(total);
        }
    }
    int At(float p) const {
        for (size_t i = 0; i < offsets.size(); ++i)
            if (offsets[i] >= p) return static_cast<int>(i);
        return static_cast<int>(offsets.size()) - 1;
    }
};


void BM_QuillrowReload(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.scroller->ReloadData();
    state.SetItemsProcessed(state.iterations() * kCells);
}

void BM_ReferenceReload(benchmark::State& state) {
    Reference r;
    for (auto _ : state) {
        r.Reload();
        benchmark::DoNotOptimize(r.At(0) + r.At(kView));
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

void BM_QuillrowFrame(benchmark::State& state) {
    Scene s;
    const float end = s.scroller->CellViewOffsets().Last() - kView;
    float p = 0;
    for (auto _ : state) {
        p += kView;
        if (p > end) p = 0;
        s.scroller->set_ScrollPosition(p);
        s.player.Frame(1.0 / 64);
    }
    benchmark::DoNotOptimize(s.scroller->StartCellViewIndex());
}

void BM_ReferenceFrame(benchmark::State& state) {
    Reference r;
    r.Reload();
    const float end = r.offsets.back() - kView;
    float p = 0;
    for (auto _ : state) {
        p += kView;
        if (p > end) p = 0;
        benchmark::DoNotOptimize(r.At(p));
        benchmark::DoNotOptimize(r.At(p + kView));
    }
}

BENCHMARK(BM_QuillrowReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuillrowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double t[] = {reporter.RealTime("BM_QuillrowReload"), reporter.RealTime("BM_ReferenceReload"),
                           reporter.RealTime("BM_QuillrowFrame"), reporter.RealTime("BM_ReferenceFrame")};
    if (t[0] > 0 && t[1] > 0)
        std::printf("reload, %d cells: scroller %.3g ns per cell, reference %.3g ns per cell, ratio %.2f\n", kCells,
                    t[0] * 1e6 / kCells, t[1] * 1e6 / kCells, t[0] / t[1]);
    if (t[2] > 0 && t[3] > 0)
        std::printf("one view length per frame: scroller frame %.3g us, reference range scan %.3g us, "
                    "reference / scroller %.2f\n",
                    t[2], t[3], t[3] / t[2]);
    return 0;
}
