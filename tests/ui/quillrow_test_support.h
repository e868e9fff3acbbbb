#pragma once
// A scroller on a scroll view, with a data source of fixed sizes that makes
// its cells from one template and remembers every cell object it was given.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "ui/quillrow.h"

namespace quillrowtest {

constexpr double kDt = 1.0 / 64;

struct FixedDelegate : FrameWorkUI::IQuillrowDelegate {
    std::vector<float> sizes;
    FrameWorkUI::QuillrowCellView* cellTemplate = nullptr;
    std::set<FrameWorkUI::QuillrowCellView*> made;
    int extra = 0;  // cells claimed beyond `sizes`: asking their size throws
    int GetNumberOfCells(FrameWorkUI::Quillrow*) override { return static_cast<int>(sizes.size()) + extra; }
    float GetCellViewSize(FrameWorkUI::Quillrow*, int i) override { return sizes.at(static_cast<size_t>(i)); }
    FrameWorkUI::QuillrowCellView* GetCellView(FrameWorkUI::Quillrow* s, int, int) override {
        auto* v = s->GetCellView(cellTemplate);
        made.insert(v);
        return v;
    }
};

struct Settings {
    float viewLength = 300;
    bool horizontal = false;
    float spacing = 0;
    engine::UI::RectOffset padding = {};
    bool loop = false;
};

class ScrollerFixture {
public:
    engine::Player player;
    engine::UI::ScrollRect* scrollRect = nullptr;
    FrameWorkUI::Quillrow* scroller = nullptr;
    std::shared_ptr<FixedDelegate> data = std::make_shared<FixedDelegate>();

    explicit ScrollerFixture(Settings s = {}) {
        FrameWorkUI::RegisterQuillrowClasses();
        auto* tmpl = engine::GameObject::Create("CellTemplate");
        tmpl->AddComponent<engine::RectTransform>();
        data->cellTemplate = tmpl->AddComponent<FrameWorkUI::QuillrowCellView>();
        data->cellTemplate->cellIdentifier = "cell";

        // Set up asleep, so the settings are in place when it wakes.
        auto* go = engine::GameObject::Create("Scroller");
        go->SetActive(false);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->set_sizeDelta(s.horizontal ? engine::Vector2{s.viewLength, 200} : engine::Vector2{200, s.viewLength});
        scrollRect = go->AddComponent<engine::UI::ScrollRect>();
        scroller = go->AddComponent<FrameWorkUI::Quillrow>();
        scroller->scrollDirection = s.horizontal ? FrameWorkUI::Quillrow::ScrollDirectionEnum::Horizontal
                                                 : FrameWorkUI::Quillrow::ScrollDirectionEnum::Vertical;
        scroller->spacing = s.spacing;
        scroller->padding = s.padding;
        if (s.loop) scroller->set_Loop(true);  // before Awake: only the flag
        go->SetActive(true);
    }

    void Load(std::vector<float> sizes) {
        data->sizes = std::move(sizes);
        scroller->set_Delegate(data);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(kDt);
    }
    // Cell indices of the active cells, in list order.
    std::vector<int> ActiveCells() const {
        std::vector<int> out;
        for (int i = scroller->StartCellViewIndex(); i <= scroller->EndCellViewIndex(); ++i)
            if (auto* v = scroller->GetActiveCellView(i)) out.push_back(v->cellIndex);
        return out;
    }
};

inline std::vector<float> Repeat(float size, int n) { return std::vector<float>(static_cast<size_t>(n), size); }

}  // namespace quillrowtest
