// The resource debugger overlay over a hand-filled bundle pool, driven by
// injected GUI presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/stream.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gui/gui.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_debuger.h"
#include "resources/plugin/resource_manager.h"

namespace {

namespace bnd = com::qorv::plugin::res::loader::bundle;
namespace dbg = com::qorv::plugin::res::debuger;
using engine::GUI;
using engine::GUIControl;
using engine::GUIControlKind;

// Each asset's payload is the bytes of its own name. An empty list still gives a bundle that
// opens, which AddRecord relies on when no assets are passed.
std::vector<uint8_t> TextBundle(const std::vector<std::string>& assets) {
    engine::BundleWriter w;
    for (const auto& a : assets) w.Add(a, engine::AssetType::Text, std::vector<uint8_t>(a.begin(), a.end()));
    return w.ToBytes();
}

class ResDebugerTest : public ::testing::Test {
protected:
    // The pool and the overlay are static, so both are cleared before and after every test. The
    // player is a member and is therefore built before SetUp runs; making a player resets the
    // engine log, so the listener has to be added here, after it.
    void SetUp() override {
        bnd::BundlePool::ResetForTests();
        dbg::ResDebuger::ResetForTests();
        engine::Debug::messageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    void TearDown() override {
        bnd::BundlePool::ResetForTests();
        dbg::ResDebuger::ResetForTests();
    }
    // A pool record; `open` gives it an opened bundle holding `assets`.
    bnd::BundleDataPtr AddRecord(const std::string& name, int refCount, bool open = true,
                                 const std::vector<std::string>& assets = {}) {
        auto record = std::make_shared<bnd::BundleData>();
        record->SetBundleName(name);
        record->SetRefCount(refCount);
        // With `open` false the record stays in the pool without a bundle, the state of one whose
        // open has not finished.
        if (open)
            record->SetBundle(engine::AssetBundle::LoadFromStream(
                std::make_unique<base::MemoryStream>(TextBundle(assets), false), name));
        bnd::BundlePool::AddBundleData(name, record);
        return record;
    }
    // Show alone draws nothing. The frame after it gives the repaint that Drawn, Buttons and
    // FindControl read.
    dbg::ResDebuger& Shown() {
        dbg::ResDebuger* d = dbg::ResDebuger::GetInstance();
        d->Show(true);
        player.Frame(0.02);
        return *d;
    }
    // The press is only queued; the frame that follows handles it and repaints, so checks after
    // this call see the new page. A failed ASSERT here leaves just this helper, and the test body
    // carries on.
    void Press(const std::string& label) {
        ASSERT_TRUE(GUI::PressButton(label)) << label;
        player.Frame(0.02);
    }
    bool Drawn(GUIControlKind kind, const std::string& text) const { return GUI::FindControl(kind, text) != nullptr; }
    // Texts come in drawing order, so one comparison checks the header buttons, the column titles
    // and the row cells together. Labels and boxes are left out.
    std::vector<std::string> Buttons() const {
        std::vector<std::string> out;
        for (const GUIControl& c : GUI::lastRepaint())
            if (c.kind == GUIControlKind::Button) out.push_back(c.text);
        return out;
    }

    engine::Player player;
    std::vector<std::string> logs;
};

TEST_F(ResDebugerTest, TheFacadeShowsTheMainPageWithTheCounts) {
    AddRecord("a.bundle", 1);
    AddRecord("b.bundle", 0);        // open and unreferenced: out of use
    AddRecord("c.bundle", 0, false); // not open: neither listed nor out of use
    com::qorv::plugin::res::ResourceManager::Singleton().ShowDebuger(true);
    player.Frame(0.02);
    // The first count takes in every pool record, whatever its references and whether it is open,
    // hence 3. The second needs an opened bundle with no references, which only b.bundle has,
    // hence 1.
    EXPECT_TRUE(Drawn(GUIControlKind::Label, "All UsedAssetBundle count : 3"));
    EXPECT_TRUE(Drawn(GUIControlKind::Label, "All UnusedAssetBundle count : 1"));
    const GUIControl* box = GUI::FindControl(GUIControlKind::Box, "");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->rect.x, 90);
    EXPECT_FLOAT_EQ(box->rect.width, 600);
    dbg::ResDebuger* d = dbg::ResDebuger::GetInstance();
    EXPECT_EQ(d->gameObject()->name(), "ResDebuger");
    // m_DebugUI is a plain pointer to the current page, which the overlay owns through a separate
    // member. Comparing the two shows which page is active.
    EXPECT_EQ(d->m_DebugUI, d->m_DebugUI_Main.get());

    d->Show(false);
    player.Frame(0.02);
    EXPECT_TRUE(GUI::lastRepaint().empty());
}

TEST_F(ResDebugerTest, TwoRecordsCountTwo) {
    AddRecord("a.bundle", 1);
    AddRecord("b.bundle", 2);
    Shown();
    EXPECT_TRUE(Drawn(GUIControlKind::Label, "All UsedAssetBundle count : 2"));
}

TEST_F(ResDebugerTest, AllAssetBundleThenARowsDetailOpensTheDetailPage) {
    auto a = AddRecord("a.bundle", 2, true, {"Assets/x.txt", "Assets/y.txt"});
    AddRecord("b.bundle", 1);
    dbg::ResDebuger& d = Shown();
    Press("AllAssetBundle");
    EXPECT_EQ(d.m_DebugUI, d.m_UsedAssetBundleView.get());
    // Column titles are drawn as buttons too, so the title row comes before the two record rows.
    // Each row holds name, reference count and "Detail", in the order the records were added.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Back", "Refresh", "AssetBundle", "Bundle RefCnt", "Detail",
                                                   "a.bundle", "2", "Detail", "b.bundle", "1", "Detail"}));
    // Title 20, two rows of 18 and 100 more: 156.
    EXPECT_FLOAT_EQ(d.m_UsedAssetBundleView->m_ListView.listHeight, 20 + 2 * 18 + 100);

    // The first "Detail" is the column title; the row's sits below it.
    const GUIControl* rowDetail = nullptr;
    // The title cell does not pass the strict `> 100`, while the first row starts at 120. The
    // `!rowDetail` test keeps the first match, which is a.bundle's cell and not b.bundle's.
    for (const GUIControl& c : GUI::lastRepaint())
        if (!rowDetail && c.text == "Detail" && c.rect.y > 100) rowDetail = &c;
    ASSERT_NE(rowDetail, nullptr);
    const engine::Rect detailCell = rowDetail->rect;  // the record is replaced by the next repaint
    EXPECT_FLOAT_EQ(detailCell.y, 100 + 20);
    // Pressed by position, because three buttons carry the text "Detail" and a label could not
    // tell the rows apart.
    GUI::InjectPress(detailCell.center());
    player.Frame(0.02);
    EXPECT_EQ(d.m_DebugUI, d.m_AbPkgDetailView.get());
    EXPECT_EQ(d.m_AbPkgDetailView->bundleName, "a.bundle");
    // The bundle holds two assets, yet the page lists neither: it shows what was loaded from the
    // bundle, not what is in it.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Back", "Refresh", "BundleName ", "a.bundle", "RefCnt : 2"}))
        << "no asset loaded yet";

    // Shown again after an asset was loaded: its path with its live instances.
    ASSERT_TRUE(a->Load("Assets/x.txt", std::nullopt));
    // Going back redraws the same two rows at the same places, so the rectangle saved earlier
    // still hits a.bundle's detail cell.
    Press("Back");
    GUI::InjectPress(detailCell.center());
    player.Frame(0.02);
    // Only x.txt gains a line, since y.txt was never loaded. The 0 is its number of live
    // instances; loading an asset does not count as one.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Back", "Refresh", "BundleName ", "a.bundle", "RefCnt : 2",
                                                   "Assets/x.txt : 0"}));

    Press("Back");
    EXPECT_EQ(d.m_DebugUI, d.m_UsedAssetBundleView.get()) << "the detail page goes back to the bundle list";
    Press("Back");
    EXPECT_EQ(d.m_DebugUI, d.m_DebugUI_Main.get());
}

TEST_F(ResDebugerTest, UnusedRowClickLogsAndOpensItsDetail) {
    AddRecord("used.bundle", 1);
    AddRecord("idle.bundle", 0);
    dbg::ResDebuger& d = Shown();
    // The label has to match the drawn text letter for letter, spelling included.
    Press("AllUnsedAssetBundle");
    ASSERT_EQ(d.m_UnusedAssetBundleView->bundles.size(), 1u);
    // The label is enough here: with one row listed, its reference count is the only button
    // reading "0". It sits in column 1, after the name, which is what the logged line reports.
    Press("0");  // the count cell of the only row
    EXPECT_NE(std::find(logs.begin(), logs.end(), "row 0  column 1  idle.bundle"), logs.end());
    // A click on the count cell opens the detail page as well, so the "Detail" cell is not the
    // only way in.
    EXPECT_EQ(d.m_DebugUI, d.m_AbPkgDetailView.get());
    EXPECT_EQ(d.m_AbPkgDetailView->bundleName, "idle.bundle");
}

TEST_F(ResDebugerTest, ObjectRowsKeepCopiedNamesUntilTheNextRefresh) {
    auto a = AddRecord("a.bundle", 1);
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    auto obd = std::make_shared<bnd::ObjectBundleData>();
    obd->SetMainBundle(a);
    // The pool ties the live object to its bundle record; the AllObject page builds its row from
    // this pair.
    bnd::BundlePool::AddObjectBundleDataGameObj(com::qorv::plugin::res::ObjectRef(hero), obd);
    dbg::ResDebuger& d = Shown();
    Press("AllObject");
    EXPECT_TRUE(Drawn(GUIControlKind::Button, "Hero"));
    EXPECT_TRUE(Drawn(GUIControlKind::Button, "a.bundle"));

    // The object goes away between two refreshes. The row must not read its name through the dead
    // object, so the copy made at the last refresh has to serve.
    engine::DestroyImmediate(hero);
    player.Frame(0.02);
    EXPECT_TRUE(Drawn(GUIControlKind::Button, "Hero")) << "the row drawn from its copy";
    player.Frame(1.5);  // over a second of real time: the view refreshes
    EXPECT_TRUE(d.m_ObjectAssetBundleView->m_ListView.rows.empty());
    // One more frame is drawn so that the button check reads a repaint made from the emptied rows.
    player.Frame(0.02);
    EXPECT_FALSE(Drawn(GUIControlKind::Button, "Hero"));
}

TEST_F(ResDebugerTest, AViewSwitchDuringADrawTakesEffectAfterIt) {
    struct Switcher : dbg::IDebugUI {
        dbg::ResDebuger* d = nullptr;
        bool stillCurrent = false;
        // Asks for another page from inside its own Draw and notes whether it is still the current
        // one. Switching at once would change the page under the draw that is still running.
        void Draw() override {
            d->ShowMain();
            stillCurrent = d->m_DebugUI == this;
        }
        void Update() override {}
    } switcher;
    dbg::ResDebuger& d = Shown();
    switcher.d = &d;
    // The page is set directly, without ownership, and lives on this test's stack. The switch to
    // the main page also moves the pointer off it before the test returns.
    d.m_DebugUI = &switcher;
    player.Frame(0.02);
    EXPECT_TRUE(switcher.stillCurrent);
    EXPECT_EQ(d.m_DebugUI, d.m_DebugUI_Main.get());
}

// Draws one list from a behaviour's OnGUI.
struct ListDrawer : engine::GameBehaviour {
    // GUI calls belong inside OnGUI, so the list needs a behaviour to draw it. It is public so
    // that the test can fill it between frames.
    dbg::GUI_ListView list;
    void OnGUI() override { list.Draw(); }
};

TEST_F(ResDebugerTest, ListViewRowsHeightsAndAListenerThatRefillsTheRows) {
    auto* drawer = engine::GameObject::Create("List")->AddComponent<ListDrawer>();
    dbg::GUI_ListView& list = drawer->list;
    list.SetPosition(100, 100);
    list.SetTitleHeight(20);
    list.SetRowHeight(18);
    list.AddTitle("A", 50);
    list.AddTitle("B", 70);

    struct Case {
        const char* name;
        std::vector<std::string> items;
        bool added;
    };
    // The list has two columns, so only rows of exactly two items are taken. The row count goes 1,
    // 1, 1, 2, 3 through these cases.
    const Case cases[] = {
        {"one per column", {"r0a", "r0b"}, true},
        {"too few", {"x"}, false},
        {"too many", {"x", "y", "z"}, false},
        {"one per column again", {"r1a", "r1b"}, true},
        {"and a third", {"r2a", "r2b"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        size_t before = list.rows.size();
        list.AddRow(c.items);
        EXPECT_EQ(list.rows.size(), before + (c.added ? 1 : 0));
        // Compares two truths: the refusal line is the last one logged exactly when the row was
        // not added. Clearing the log for each case stops an earlier refusal from satisfying a
        // later one.
        EXPECT_EQ(!logs.empty() && logs.back() == "items == null || items.Length != titles.Count", !c.added);
    }
    logs.clear();
    list.AddRow(nullptr);
    EXPECT_EQ(logs, (std::vector<std::string>{"items == null || items.Length != titles.Count"}));
    // Cells carry the index of their row among the accepted ones. r1b came with the fourth AddRow
    // call but is in row 1, since the two refused rows took no index.
    EXPECT_EQ(list.rows[1][1].row, 1);
    EXPECT_EQ(list.rows[1][1].column, 1);

    player.Frame(0.02);
    // 20 for the title, 3 * 18 for the rows and 100 more make 174.
    EXPECT_FLOAT_EQ(list.listHeight, 174);
    const GUIControl* item = GUI::FindControl(GUIControlKind::Button, "r1b");
    ASSERT_NE(item, nullptr);
    // Column B starts after column A's width: x is 100 + 50 = 150. Row 1 lies below the title and
    // row 0: y is 100 + 20 + 18 = 138.
    EXPECT_FLOAT_EQ(item->rect.x, 100 + 50);
    EXPECT_FLOAT_EQ(item->rect.y, 100 + 20 + 18);
    EXPECT_FLOAT_EQ(item->rect.width, 70);
    EXPECT_FLOAT_EQ(item->rect.height, 18);

    // The listener empties and refills the rows it is called from.
    std::vector<std::pair<int, int>> clicks;
    // The listener destroys the very cell whose click is being handled, so the draw must not touch
    // its old rows or cells once the listener returns.
    list.AddRowClickedListener([&](int row, int column) {
        clicks.emplace_back(row, column);
        list.ClearRowData();
        list.AddRow({"new", "row"});
    });
    Press("r0a");
    // Exactly one click: the refilled row lies where r0a was, and the same press must not count
    // again for it.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_TRUE(Drawn(GUIControlKind::Button, "new"));
}

}  // namespace
