// Scenes loaded out of bundles: progress reports, reference life of the
// scenes' bundles, refusals and failures.
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "tests/resources/res_test_support.h"

namespace restest {
namespace {

using State = res::callback::LoadSceneState;

// One call of the scene-loaded callback, kept so that a test can check the whole sequence after
// the ticks. In these tests progress stays at or below 0.9 while loading and is 1.0 with Finished,
// but an Error can carry 1.0 too, so progress alone does not tell success. The tests read error
// only from reports whose state is Error.
struct Report {
    std::string scene;
    State state;
    float progress;
    int error;
};

// Fixture that ties the three sides of a scene load together: the fake opener supplies bundles,
// Tick() drives the plugin, and player.Frame() lets the engine finish its own load. A test
// describes its scenes, calls Start(), requests a load, then steps ticks and frames by hand or
// through RunUntilFinished() and compares the collected reports.
class Scenes : public ResFixture {
protected:
    // A scene asset "Assets/Scenes/<name>.scene" in bundle <own>, listed with its dependencies.
    void AddScene(const std::string& name, const std::string& own, std::vector<std::string> deps = {}) {
        const std::string path = "Assets/Scenes/" + name + ".scene";
        opener->AddEntries(own, {{path, engine::AssetType::Scene, SceneJson(name, name + "Root")}});
        // A dependency the opener already knows is left as it is. Two scenes can therefore share
        // one, and a bundle that a test filled beforehand, such as "dep" holding Assets/tex.txt,
        // keeps its contents instead of being added again empty.
        for (const auto& d : deps)
            if (!opener->bundles.count(d)) opener->Add(d, {});
        // The own bundle comes first in the list and the dependencies follow. AddScene("S", "own",
        // {"d1", "d2", "d3"}) lists own, d1, d2, d3, although the loader opens them as d1, d2, d3,
        // own.
        std::vector<std::string> list{own};
        list.insert(list.end(), deps.begin(), deps.end());
        catalogue[path] = list;
    }
    res::ResourceManager& Start() {
        // The catalogue is handed over here, so tests fill it before calling Start().
        auto& f = Facade(catalogue);
        f.RegisterSceneLoadedCallBack([this](const std::string& scene, State s, float p, int e) {
            reports.push_back({scene, s, p, e});
        });
        return f;
    }
    std::vector<float> Progress() const {
        std::vector<float> out;
        for (const auto& r : reports)
            if (r.state == State::Progress) out.push_back(r.progress);
        return out;
    }
    // Looks at the last report only. A Finished report left from an earlier load would count for
    // the next one, so a test that loads again clears reports first. The state has to be checked
    // as well, since error reports also come with progress 1.0.
    bool Finished() const {
        return !reports.empty() && reports.back().state == State::Finished && reports.back().progress == 1.0f;
    }
    // Ticks the plugin and runs player frames until the scene has loaded.
    void RunUntilFinished(int maxRounds = 10) {
        // Each round ticks first, so that the plugin can hand the scene to the engine, and then
        // runs a frame, in which the engine completes it. The bound turns a load that hangs into a
        // test failure instead of an endless loop.
        for (int i = 0; i < maxRounds && !Finished(); ++i) {
            Tick();
            player.Frame(0.016);
        }
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(Finished());
    }
public:
    // A scene asset whose text is given as it is.
    void AddSceneText(const std::string& name, const std::string& own, const std::string& text) {
        const std::string path = "Assets/Scenes/" + name + ".scene";
        opener->AddEntries(own, {{path, engine::AssetType::Scene, text}});
        catalogue[path] = {own};
    }

protected:
    // Searches every report since the last clear, unlike Finished(), so an error is found even if
    // other reports came after it.
    bool HasError() const {
        return std::any_of(reports.begin(), reports.end(), [](const Report& r) { return r.state == State::Error; });
    }
    bnd::SceneLoader& Loader2() { return *Loader().GetSceneLoader(); }
    // Uses the looked-up record without a check, so the bundle has to be in the pool. A released
    // bundle with count 0 stays there until it is cleaned out; where the entry itself is in doubt,
    // ask ContainBundleData first.
    int Count(const std::string& bundle) { return bnd::BundlePool::GetBundleData(bundle)->RefCount(); }

    engine::Player player;
    // Asset path to the bundles it needs, its own bundle first.
    std::map<std::string, std::vector<std::string>> catalogue;
    std::vector<Report> reports;
};

TEST_F(Scenes, ProgressWithThreeDependencies) {
    // Four steps per open, so one Advance() is a quarter of a bundle.
    opener->frames = 4;
    AddScene("S", "own", {"d1", "d2", "d3"});
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    EXPECT_TRUE(reports.empty());  // the work starts on the next tick
    Tick();
    EXPECT_EQ(opener->asyncCalls, (std::vector<std::string>{"d1", "d2", "d3", "own"}));
    // The references are taken when the opens start, not when they complete: no request has
    // advanced yet.
    EXPECT_EQ(Count("d1"), 1);
    EXPECT_EQ(Count("own"), 1);

    opener->RequestOf("d1")->Advance();  // a quarter done
    Tick();
    ASSERT_EQ(Progress().size(), 1u);
    // Bundles fill the first 0.9 of the progress in equal shares. With four bundles a share is
    // 0.225, and a quarter of d1 gives 0.05625. The tick that started the opens reported nothing,
    // hence the single entry.
    EXPECT_FLOAT_EQ(Progress()[0], 0.25f * 0.9f / 4.0f);
    opener->RequestOf("d1")->ForceComplete();
    opener->RequestOf("d2")->ForceComplete();
    Tick();
    // Two whole shares: 2 * 0.225 = 0.45.
    EXPECT_FLOAT_EQ(Progress().back(), 2.0f * 0.9f / 4.0f);  // d3 loading, nothing done yet

    opener->RequestOf("d3")->ForceComplete();
    opener->RequestOf("own")->Advance();
    opener->RequestOf("own")->Advance();  // half done
    // Cleared so that the size check below counts the reports of this one tick.
    reports.clear();
    Tick();
    // All dependencies ready, then the own bundle's progress in the same tick.
    ASSERT_EQ(Progress().size(), 2u);
    // Three shares, 0.675, compared exactly: this is the value the float arithmetic yields, and
    // regrouping the same formula could shift the last bit and fail here. The next check allows
    // for rounding: 3.5 * 0.225 = 0.7875.
    EXPECT_EQ(Progress()[0], 0.67499995f);
    EXPECT_FLOAT_EQ(Progress()[1], 3.5f * 0.9f / 4.0f);

    opener->RequestOf("own")->ForceComplete();
    reports.clear();
    Tick();
    ASSERT_EQ(Progress().size(), 2u);
    EXPECT_EQ(Progress()[0], 0.67499995f);
    EXPECT_EQ(Progress()[1], 0.9f);
    // Bundles being ready only moves the state on; the engine's load waits for the next tick.
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::LoadScene);

    reports.clear();
    Tick();  // starts the engine's load
    Tick();  // the engine loads it at the next frame
    ASSERT_EQ(Progress().size(), 1u);
    EXPECT_EQ(Progress()[0], 0.9f);
    // The frame alone brings the Finished report, with no tick after it.
    player.Frame(0.016);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(reports.back().scene, "Assets/Scenes/S.scene");
    EXPECT_TRUE(player.scenes().GetSceneByName("S"));
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::Idle);
    // Every opened bundle stays counted once for the scene.
    for (const char* b : {"own", "d1", "d2", "d3"}) EXPECT_EQ(Count(b), 1) << b;
}

TEST_F(Scenes, SceneWithoutDependencies) {
    opener->frames = 2;
    AddScene("S", "own");
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    Tick();
    Tick();
    opener->RequestOf("own")->Advance();
    Tick();
    opener->RequestOf("own")->ForceComplete();
    Tick();
    // With no dependencies the "dependencies ready" report is still sent and is worth 0 of 1
    // bundle, so each tick after the first gives a pair: 0 and 0, then 0 and 0.45 (half of the
    // only bundle), then 0 and 0.9.
    EXPECT_EQ(Progress(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.45f, 0.0f, 0.9f}));
    RunUntilFinished();
}

TEST_F(Scenes, ReplacingLoadReleasesEarlierScenesOnce) {
    opener->instant = true;
    AddScene("A", "a", {"shared"});
    AddScene("B", "b", {"shared"});
    AddScene("C", "c");
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/A.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/B.scene", engine::LoadSceneMode::Additive);
    RunUntilFinished();
    // Added to the open scenes: nothing is released.
    EXPECT_EQ(Count("a"), 1);
    EXPECT_EQ(Count("b"), 1);
    // One reference from each scene that lists the bundle.
    EXPECT_EQ(Count("shared"), 2);
    // After an additive load the earlier scene sits in the list of records to release later, while
    // the newest is the current one. Both pointers are taken now because the replacing load
    // empties the list, and the counts are read through them afterwards.
    bnd::ObjectBundleDataPtr recA = Loader2().NeedDestorySceneBundleDatas().at(0);
    bnd::ObjectBundleDataPtr recB = Loader2().CurrSceneBundleData();
    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/C.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
    EXPECT_EQ(recA->RefCount(), 0);
    EXPECT_EQ(recB->RefCount(), 0);
    EXPECT_EQ(Count("a"), 0);
    EXPECT_EQ(Count("b"), 0);
    // Has to drop from 2 to 0: each of the two scenes gives back its own reference, exactly once.
    EXPECT_EQ(Count("shared"), 0);
    EXPECT_EQ(Count("c"), 1);
    // The message says that a reference count went wrong; a second release of the same record is
    // what this guards against.
    EXPECT_FALSE(Logged("引用计数出错"));
    EXPECT_TRUE(Loader2().NeedDestorySceneBundleDatas().empty());
    // A forced clean now unloads the released bundles and keeps C's.
    f.ForceMemClean();
    Tick();
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("a"));
    EXPECT_FALSE(bnd::BundlePool::ContainBundleData("shared"));
    EXPECT_TRUE(bnd::BundlePool::ContainBundleData("c"));
}

TEST_F(Scenes, RefusalsLogAndReportNothing) {
    opener->instant = true;
    AddScene("S", "own");
    auto& f = Start();
    auto& loader = Loader();
    // The loader is called directly here, with configs built by hand: first an empty path, then a
    // path without a bundle list.
    loader.LoadSceneAsync(std::make_shared<res::BundleResConfig>("", std::vector<std::string>{"own"}),
                          engine::LoadSceneMode::Single);
    EXPECT_TRUE(Logged("Failed to load sence ,scene name is null "));
    loader.LoadSceneAsync(std::make_shared<res::BundleResConfig>("Assets/X.scene", std::nullopt),
                          engine::LoadSceneMode::Single);
    EXPECT_TRUE(Logged("Failed to load sence : Assets/X.scene "));
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    // No tick has run since the first request, yet this one is refused: the loader counts as busy
    // from the request on, not from the first open.
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(Logged("One scene is loading,scene name Assets/Scenes/S.scene"));
    EXPECT_TRUE(reports.empty());
    RunUntilFinished();
    // The refused additive request was dropped, not queued, so there is one Finished report.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const Report& r) { return r.state == State::Finished; }), 1);
}

TEST_F(Scenes, EngineWithoutTheSceneReportsErrorThree) {
    opener->instant = true;
    // The bundle is listed for the path but holds no scene of that name.
    opener->Add("own", {"Assets/other.txt"});
    catalogue["Assets/Scenes/Missing.scene"] = {"own"};
    AddScene("S", "s");
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/Missing.scene", engine::LoadSceneMode::Single);
    // No player frame runs here, so the failure has to come out of the ticks alone.
    for (int i = 0; i < 4; ++i) Tick();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().state, State::Error);
    EXPECT_EQ(reports.back().error, 3);
    EXPECT_EQ(reports.back().progress, 1.0f);
    EXPECT_TRUE(Logged("Failed to load scene : sceneName,Assets/Scenes/Missing.scene, errorCode 3"));
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::Idle);
    // Not waiting on the engine's event: a later scene load of someone else ends nothing.
    player.scenes().LoadSceneFromJson(SceneJson("Other", "O"), "Other.scene.json", engine::LoadSceneMode::Additive);
    EXPECT_EQ(reports.back().state, State::Error);
    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
}

// The engine takes the load and then fails it: the operation completes with
// no scene-loaded event. The loader gives up with error 3 and takes the next.
struct EngineFailCase {
    const char* name;
    const char* text;        // the scene asset's text
    bool unloadAfterStart;   // the bundle goes away once the engine's load started
    // GoogleTest finds PrintTo by argument lookup and shows the case's name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const EngineFailCase& c, std::ostream* os) { *os << c.name; }
};
class ScenesEngineFail : public Scenes, public ::testing::WithParamInterface<EngineFailCase> {};

TEST_P(ScenesEngineFail, FailsWithErrorThreeAndTheNextLoadIsTaken) {
    const auto& c = GetParam();
    opener->instant = true;
    AddSceneText("Bad", "bad", c.text);
    AddScene("S", "s");
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/Bad.scene", engine::LoadSceneMode::Single);
    // With instant opens three ticks are needed: one starts the opens, one finds the bundles
    // ready, one starts the engine's load. The case can then interfere while the engine still has
    // the load pending.
    for (int i = 0; i < 3; ++i) Tick();
    ASSERT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::TickLoadSceneProgress);
    if (c.unloadAfterStart) bnd::BundlePool::GetBundleData("bad")->Bundle()->Unload(true);
    // The frame goes first so that the engine can fail its operation, and the tick after it lets
    // the loader notice. No event announces this failure.
    for (int i = 0; i < 5 && !HasError(); ++i) {
        player.Frame(0.016);
        Tick();
    }
    ASSERT_TRUE(HasError());
    EXPECT_EQ(reports.back().state, State::Error);
    EXPECT_EQ(reports.back().error, 3);
    EXPECT_EQ(reports.back().progress, 1.0f);
    EXPECT_EQ(reports.back().scene, "Assets/Scenes/Bad.scene");
    EXPECT_EQ(CountLogged("Failed to load scene : sceneName,Assets/Scenes/Bad.scene, errorCode 3"), 1);
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::Idle);

    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    // Checked right after the request, as a loader still busy with the failed scene would refuse
    // it on the spot.
    EXPECT_FALSE(Logged("One scene is loading"));
    RunUntilFinished();
    // The failed scene's bundle went with the replacing load.
    EXPECT_EQ(Count("bad"), 0);
    EXPECT_EQ(Count("s"), 1);
    EXPECT_FALSE(HasError());
}

// The first two cases fail through their text: broken JSON, and valid JSON naming a component type
// the engine does not know. SourceGone has a plain valid scene, so its failure rests on the unload
// flag alone.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ScenesEngineFail,
    ::testing::Values(EngineFailCase{"NotJson", "{ not json", false},
                      EngineFailCase{"UnknownComponent",
                                     R"({"name": "Bad", "objects": [{"name": "R", "components": [{"type": "No.Such.Type"}]}]})",
                                     false},
                      EngineFailCase{"SourceGone", R"({"name": "Bad", "objects": [{"name": "R"}]})", true}),
    [](const ::testing::TestParamInfo<EngineFailCase>& i) { return std::string(i.param.name); });

// An error is reported before the loader goes idle; a report that raises
// leaves the step to be tried again on the next tick, with nothing given
// back twice.
struct ErrorOrderCase {
    const char* name;
    int error;
    // A plain function pointer, so the lambdas below cannot capture. They get the opener and the
    // catalogue as arguments because those are out of their reach in the fixture, and AddSceneText
    // is public so that they can call it.
    void (*setUp)(Scenes&, FakeOpener&, std::map<std::string, std::vector<std::string>>&);
    friend void PrintTo(const ErrorOrderCase& c, std::ostream* os) { *os << c.name; }
};
class ScenesErrorOrder : public Scenes, public ::testing::WithParamInterface<ErrorOrderCase> {};

TEST_P(ScenesErrorOrder, ReportsBeforeIdleAndRepeatsAfterARaisingReport) {
    const auto& c = GetParam();
    opener->instant = true;
    c.setUp(*this, *opener, catalogue);
    AddScene("S", "s");
    auto& f = Start();
    std::vector<bnd::SceneLoader::LoadState> statesAtError;
    // One raise only: at the first error 1 > 0 throws, at the second 0 > 0 does not. A correct run
    // therefore sees exactly two error reports.
    int raises = 1;
    f.RegisterSceneLoadedCallBack([&](const std::string& scene, State s, float p, int e) {
        reports.push_back({scene, s, p, e});
        if (s != State::Error) return;
        // Recorded before the throw, so the state at the refused report is kept too.
        statesAtError.push_back(Loader2().State());
        if (raises-- > 0) throw base::InvalidOperationException("report refused");
    });
    f.LoadSceneAsync("Assets/Scenes/Bad.scene", engine::LoadSceneMode::Single);
    // The bound leaves room for the case that goes through all its reopen tries before the first
    // error.
    for (int i = 0; i < 20 && statesAtError.size() < 2; ++i) {
        Tick();
        player.Frame(0.016);
    }
    ASSERT_EQ(statesAtError.size(), 2u);
    // The exception ends in the manager's Tick, which logs it; it does not reach the test.
    EXPECT_TRUE(Logged("ResourceManager:Tick,Error : report refused"));
    for (auto st : statesAtError) EXPECT_NE(st, bnd::SceneLoader::LoadState::Idle);
    // Idle is reached only once a report has returned normally.
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::Idle);
    for (const auto& r : reports) {
        if (r.state == State::Error) {
            EXPECT_EQ(r.error, c.error);
        }
    }
    EXPECT_FALSE(Logged("引用计数出错"));

    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
    EXPECT_FALSE(Logged("引用计数出错"));
    // The BundleNotStarted case lists "nowhere" and has no "bad" bundle at all, so the pool is
    // asked before counting.
    if (bnd::BundlePool::ContainBundleData("bad")) {
        EXPECT_EQ(Count("bad"), 0);
    }
}

// Error 1 stands for bundles that could not be opened, error 3 for bundles that opened but whose
// scene did not load. The cases cover two ways into each.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ScenesErrorOrder,
    ::testing::Values(
        ErrorOrderCase{"BundleNotStarted", 1,
                       [](Scenes&, FakeOpener&, std::map<std::string, std::vector<std::string>>& cat) {
                           cat["Assets/Scenes/Bad.scene"] = {"nowhere"};
                       }},
        ErrorOrderCase{"BundleKeepsFailing", 1,
                       [](Scenes&, FakeOpener& o, std::map<std::string, std::vector<std::string>>& cat) {
                           o.AddDamaged("bad");
                           cat["Assets/Scenes/Bad.scene"] = {"bad"};
                       }},
        ErrorOrderCase{"NoSceneInBundle", 3,
                       [](Scenes&, FakeOpener& o, std::map<std::string, std::vector<std::string>>& cat) {
                           o.Add("bad", {"Assets/other.txt"});
                           cat["Assets/Scenes/Bad.scene"] = {"bad"};
                       }},
        ErrorOrderCase{"EngineFailsTheLoad", 3,
                       [](Scenes& t, FakeOpener&, std::map<std::string, std::vector<std::string>>&) {
                           t.AddSceneText("Bad", "bad", "{ not json");
                       }}),
    [](const ::testing::TestParamInfo<ErrorOrderCase>& i) { return std::string(i.param.name); });

TEST_F(Scenes, OnlyTheRequestedSceneEndsTheLoad) {
    opener->instant = true;
    AddScene("S", "own");
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    for (int i = 0; i < 3; ++i) Tick();
    ASSERT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::TickLoadSceneProgress);
    player.scenes().LoadSceneFromJson(SceneJson("Other", "O"), "Other.scene.json", engine::LoadSceneMode::Additive);
    // The loader matches the scene that was loaded against the one it asked for; ending on just
    // any scene-loaded event would report S as finished too early.
    EXPECT_FALSE(Finished());
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::TickLoadSceneProgress);
    player.Frame(0.016);
    EXPECT_TRUE(Finished());
}

TEST_F(Scenes, SharedBundleIsReusedAndCountedAgain) {
    opener->instant = true;
    opener->Add("dep", {"Assets/tex.txt"});
    AddScene("S", "own", {"dep"});
    catalogue["Assets/tex.txt"] = {"dep"};
    auto& f = Start();
    // Opens "dep" outside the asynchronous path, so it does not show up in asyncCalls.
    ASSERT_TRUE(f.LoadResource("Assets/tex.txt"));
    EXPECT_EQ(Count("dep"), 1);
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
    EXPECT_EQ(opener->asyncCalls, std::vector<std::string>{"own"});
    // One reference for the loaded text and one for the scene.
    EXPECT_EQ(Count("dep"), 2);
}

TEST_F(Scenes, AssetLoadWaitsForAnOpenTheSceneLoaderStarted) {
    AddScene("S", "own");
    opener->AddEntries("own", {{"Assets/Scenes/S.scene", engine::AssetType::Scene, SceneJson("S", "R")},
                               {"Assets/in_own.txt", engine::AssetType::Text, "x"}});
    catalogue["Assets/in_own.txt"] = {"own"};
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    Tick();  // the scene loader starts the open
    // The asset lives in the very bundle whose open is pending, so its load has to join that open
    // instead of asking for a second one.
    int idx = f.LoadResourceAsync("Assets/in_own.txt", 0);
    std::string got;
    f.RegisterCallBack(idx, [&](int, res::ObjectRef o) { got = TextOf(o); });
    for (int i = 0; i < 3; ++i) Tick();
    // Ticks alone do not complete the open, so the asset load must still be waiting, which the
    // in-flight count of 1 confirms.
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(Loader().InFlightCount(), 1u);
    opener->CompleteAll();
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(got, "x");
    // A single open served both the scene and the asset.
    EXPECT_EQ(opener->asyncCalls, std::vector<std::string>{"own"});
    RunUntilFinished();
}

TEST_F(Scenes, BundleThatKeepsFailingEndsTheLoadAfterBoundedTries) {
    opener->instant = true;
    opener->AddDamaged("own");
    catalogue["Assets/Scenes/S.scene"] = {"own"};
    AddScene("T", "t");
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    // Twelve ticks have to cover the first open and every reopen up to MaxReloadTries; raising
    // that constant may call for more ticks here.
    for (int i = 0; i < 12; ++i) Tick();
    EXPECT_EQ(CountLogged("Reload AssetBundle 重新请求资源, 等待资源释放"), bnd::SceneLoader::MaxReloadTries);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().state, State::Error);
    EXPECT_EQ(reports.back().error, 1);
    EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::Idle);
    // The failed scene holds no reference; the next scene loads.
    EXPECT_EQ(Count("own"), 0);
    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/T.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
}

// An open that throws (out of file descriptors) did not start: at the first
// open the load fails at once with error 1; a reopen that throws is one of
// the bounded tries. Either way the scene hears its error and the next scene
// loads.
TEST_F(Scenes, OpenThatThrowsEndsTheLoadWithErrorOne) {
    struct Case {
        const char* bundle;
        bool firstOpenStarts;  // opens damaged first, so only the reopens throw
        int opens;             // opens asked of the opener in all
    };
    // own1 throws at its first open and gets no retry, so 1 open. own2 starts once, fails as
    // damaged, and then each reopen throws: 1 + MaxReloadTries opens.
    const Case cases[] = {{"own1", false, 1}, {"own2", true, 1 + bnd::SceneLoader::MaxReloadTries}};
    for (const Case& c : cases) catalogue[std::string("Assets/Scenes/") + c.bundle + ".scene"] = {c.bundle};
    AddScene("T", "t");
    auto& f = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        reports.clear();
        opener->instant = true;
        if (c.firstOpenStarts)
            opener->AddDamaged(c.bundle);
        else
            opener->throwing.insert(c.bundle);
        f.LoadSceneAsync(std::string("Assets/Scenes/") + c.bundle + ".scene", engine::LoadSceneMode::Single);
        Tick();
        // Comes after the first tick on purpose: own2's first open has started by then, so only
        // its reopens throw. For own1 the name was already entered above.
        opener->throwing.insert(c.bundle);
        for (int i = 0; i < 12; ++i) Tick();
        EXPECT_TRUE(Logged(std::string("Too many open files: ") + c.bundle));
        // asyncCalls grows over both cases, but counting by bundle name keeps them apart. Opens
        // that throw are counted as well.
        EXPECT_EQ(std::count(opener->asyncCalls.begin(), opener->asyncCalls.end(), c.bundle), c.opens);
        ASSERT_EQ(std::count_if(reports.begin(), reports.end(), [](const Report& r) { return r.state == State::Error; }),
                  1);
        EXPECT_EQ(reports.back().state, State::Error);
        EXPECT_EQ(reports.back().error, 1);
        EXPECT_EQ(Loader2().State(), bnd::SceneLoader::LoadState::Idle);
    }
    // The throw is handled within the scene load and turned into error 1, unlike a raising report,
    // which gets as far as the manager's Tick.
    EXPECT_FALSE(Logged("ResourceManager:Tick,Error"));
    reports.clear();
    f.LoadSceneAsync("Assets/Scenes/T.scene", engine::LoadSceneMode::Single);
    RunUntilFinished();
}

TEST_F(Scenes, UnlocatableBundleFailsWithErrorOne) {
    // "own" can be opened, but the dependency "nowhere" is unknown to the opener, and one such
    // bundle is enough to fail the scene.
    catalogue["Assets/Scenes/S.scene"] = {"own", "nowhere"};
    opener->Add("own", {});
    auto& f = Start();
    f.LoadSceneAsync("Assets/Scenes/S.scene", engine::LoadSceneMode::Single);
    Tick();
    EXPECT_TRUE(Logged("Failed to LoadBundleAsync: nowhere"));
    EXPECT_TRUE(Logged("场景资源加载失败1 ！！nowhere "));
    // The load fails on the tick that starts the opens, so the error is the only report, with no
    // progress before it.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, State::Error);
    EXPECT_EQ(reports[0].error, 1);
}

}  // namespace
}  // namespace restest
