// The start-up script package step: roads, the version table, the unpack out
// of the package, the loading bar and the one hand-over. The build
// configuration comes from a stand-in for the resource layer that delivers in
// its own per-frame step, before the helper's, as the resource facade does.
#include "update/update_managr_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundles/settings.h"
#include "core/app_const.h"
#include "core/app_facade.h"
#include "core/client_app.h"
#include "core/game_main.h"
#include "core/game_manager.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "tests/update/zip_build.h"
#include "update/bind.h"

using AppFramework::Util;
using update_test::BuildZip;
using update_test::ScratchDir;
using update_test::ZipItem;

namespace {

// The object names form the paths that Text() and Bar() look up, so renaming one here means
// changing those too.
const char* kScene = R"({"name": "Launch", "objects": [
  {"name": "UIRoot", "children": [{"name": "NormalRoot", "children": [{"name": "Loading_01_UI", "children": [
    {"name": "_Slider_01", "components": [{"type": "engine.UI.Slider"}]},
    {"name": "_ProgressText", "components": [{"type": "engine.UI.Text"}]}]}]}]}]})";

// Shown together with the bar at 0.7 once the step has handed over.
const std::string kLoading = "加载资源！(不消耗流量)";

// Delivers the loads asked through Util's asset link in its Update.
struct LoadRequest {
    std::string path;
    std::function<void(engine::Object*)> onLoaded;
};

// Requests wait in a queue owned by the fixture until this component's Update. Boot() sets both
// pointers before the first frame, and Update relies on that.
class FakeResourceLayer : public engine::GameBehaviour {
public:
    std::unique_ptr<engine::TextAsset> config;  // null: the load fails and never calls back
    std::vector<LoadRequest>* requests = nullptr;
    std::function<void()>* afterDelivery = nullptr;
    void Update() override {
        std::vector<LoadRequest> now;
        // Taking the whole queue first means that a load asked for inside a callback lands in the
        // emptied queue and waits for the next Update, instead of growing the vector this loop
        // walks.
        now.swap(*requests);
        for (auto& r : now) {
            // The request has already left the queue, so it is dropped for good and the asker
            // hears nothing. This is what drives the helper into its timeout.
            if (!config) continue;
            r.onLoaded(config.get());
            // Runs straight after the callback returns, in the same Update, so a test sees exactly
            // what the delivery itself changed, before later frames add to it.
            if (*afterDelivery) (*afterDelivery)();
        }
    }
};

// How the resource layer answers a load of the build configuration.
enum class Link {
    Delivers,  // queued, delivered in the layer's next Update
    Refuses,   // answered at once without an asset, as an unlisted path is
    Missing,   // no resource layer installed the link
};

// Runs the real helper in a player over a scratch folder. A test calls Boot() first, then lays out
// packages, stored version and old scripts, then AddHelper(), and finally Frame(). PutPackage()
// asks the running application for its platform, so it cannot come before Boot().
class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {}
    // The player goes first, while the fixture members its components point to still exist. Left
    // to member destruction, requests_ and afterDelivery_ would go before player_, because members
    // are destroyed in reverse order of declaration.
    void TearDown() override {
        player_.reset();
        Reset();
    }
    // These are statics that outlive a player. One test lowers the timeout to 1 s, and without
    // this the shorter limit would leak into the tests after it.
    static void Reset() {
        Util::ResetForTests();
        AppFramework::AppConst::ResetForTests();
        AppFramework::GameManager::links() = {};
        UpdateManagrHelper::buildConfigTimeout = 15.0f;
    }

    // Android: the package is an apk holding assets/bundles/zel.zip.
    void Boot(engine::RuntimePlatform platform, std::optional<std::string> resVer = "1",
              const char* scene = kScene, Link link = Link::Delivers) {
        // Needed here as well as in TearDown(), because the table tests boot several times within
        // one test. It also means that links, a changed password or a changed timeout set before
        // Boot() are lost: set them afterwards.
        Reset();
        engine::PlayerConfig config;
        config.application.platform = platform;
        config.application.persistentDataPath = D() / "persist";
        config.application.streamingAssetsPath = D() / "StreamingAssets";
        // On Android the data path is the package file itself, which PutPackage() writes later.
        // Elsewhere it is a folder.
        config.application.dataPath = platform == engine::RuntimePlatform::Android ? D() / "app.apk" : D() / "Data";
        base::file::CreateDirectories(config.application.persistentDataPath);
        player_ = std::make_unique<engine::Player>(config);
        player_->scenes().LoadSceneFromJson(scene, "Launch.scene.json");
        // Only errors and exceptions are kept, so a plain log line or a warning does not upset the
        // tests that expect errors_ to be empty.
        engine::Debug::rawMessageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors_.push_back(m);
        });

        // Link::Missing matches neither branch and leaves the link as Reset() left it.
        if (link == Link::Delivers) {
            Util::loadAssetLink() = [this](const std::string& path, std::function<void(engine::Object*)> onLoaded) {
                requests_.push_back({path, std::move(onLoaded)});
            };
        } else if (link == Link::Refuses) {
            // The answer comes inside the call itself, before the asker has returned from it, and
            // the layer's queue is not involved.
            Util::loadAssetLink() = [](const std::string&, std::function<void(engine::Object*)> onLoaded) {
                onLoaded(nullptr);
            };
        }
        engine::GameObject* res = engine::GameObject::Create("Resources");
        layer_ = res->AddComponent<FakeResourceLayer>();
        layer_->requests = &requests_;
        layer_->afterDelivery = &afterDelivery_;
        // Without a version the layer has no config and swallows the request. With "2" the text
        // becomes {"appVer":"1.0.0","resVer":"2"}.
        if (resVer) {
            std::string json = R"({"appVer":"1.0.0","resVer":")" + *resVer + R"("})";
            layer_->config = std::make_unique<engine::TextAsset>(UpdateManagrHelper::_versionTextUrl,
                                                                 std::vector<uint8_t>(json.begin(), json.end()));
        }
        // kLaunch brings its own Application object and kScene does not, so one is created only
        // when the scene has none.
        app_ = engine::GameObject::Find("Application");
        if (!app_) app_ = engine::GameObject::Create("Application");
    }
    void AddHelper() {
        helper_ = app_->AddComponent<UpdateManagrHelper>();
        // Subscribed before the next frame runs the helper's Start, since on desktop the hand-over
        // already happens there and would otherwise be missed.
        helper_->onUpdateExit().Add([this] { ++exits_; });
    }

    // The script package in the package (Android: inside the apk, stored
    // unless `deflatedInApk`).
    void PutPackage(const std::vector<ZipItem>& items, bool deflatedInApk = false) {
        // Locked with whatever password AppConst holds at this moment. The wrong-password case
        // relies on that by changing the password just around this call.
        const std::string zip = D() / "zel-src.zip";
        BuildZip(zip, items, AppFramework::AppConst::LuaPackFixPassWorld());
        if (engine::Application::platform() == engine::RuntimePlatform::Android) {
            // The vector returned by ReadAllBytes lives until the end of this statement, long
            // enough for the string to copy from it. The length is passed explicitly because zip
            // data contains zero bytes, which would end a plain C string early.
            const std::string bytes = std::string(reinterpret_cast<const char*>(base::file::ReadAllBytes(zip).data()),
                                                  static_cast<size_t>(base::file::Length(zip)));
            // A zip inside a zip: the script package is one entry of the apk. Its own entries stay
            // locked with the script password, while the outer entry is not encrypted and is
            // either stored as it is or deflated once more.
            BuildZip(D() / "app.apk",
                     {{"assets/bundles/zel.zip", bytes, ZIP_EM_NONE, deflatedInApk ? ZIP_CM_DEFLATE : ZIP_CM_STORE},
                      {"assets/bundles/_build", "", ZIP_EM_NONE, ZIP_CM_STORE}},
                     "");
        } else {
            base::file::CreateDirectories(D() / "StreamingAssets/bundles");
            base::file::Copy(zip, D() / "StreamingAssets/bundles/zel.zip", true);
        }
    }

    // The folder the helper reports as mWriteRoot, as the desktop test checks.
    std::string Scripts() const { return D() / "persist/LuaScripts/lua"; }
    engine::UI::Text* Text() {
        return engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI/_ProgressText")->GetComponent<engine::UI::Text>();
    }
    engine::UI::Slider* Bar() {
        return engine::GameObject::Find("UIRoot/NormalRoot/Loading_01_UI/_Slider_01")->GetComponent<engine::UI::Slider>();
    }
    void Frame(double dt = 1.0 / 60) { player_->Frame(dt); }

    const ScratchDir& D() const { return *dirp_; }
    // Held by pointer so that a table test can swap in an empty folder between cases. Reset
    // player_ before swapping, since the running player still works in the old folder.
    std::unique_ptr<ScratchDir> dirp_ = std::make_unique<ScratchDir>();
    std::unique_ptr<engine::Player> player_;
    // The layer holds raw pointers to this and to afterDelivery_, so neither may go away while the
    // player runs.
    std::vector<LoadRequest> requests_;
    std::function<void()> afterDelivery_;
    // This and the next two pointers refer to objects of the current player. They are stale after
    // player_.reset() until Boot() and AddHelper() set them again.
    FakeResourceLayer* layer_ = nullptr;
    engine::GameObject* app_ = nullptr;
    UpdateManagrHelper* helper_ = nullptr;
    int exits_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace

TEST_F(HelperTest, DesktopHandsOverAtOnceAndTouchesNothing) {
    Boot(engine::RuntimePlatform::LinuxPlayer);
    AddHelper();
    // A marker that is neither 0 nor 0.7, the two values the step gives the bar on Android, so a
    // write of either would show.
    Bar()->set_value(0.25f);
    Frame();  // Start
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(requests_.empty());
    // Further frames must not raise the exit event a second time.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(exits_, 1);
    EXPECT_FALSE(engine::Prefs::HasKey(UpdateManagrHelper::APP_VERSION_KEY));
    EXPECT_EQ(Util::appVersionState, "");
    EXPECT_FLOAT_EQ(Bar()->value(), 0.25f);  // no loading-bar change
    EXPECT_EQ(helper_->mWriteRoot, D() / "persist/LuaScripts/lua");
    EXPECT_EQ(helper_->mDownloadRoot, D() / "persist/download");
    EXPECT_EQ(helper_->mAssetBoundRoot, D() / "StreamingAssets/bundles");
}

// The state comes from comparing the stored with the packaged version, while the unpack also
// depends on the script folder. The last row shows the two apart: versions "1" and "1" give
// "Common", yet the missing folder still forces an unpack.
TEST_F(HelperTest, VersionTableOnAndroid) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string resVer;
        bool folderPresent;
        const char* state;
        bool unpacks;
    } cases[] = {
        {"first launch", std::nullopt, "1", false, "Initialzie", true},
        {"same version, folder present", "1", "1", true, "Common", false},
        {"new version", "1", "2", true, "UpdateNow", true},
        {"same version, folder missing", "1", "1", false, "Common", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(engine::RuntimePlatform::Android, c.resVer);
        PutPackage({{"Main.lua", "function Main() end\n"}, {"Logic/Game.lua", "Game = {}\n"}});
        // For a first launch no key is written at all, which differs from having an old version
        // stored.
        if (c.stored) engine::Prefs::SetString(UpdateManagrHelper::APP_VERSION_KEY, *c.stored);
        if (c.folderPresent) {
            base::file::CreateDirectories(Scripts());
            // A witness file that is not in the package: it survives when the unpack is skipped
            // and disappears when the folder is replaced.
            base::file::WriteAllText(Scripts() + "/old.lua", "old");
        }
        AddHelper();
        // The value -1 cannot come from a real run, so the checks below also fail if the delivery
        // never took place.
        int exitsInCallback = -1;
        float barInCallback = -1;
        std::string storedInCallback;
        // Captures locals of this pass by reference, so it may run only while this pass lasts. The
        // player that calls it is reset at the end of the pass.
        afterDelivery_ = [&] {
            exitsInCallback = exits_;
            barInCallback = Bar()->value();
            storedInCallback = engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY);
        };

        Frame();  // Start asks for the build configuration; the layer delivers
        ASSERT_EQ(requests_.size(), 0u);
        EXPECT_EQ(Util::appVersionState, c.state);
        // Read right after the callback, so the new version was already stored by then, in the
        // unpacking cases too. As a failed unpack must leave the old version in place, the
        // unpacking is finished within the delivery as well.
        EXPECT_EQ(storedInCallback, c.resVer);
        if (!c.unpacks) {
            EXPECT_EQ(exitsInCallback, 1);  // handed over inside the callback
            EXPECT_FLOAT_EQ(barInCallback, 0.7f);
            EXPECT_EQ(Text()->text(), kLoading);
            EXPECT_TRUE(base::file::Exists(Scripts() + "/old.lua"));
            EXPECT_FALSE(base::file::Exists(Scripts() + "/Main.lua"));
        } else {
            // After an unpack the hand-over is held back to the next frame. This frame ends with
            // the files on disk and the progress text still showing.
            EXPECT_EQ(exitsInCallback, 0);
            EXPECT_EQ(exits_, 0);
            EXPECT_FALSE(base::file::Exists(Scripts() + "/old.lua"));  // the old folder is gone
            EXPECT_EQ(base::file::ReadAllText(Scripts() + "/Logic/Game.lua"), "Game = {}\n");
            EXPECT_TRUE(base::file::Exists(D() / "persist/Zip/zel.zip"));  // copied out of the apk first
            EXPECT_EQ(Text()->text(), "解压脚本中0%");
            EXPECT_FLOAT_EQ(Bar()->value(), 0.0f);
            Frame();  // the hand-over follows on the next frame
            EXPECT_EQ(exits_, 1);
            EXPECT_EQ(Text()->text(), kLoading);
            EXPECT_FLOAT_EQ(Bar()->value(), 0.7f);
        }
        EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY), c.resVer);
        // The extra frames would reveal a second hand-over or a late progress update that puts the
        // bar back.
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(exits_, 1);
        EXPECT_EQ(Text()->text(), kLoading);  // the bar is no longer overwritten
        EXPECT_FLOAT_EQ(Bar()->value(), 0.7f);
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        // Player first, then its folder. The counter belongs to the fixture and would otherwise
        // carry over into the next case.
        player_.reset();
        dirp_ = std::make_unique<ScratchDir>();
        exits_ = 0;
    }
}

// A zip in the download folder wins over the one in the package and forces an unpack by itself:
// stored and packaged version are both "1" and the script folder exists, which without the
// download would mean no unpack, as in the second row of the version table.
TEST_F(HelperTest, DownloadCopyIsUnpackedThenDeleted) {
    Boot(engine::RuntimePlatform::Android, "1");
    PutPackage({{"Main.lua", "from the package"}});
    base::file::CreateDirectories(D() / "persist/download");
    BuildZip(D() / "persist/download/zel.zip", {{"Main.lua", "downloaded"}},
             AppFramework::AppConst::LuaPackFixPassWorld());
    engine::Prefs::SetString(UpdateManagrHelper::APP_VERSION_KEY, "1");
    base::file::CreateDirectories(Scripts());
    AddHelper();
    Frame();
    EXPECT_EQ(Util::appVersionState, "Common");
    EXPECT_EQ(base::file::ReadAllText(Scripts() + "/Main.lua"), "downloaded");
    // The copy is still there after the frame that unpacks it and goes away by the frame that
    // hands over.
    EXPECT_TRUE(base::file::Exists(D() / "persist/download/zel.zip"));
    Frame();
    EXPECT_EQ(exits_, 1);
    EXPECT_FALSE(base::file::Exists(D() / "persist/download/zel.zip"));
}

// After a failure the next launch must be able to try again. With versions "1" and "2" the
// untouched stored version ensures that. With "1" and "1" only the missing folder does, so no
// partial folder may remain.
TEST_F(HelperTest, FailedUnpackKeepsTheStoredVersionAndDoesNotHangSilently) {
    struct Case {
        const char* name;
        std::optional<std::string> resVer;  // none: the build configuration never arrives
        // An empty list marks the wrong-password case, for which the loop builds its own package.
        std::vector<ZipItem> package;
        const char* logged;
        bool oldFolder;  // the scripts of an earlier unpack are there
    } cases[] = {
        {"entry outside the folder", "2", {{"Main.lua", "ok"}, {"../evil.lua", "evil"}}, "bad entry name", false},
        {"wrong password", "2", {}, "wrong password", true},
        {"no build configuration", std::nullopt, {{"Main.lua", "ok"}}, "could not be loaded: no answer within 1 s", true},
        // Same version, folder missing: a partial folder left behind would
        // make the next launch skip the unpack and start without scripts.
        {"damaged entry, same version", "1", {{"Main.lua", "ok"}, {"../evil.lua", "evil"}}, "bad entry name", false},
        {"damaged entry over old scripts", "2", {{"Main.lua", "ok"}, {"../evil.lua", "evil"}}, "bad entry name", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(engine::RuntimePlatform::Android, c.resVer);
        // The package is locked with another password, then AppConst goes back to its usual one,
        // so the helper tries to open the zip with a password that does not fit.
        if (c.package.empty()) {
            AppFramework::AppConst::SetLuaPackFixPassWorld("OtherPw1");
            PutPackage({{"Main.lua", "ok"}});
            AppFramework::AppConst::ResetForTests();
        } else {
            PutPackage(c.package);
        }
        engine::Prefs::SetString(UpdateManagrHelper::APP_VERSION_KEY, "1");
        if (c.oldFolder) {
            base::file::CreateDirectories(Scripts());
            base::file::WriteAllText(Scripts() + "/Main.lua", "old");
        }
        // Has to follow Boot(), which puts the limit back to 15 s.
        UpdateManagrHelper::buildConfigTimeout = 1.0f;
        AddHelper();
        // Up to 20 frames of 0.1 s make 2 s of game time, enough to pass the 1 s limit. The other
        // failures end the loop as soon as the player is asked to quit.
        for (int i = 0; i < 20 && !player_->quitRequested(); ++i) Frame(0.1);
        EXPECT_EQ(exits_, 0);
        EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY), "1");
        // From persist/LuaScripts/lua the entry ../evil.lua would land in persist/LuaScripts. The
        // folder above that is checked as well.
        EXPECT_FALSE(base::file::Exists(D() / "persist/LuaScripts/evil.lua"));
        EXPECT_FALSE(base::file::Exists(D() / "persist/evil.lua"));
        // The earlier scripts stay whole, or there is no folder: never a partial one.
        if (c.oldFolder)
            EXPECT_EQ(base::file::ReadAllText(Scripts() + "/Main.lua"), "old");
        else
            EXPECT_FALSE(base::file::DirectoryExists(Scripts()));
        // The work folder beside the target must not survive a failure either.
        EXPECT_FALSE(base::file::DirectoryExists(Scripts() + ".unpacking"));
        bool found = false;
        // Other errors may be logged next to the expected one, so a match in one message is
        // enough.
        for (const auto& e : errors_) found |= e.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.logged;
        // The password in force here is the one the helper used, as the other one was dropped
        // before AddHelper(). No error text may contain it.
        for (const auto& e : errors_) EXPECT_EQ(e.find(AppFramework::AppConst::LuaPackFixPassWorld()), std::string::npos);
        // No resource manager to show the unpack-error dialog with: it ends.
        EXPECT_TRUE(player_->quitRequested());
        EXPECT_EQ(player_->exitCode(), 1);
        player_.reset();
        dirp_ = std::make_unique<ScratchDir>();
        errors_.clear();
    }
}

// The inner zip is deflated a second time, so its bytes do not lie readable anywhere in the apk.
// It has to be inflated into a file of its own before its entries can be opened.
TEST_F(HelperTest, PackageCompressedInsideTheApkIsCopiedOutAndUnpacked) {
    Boot(engine::RuntimePlatform::Android, "1");
    PutPackage({{"Main.lua", "function Main() end\n"}, {"Logic/Game.lua", "Game = {}\n"}}, true);
    AddHelper();
    Frame();
    EXPECT_EQ(base::file::ReadAllText(Scripts() + "/Logic/Game.lua"), "Game = {}\n");
    Frame();
    EXPECT_EQ(exits_, 1);
    EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY), "1");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Both cases must fail on the answer itself and not on the timeout. The stored version "1" differs
// from the packaged "2", so a step that went on regardless would show up as a new version or a
// script folder.
TEST_F(HelperTest, RefusedBuildConfigurationIsReportedAtOnce) {
    struct Case {
        const char* name;
        Link link;
        const char* why;
    } cases[] = {
        {"refused by the resource layer", Link::Refuses, "the load was refused"},
        {"no resource layer", Link::Missing, "no resource layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(engine::RuntimePlatform::Android, "2", kScene, c.link);
        PutPackage({{"Main.lua", "ok"}});
        engine::Prefs::SetString(UpdateManagrHelper::APP_VERSION_KEY, "1");
        AddHelper();
        // One frame is 1/60 s while the limit is still 15 s, so a report found now cannot stem
        // from the timeout.
        Frame();  // Start asks; the answer is known in the same frame
        std::string report;
        // Keeps the first matching error, so the checks on its path and its reason look at the
        // same message.
        for (const auto& e : errors_)
            if (report.empty() && e.find("could not be loaded") != std::string::npos) report = e;
        EXPECT_NE(report.find("the build configuration \"Assets/_Resource/Config/BuildConfig.txt\""), std::string::npos)
            << report;
        EXPECT_NE(report.find(c.why), std::string::npos) << report;
        // No resource manager to show the error dialog with: it ends at once.
        EXPECT_TRUE(player_->quitRequested());
        EXPECT_EQ(player_->exitCode(), 1);
        EXPECT_EQ(exits_, 0);
        EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY), "1");
        EXPECT_FALSE(base::file::DirectoryExists(Scripts()));
        player_.reset();
        dirp_ = std::make_unique<ScratchDir>();
        errors_.clear();
    }
}

// The whole start-up: GameMain, the managers, GameManager adding the step
// through its link, the scripts starting from the unpacked folder.
const char* kLaunch = R"({"name": "Launch", "objects": [
  {"name": "GameMain", "components": [{"type": "AppFramework.GameMain"}]},
  {"name": "Application"},
  {"name": "UIRoot", "children": [{"name": "NormalRoot", "children": [{"name": "Loading_01_UI", "children": [
    {"name": "_Slider_01", "components": [{"type": "engine.UI.Slider"}]},
    {"name": "_LoadingText", "components": [{"type": "engine.UI.Text"}]},
    {"name": "_ProgressText", "components": [{"type": "engine.UI.Text"}]}]}]}]}]})";

TEST_F(HelperTest, GameManagerInitializesOnceOnEveryRoad) {
    const char* mainLua = "function Main() end\n";
    const char* gameLua = "Game = {}\nfunction Game.OnInitOK() end\n";
    for (auto platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
        SCOPED_TRACE(static_cast<int>(platform));
        // Clears the managers and their statics before Boot(), because loading the scene already
        // creates a GameMain.
        AppFacade::ResetForTests();
        AppFramework::GameMain::ResetForTests();
        AppFramework::GameManager::ResetForTests();
        // The scene text names AppFramework.GameMain as a component type, so the class must be
        // registered before Boot() loads it.
        AppFramework::RegisterStartUpClasses();
        Boot(platform, "3", kLaunch);
        // Any component will do as the resource manager: its readiness is the link below.
        AppFacade::Instance()->AddManager("ResourceManager", app_->AddComponent<clientApp>());
        RegisterUpdateBindings();
        // Comes after Boot(), whose Reset() empties the links of GameManager; installed earlier,
        // they would be wiped. The same goes for initializeResources below.
        InstallUpdateLinks();
        // Reports the resources as ready at once, so the start-up does not wait for a real
        // resource manager.
        AppFramework::GameManager::links().initializeResources = [](engine::Component*, std::function<void()> ready) {
            ready();
        };
        int initOk = 0;
        // Keeps a copy of the real call. The wrapper counts Game.OnInitOK and then passes each
        // call on, so the scripts still run. It refers to locals of this pass, and GameManager is
        // reset before the pass ends.
        AppFramework::GameManager::ScriptCall real = AppFramework::GameManager::scriptCall();
        AppFramework::GameManager::scriptCall() = [&](const std::string& m, const std::string& f) {
            if (m == "Game" && f == "OnInitOK") ++initOk;
            real(m, f);
        };
        // On Android the scripts come out of the package, on desktop they lie as plain files under
        // StreamingAssets/lua. Either way they must be there before the first frame.
        if (platform == engine::RuntimePlatform::Android) {
            PutPackage({{"Main.lua", mainLua}, {"Logic/Game.lua", gameLua}});
        } else {
            base::file::CreateDirectories(D() / "StreamingAssets/lua/Logic");
            base::file::WriteAllText(D() / "StreamingAssets/lua/Main.lua", mainLua);
            base::file::WriteAllText(D() / "StreamingAssets/lua/Logic/Game.lua", gameLua);
        }
        // Half a second of game time: room for the whole start-up and for a second initialization
        // to show, yet far below the 15 s limit.
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(initOk, 1);
        EXPECT_TRUE(AppFramework::GameManager::initialize);
        // The step is added through the link, so a count of two would mean that GameManager added
        // it twice.
        EXPECT_EQ(app_->GetComponents<UpdateManagrHelper>().size(), 1u);
        if (platform == engine::RuntimePlatform::Android) {
            // The scratch folder is new in each pass and no version was stored, so this counts as
            // a first launch.
            EXPECT_EQ(Util::appVersionState, "Initialzie");
            EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY), "3");
            EXPECT_TRUE(base::file::Exists(Scripts() + "/Logic/Game.lua"));
        } else {
            EXPECT_EQ(Util::appVersionState, "");
            EXPECT_FALSE(engine::Prefs::HasKey(UpdateManagrHelper::APP_VERSION_KEY));
        }
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        // The player is torn down before the statics its components use are reset, and before its
        // folder is replaced.
        player_.reset();
        AppFacade::ResetForTests();
        AppFramework::GameMain::ResetForTests();
        AppFramework::GameManager::ResetForTests();
        dirp_ = std::make_unique<ScratchDir>();
        errors_.clear();
    }
}
