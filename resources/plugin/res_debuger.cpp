#include "resources/plugin/res_debuger.h"

#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "resources/plugin/bundle_pool.h"

namespace com::qorv::plugin::res::debuger {

using engine::GUI;
using engine::Rect;
using loader::bundle::BundlePool;

namespace {

// Runs `fn` on the live debugger, if there is one.
void OnDebuger(const std::function<void(ResDebuger&)>& fn) {
    if (ResDebuger* d = ResDebuger::Live()) fn(*d);
}

// Bundles the pool holds open, in pool order; `unusedOnly` keeps those with count 0.
std::vector<BundleDataPtr> OpenBundles(bool unusedOnly) {
    std::vector<BundleDataPtr> out;
    for (const auto& entry : BundlePool::m_vBundleDataDic) {
        const BundleDataPtr& record = entry.second;
        if (!record || !record->Bundle()) continue;
        if (unusedOnly && record->RefCount() != 0) continue;
        out.push_back(record);
    }
    return out;
}

void ListBundles(GUI_ListView& list, std::vector<BundleDataPtr>& bundles, bool unusedOnly, bool detailColumn) {
    list.ClearRowData();
    bundles = OpenBundles(unusedOnly);
    for (const BundleDataPtr& b : bundles) {
        std::vector<std::string> row = {b->BundleName(), std::to_string(b->RefCount())};
        if (detailColumn) row.push_back("Detail");
        list.AddRow(row);
    }
}

// A row's bundle name; empty when the row is out of range.
std::string NameAt(const std::vector<BundleDataPtr>& bundles, int row) {
    if (row < 0 || static_cast<size_t>(row) >= bundles.size() || !bundles[static_cast<size_t>(row)]) return {};
    return bundles[static_cast<size_t>(row)]->BundleName();
}

}  // namespace

// ---- GUI_ListView ----

void GUI_ListView::GUI_ListView_Title::Draw(float l, float t) const { GUI::Button(Rect(l, t, width, height), title); }

void GUI_ListView::GUI_ListView_Item::Draw(float l, float t, float w, float h) const {
    if (GUI::Button(Rect(l, t, w, h), context) && listView && listView->m_OnRowClicked)
        listView->clicked_ = std::make_pair(row, column);
}

void GUI_ListView::SetPosition(int l, int t) { leftTop = engine::Vector2(static_cast<float>(l), static_cast<float>(t)); }

void GUI_ListView::AddTitle(std::string title, float w) { titles.push_back({std::move(title), w, titleHeight}); }

void GUI_ListView::AddRow(const std::vector<std::string>* items) {
    if (!items || items->size() != titles.size()) {
        engine::Debug::LogError("items == null || items.Length != titles.Count");
        return;
    }
    std::vector<GUI_ListView_Item> row;
    const int index = static_cast<int>(rows.size());
    for (size_t i = 0; i < items->size(); ++i) row.push_back({(*items)[i], static_cast<int>(i), index, this});
    rows.push_back(std::move(row));
}

void GUI_ListView::SetRowHeight(float height) { rowHeight = height; }
void GUI_ListView::SetTitleHeight(float height) { titleHeight = height; }
void GUI_ListView::ClearRowData() { rows.clear(); }
void GUI_ListView::AddRowClickedListener(OnRowClickedListener listener) { m_OnRowClicked = std::move(listener); }

float GUI_ListView::GetTitleWidth(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= titles.size()) return 0;
    return titles[static_cast<size_t>(i)].width;
}

float GUI_ListView::GetItemlPosX(int colume) const {
    float x = 0;
    for (int i = 0; i < colume; ++i) x += GetTitleWidth(i);
    return x;
}

void GUI_ListView::Draw() {
    clicked_.reset();
    scrollPosition = GUI::BeginScrollView(Rect(leftTop.x, leftTop.y, 500, 200), scrollPosition,
                                          Rect(0, 0, 510, listHeight));
    for (size_t i = 0; i < titles.size(); ++i) titles[i].Draw(GetItemlPosX(static_cast<int>(i)), 0);
    for (size_t j = 0; j < rows.size(); ++j) {
        const std::vector<GUI_ListView_Item>& row = rows[j];
        for (size_t k = 0; k < row.size(); ++k)
            row[k].Draw(GetItemlPosX(static_cast<int>(k)), rowHeight * static_cast<float>(j) + titleHeight,
                        GetTitleWidth(static_cast<int>(k)), rowHeight);
    }
    listHeight = titleHeight + static_cast<float>(rows.size()) * rowHeight + 100;
    GUI::EndScrollView();
    // After the loops: the listener may clear or refill the rows.
    if (auto click = clicked_; click && m_OnRowClicked) {
        clicked_.reset();
        OnRowClickedListener listener = m_OnRowClicked;
        listener(click->first, click->second);
    }
}

// ---- views ----

DebugUI_ListPage::DebugUI_ListPage() {
    m_ListView.SetPosition(static_cast<int>(lt.x), static_cast<int>(lt.y));
    m_ListView.SetTitleHeight(20);
    m_ListView.SetRowHeight(18);
}

void DebugUI_ListPage::DrawPage(const std::function<void()>& back, const std::function<void()>& refresh) {
    if (GUI::Button(Rect(100, 50, 100, 20), "Back")) back();
    if (GUI::Button(Rect(200, 50, 100, 20), "Refresh") && refresh) refresh();
    m_ListView.Draw();
}

void DebugUI_Main::Update() {
    allUsedAssetBundleCnt = static_cast<int>(BundlePool::m_vBundleDataDic.size());
    allUnusedAssetBundleCnt = static_cast<int>(OpenBundles(true).size());
}

void DebugUI_Main::Draw() {
    if (GUI::Button(Rect(100, 50, 100, 20), "Refresh")) Update();
    if (GUI::Button(Rect(100, 100, 200, 20), "AllAssetBundle"))
        OnDebuger([](ResDebuger& d) { d.ShowUsedAssetBundlewView(); });
    if (GUI::Button(Rect(300, 100, 200, 20), "AllUnsedAssetBundle"))
        OnDebuger([](ResDebuger& d) { d.ShowUnusedAssetBundlewView(); });
    if (GUI::Button(Rect(500, 100, 200, 20), "AllObject"))
        OnDebuger([](ResDebuger& d) { d.ShowObjectAssetBundleView(); });
    GUI::Label(Rect(100, 150, 500, 20), "All UsedAssetBundle count : " + std::to_string(allUsedAssetBundleCnt));
    GUI::Label(Rect(100, 180, 500, 20), "All UnusedAssetBundle count : " + std::to_string(allUnusedAssetBundleCnt));
}

DebugUI_UsedAssetBundle::DebugUI_UsedAssetBundle() {
    m_ListView.AddTitle("AssetBundle", 200);
    m_ListView.AddTitle("Bundle RefCnt", 80);
    m_ListView.AddTitle("Detail", 80);
    m_ListView.AddRowClickedListener([this](int row, int) {
        std::string name = NameAt(bundles, row);
        OnDebuger([&](ResDebuger& d) { d.ShowAbPkgDetail(name); });
    });
    Update();
}

void DebugUI_UsedAssetBundle::Update() { ListBundles(m_ListView, bundles, false, true); }

void DebugUI_UsedAssetBundle::Draw() {
    DrawPage([] { OnDebuger([](ResDebuger& d) { d.ShowMain(); }); }, [this] { Update(); });
}

DebugUI_ObjectAssetBundle::DebugUI_ObjectAssetBundle() {
    m_ListView.AddTitle("Object ", 200);
    m_ListView.AddTitle("ObjectBundleData", 200);
    Update();
}

void DebugUI_ObjectAssetBundle::Update() {
    m_ListView.ClearRowData();
    for (const auto& entry : BundlePool::m_vGameObjBundleDataDic) {
        const auto& [obj, record] = entry.second;
        engine::Object* live = obj.get();
        if (!live) continue;
        std::string bundle = record && record->MainBundle() ? record->MainBundle()->BundleName() : std::string();
        m_ListView.AddRow({live->name(), bundle});
    }
}

void DebugUI_ObjectAssetBundle::Draw() {
    DrawPage([] { OnDebuger([](ResDebuger& d) { d.ShowMain(); }); }, [this] { Update(); });
}

DebugUI_UnusedAssetBundle::DebugUI_UnusedAssetBundle() {
    m_ListView.AddTitle("AssetBundle", 200);
    m_ListView.AddTitle("Bundle RefCnt", 100);
    m_ListView.AddRowClickedListener([this](int row, int column) {
        std::string name = NameAt(bundles, row);
        engine::Debug::LogError("row " + std::to_string(row) + "  column " + std::to_string(column) + "  " + name);
        OnDebuger([&](ResDebuger& d) { d.ShowAbPkgDetail(name); });
    });
    Update();
}

void DebugUI_UnusedAssetBundle::Update() { ListBundles(m_ListView, bundles, true, false); }

void DebugUI_UnusedAssetBundle::Draw() {
    DrawPage([] { OnDebuger([](ResDebuger& d) { d.ShowMain(); }); }, [this] { Update(); });
}

DebugUI_LoadingQueue::DebugUI_LoadingQueue() {
    m_ListView.AddTitle("Queue", 100);
    m_ListView.AddTitle("Count", 100);
    m_ListView.ClearRowData();
}

void DebugUI_LoadingQueue::Update() { m_ListView.ClearRowData(); }

void DebugUI_LoadingQueue::Draw() {
    DrawPage([] { OnDebuger([](ResDebuger& d) { d.ShowMain(); }); }, [this] { Update(); });
}

DebugUI_AbPkgDetail::DebugUI_AbPkgDetail() { m_ListView.AddTitle("BundleName ", 500); }

void DebugUI_AbPkgDetail::Fill() {
    m_ListView.ClearRowData();
    m_ListView.AddRow({bundleName});
    if (!BundlePool::ContainBundleData(bundleName)) return;
    BundleDataPtr record = BundlePool::GetBundleData(bundleName);
    if (!record) return;
    m_ListView.AddRow({"RefCnt : " + std::to_string(record->RefCount())});
    for (const auto& entry : record->m_vLoadedResObjDic) {
        size_t instances = 0;
        if (const auto* made = record->m_vInstanceGoMap.find(KeyOf(entry.second)))
            for (const auto& go : made->second)
                if (go) ++instances;
        m_ListView.AddRow({entry.first + " : " + std::to_string(instances)});
    }
}

void DebugUI_AbPkgDetail::Draw() {
    DrawPage([] { OnDebuger([](ResDebuger& d) { d.ShowUsedAssetBundlewView(); }); }, nullptr);
}

// ---- ResDebuger ----

engine::Ref<ResDebuger> ResDebuger::m_ResDebuger;

ResDebuger* ResDebuger::Live() { return m_ResDebuger.get(); }

ResDebuger* ResDebuger::GetInstance() {
    if (ResDebuger* live = m_ResDebuger.get()) return live;
    engine::GameObject* go = engine::GameObject::Create("ResDebuger");
    ResDebuger* d = go->AddComponent<ResDebuger>();
    engine::DontDestroyOnLoad(go);
    m_ResDebuger = d;
    return d;
}

void ResDebuger::Show(bool visible) {
    m_DebugShow = visible;
    ShowMain();
}

void ResDebuger::MakeCurrent(IDebugUI* view) {
    if (drawing_)
        pending_ = view;
    else
        m_DebugUI = view;
}

void ResDebuger::ShowMain() {
    if (!m_DebugUI_Main) m_DebugUI_Main = std::make_unique<DebugUI_Main>();
    MakeCurrent(m_DebugUI_Main.get());
    m_DebugUI_Main->Update();
}

void ResDebuger::ShowUsedAssetBundlewView() {
    if (!m_UsedAssetBundleView) m_UsedAssetBundleView = std::make_unique<DebugUI_UsedAssetBundle>();
    MakeCurrent(m_UsedAssetBundleView.get());
}

void ResDebuger::ShowUnusedAssetBundlewView() {
    if (!m_UnusedAssetBundleView) m_UnusedAssetBundleView = std::make_unique<DebugUI_UnusedAssetBundle>();
    MakeCurrent(m_UnusedAssetBundleView.get());
}

void ResDebuger::ShowObjectAssetBundleView() {
    if (!m_ObjectAssetBundleView) m_ObjectAssetBundleView = std::make_unique<DebugUI_ObjectAssetBundle>();
    MakeCurrent(m_ObjectAssetBundleView.get());
}

void ResDebuger::ShowLoadQueueView() {
    if (!m_LoadingQueueView) m_LoadingQueueView = std::make_unique<DebugUI_LoadingQueue>();
    MakeCurrent(m_LoadingQueueView.get());
}

void ResDebuger::ShowAbPkgDetail(const std::string& bundleName) {
    if (!m_AbPkgDetailView) m_AbPkgDetailView = std::make_unique<DebugUI_AbPkgDetail>();
    m_AbPkgDetailView->bundleName = bundleName;
    // Filled now: the page's own refresh does nothing.
    m_AbPkgDetailView->Fill();
    MakeCurrent(m_AbPkgDetailView.get());
}

void ResDebuger::Update() {
    float now = engine::Time::realtimeSinceStartup();
    if (now - m_LastUpdateTime <= 1.0f) return;
    if (m_DebugUI) m_DebugUI->Update();
    m_LastUpdateTime = now;
}

void ResDebuger::OnGUI() {
    if (!m_DebugShow || !m_DebugUI) return;
    GUI::Box(Rect(90, 25, 600, 300), "");
    drawing_ = true;
    struct Done {
        ResDebuger* d;
        ~Done() {
            d->drawing_ = false;
            if (d->pending_) d->m_DebugUI = d->pending_;
            d->pending_ = nullptr;
        }
    } done{this};
    m_DebugUI->Draw();
}

void ResDebuger::OnDestroy() {
    if (m_ResDebuger.get() == this) m_ResDebuger = nullptr;
}

void ResDebuger::ResetForTests() { m_ResDebuger = nullptr; }

}  // namespace com::qorv::plugin::res::debuger
