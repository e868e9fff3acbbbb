#pragma once
// The resource debugger overlay: an on-screen inspector of the bundle pool
// drawn with the immediate-mode GUI, one current view at a time.
//
// Only ResourceManager::ShowDebuger brings it up. Views read the pool's
// static maps when they refresh (construction, "Refresh", and about once a
// second of real time) and keep copies: row texts, the records of bundle
// rows, and names, never raw engine pointers, so an object or record that
// goes away between refreshes leaves a stale row, not a dangling one.
//
// A click is handled after the list has been drawn, and a view switch
// requested while the current view draws (a row click, a page button) takes
// effect after that draw, so no view changes under its own Draw. Main thread
// only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "resources/plugin/bundle_data.h"

namespace com::qorv::plugin::res::debuger {

using loader::bundle::BundleDataPtr;

class IDebugUI {
public:
    virtual ~IDebugUI() = default;
    virtual void Draw() = 0;
    virtual void Update() = 0;
};

// Titled columns over rows of text buttons, in a scroll view.
class GUI_ListView {
public:
    class GUI_ListView_Title {
    public:
        std::string title;
        float width = 0;
        float height = 0;
        void Draw(float l, float t) const;
    };
    class GUI_ListView_Item {
    public:
        std::string context;
        int column = 0;
        int row = 0;
        GUI_ListView* listView = nullptr;  // the list that owns the item
        void Draw(float l, float t, float w, float h) const;
    };
    using OnRowClickedListener = std::function<void(int row, int column)>;

    GUI_ListView() = default;
    // Items point back at their list.
    GUI_ListView(const GUI_ListView&) = delete;
    GUI_ListView& operator=(const GUI_ListView&) = delete;

    void SetPosition(int l, int t);
    void AddTitle(std::string title, float w);
    // Null or a count other than the columns' logs
    // "items == null || items.Length != titles.Count" and adds nothing.
    void AddRow(const std::vector<std::string>* items);
    void AddRow(const std::vector<std::string>& items) { AddRow(&items); }
    void SetRowHeight(float height);
    void SetTitleHeight(float height);
    void ClearRowData();
    // Replaces the listener.
    void AddRowClickedListener(OnRowClickedListener listener);
    // The listener of a pressed item runs after the list is drawn.
    void Draw();

    engine::Vector2 leftTop;
    std::vector<GUI_ListView_Title> titles;
    std::vector<std::vector<GUI_ListView_Item>> rows;
    float rowHeight = 30;
    float titleHeight = 30;
    float listHeight = 0;
    OnRowClickedListener m_OnRowClicked;
    engine::Vector2 scrollPosition;

private:
    friend class GUI_ListView_Item;
    float GetTitleWidth(int i) const;
    float GetItemlPosX(int colume) const;
    std::optional<std::pair<int, int>> clicked_;
};

// The fields every list page shares.
class DebugUI_ListPage : public IDebugUI {
public:
    DebugUI_ListPage();
    engine::Vector2 sp{0, 100};
    engine::Vector2 lt{100, 100};
    GUI_ListView m_ListView;

protected:
    // "Back" and "Refresh", then the list.
    void DrawPage(const std::function<void()>& back, const std::function<void()>& refresh);
};

class DebugUI_Main : public IDebugUI {
public:
    void Draw() override;
    void Update() override;
    int allUsedAssetBundleCnt = 0;
    int allUnusedAssetBundleCnt = 0;
};

class DebugUI_UsedAssetBundle : public DebugUI_ListPage {
public:
    DebugUI_UsedAssetBundle();
    void Draw() override;
    void Update() override;
    std::vector<BundleDataPtr> bundles;
};

class DebugUI_ObjectAssetBundle : public DebugUI_ListPage {
public:
    DebugUI_ObjectAssetBundle();
    void Draw() override;
    void Update() override;
};

// Out of use: a pool record whose bundle is open and whose count is 0.
class DebugUI_UnusedAssetBundle : public DebugUI_ListPage {
public:
    DebugUI_UnusedAssetBundle();
    void Draw() override;
    void Update() override;
    std::vector<BundleDataPtr> bundles;
};

class DebugUI_LoadingQueue : public DebugUI_ListPage {
public:
    DebugUI_LoadingQueue();
    void Draw() override;
    void Update() override;
};

// The record of `bundleName`: its bundle, count, and each loaded asset path
// with the number of its live instances; filled at each showing.
class DebugUI_AbPkgDetail : public DebugUI_ListPage {
public:
    DebugUI_AbPkgDetail();
    void Draw() override;
    void Update() override {}
    void Fill();
    std::string bundleName;
};

class ResDebuger : public engine::GameBehaviour {
public:
    // The live instance, made on first use on a scene object "ResDebuger"
    // kept across scene loads.
    static ResDebuger* GetInstance();
    // The live instance or null (views reach their debugger through it).
    static ResDebuger* Live();

    void Show(bool visible);
    void ShowMain();
    void ShowUsedAssetBundlewView();
    void ShowUnusedAssetBundlewView();
    void ShowObjectAssetBundleView();
    void ShowLoadQueueView();
    void ShowAbPkgDetail(const std::string& bundleName);

    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    static engine::Ref<ResDebuger> m_ResDebuger;
    bool m_DebugShow = false;
    IDebugUI* m_DebugUI = nullptr;  // one of the views below
    std::unique_ptr<DebugUI_UsedAssetBundle> m_UsedAssetBundleView;
    std::unique_ptr<DebugUI_AbPkgDetail> m_AbPkgDetailView;
    std::unique_ptr<DebugUI_UnusedAssetBundle> m_UnusedAssetBundleView;
    std::unique_ptr<DebugUI_ObjectAssetBundle> m_ObjectAssetBundleView;
    std::unique_ptr<DebugUI_LoadingQueue> m_LoadingQueueView;
    std::unique_ptr<DebugUI_Main> m_DebugUI_Main;
    float m_LastUpdateTime = 0;

    static void ResetForTests();

private:
    // Now, or after the draw under way.
    void MakeCurrent(IDebugUI* view);
    bool drawing_ = false;
    IDebugUI* pending_ = nullptr;
};

}  // namespace com::qorv::plugin::res::debuger
