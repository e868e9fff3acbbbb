// The update dialog over the real resource facade: a package made by
// qorv-pack from a small project, its template loaded out of a bundle.
#include "update/update_confirm_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_const.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "resources/plugin/resource_manager.h"
#include "resources/resource_manager.h"
#include "tests/update/zip_build.h"
#include "update/update_managr_helper.h"

using update_test::ScratchDir;

namespace {

// Used twice: written into the project for the packer and loaded straight into the player.
// NormalRoot starts with a single child, the loading panel, so the tests read a child count of 1
// as "no dialog" and 2 as "one dialog".
const char* kScene = R"({"name": "Launch", "objects": [
  {"name": "Application"},
  {"name": "UIRoot", "tag": "UIRoot", "children": [{"name": "NormalRoot", "children": [{"name": "Loading_01_UI"}]}]}]})";

// The child names are the contract with the tests: Label reads "biaoti" and "Text", Press looks
// for "OK" and "Quit".
const char* kPanel = R"({"name": "UpdateConfirmPanel", "children": [
  {"name": "biaoti", "components": [{"type": "engine.UI.Text"}]},
  {"name": "Text", "components": [{"type": "engine.UI.Text"}]},
  {"name": "OK", "components": [{"type": "engine.UI.Button"}]},
  {"name": "Quit", "components": [{"type": "engine.UI.Button"}]}]})";

// Prefab lists the panel normally. TextAsset lists the same file as type "text", so its path is
// known but the loaded object is of the wrong kind. Missing neither writes nor lists it.
enum class Template { Prefab, TextAsset, Missing };

// Boot packs a project, starts a player on the result and builds confirm_ over the facade. A test
// then makes a request, runs Frames so that the load can finish, and looks at the dialog through
// Dialog, Label and Press. Tests that loop over cases call TearDown themselves before the next
// Boot, and the framework calls it once more at the end, so it has to work when everything is
// already gone.
class ConfirmTest : public ::testing::Test {
protected:
    // `withConfig` false leaves the build configuration out of the catalogue,
    // so the facade refuses its load.
    void Boot(Template kind, engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer,
              bool withConfig = true) {
        const std::string project = dir_ / "project";
        base::file::CreateDirectories(project + "/assets/_Resource/Panel");
        base::file::CreateDirectories(project + "/data/scenes");
        base::file::WriteAllText(project + "/data/scenes/Launch.scene.json", kScene);
        base::file::CreateDirectories(project + "/assets/_Resource/Config");
        base::file::WriteAllText(project + "/assets/_Resource/Config/BuildConfig.txt", R"({"appVer":"1","resVer":"2"})");
        std::vector<std::string> assets;
        // The file is on disk in either case; only this entry decides whether the catalogue knows
        // it. The quotes inside the raw string belong to the value, since each entry is a piece of
        // JSON.
        if (withConfig) assets.push_back(R"("Assets/_Resource/Config/BuildConfig.txt")");
        if (kind != Template::Missing) {
            base::file::WriteAllText(project + "/assets/_Resource/Panel/UpdateConfirmPanel.prefab", kPanel);
            // Both forms are spliced into the same JSON array: a bare string for the prefab, an
            // object with an explicit type for the text variant.
            assets.push_back(kind == Template::Prefab
                                 ? R"("Assets/_Resource/Panel/UpdateConfirmPanel.prefab")"
                                 : R"({"path": "Assets/_Resource/Panel/UpdateConfirmPanel.prefab", "type": "text"})");
        }
        std::string listed;
        // The separator goes before every entry but the first, so one entry gives no comma and two
        // give a single one between them.
        for (const std::string& a : assets) listed += (listed.empty() ? "" : ", ") + a;
        base::file::WriteAllText(project + "/bundles.json",
                                 R"({"bundles": [{"name": "ui.ab", "assets": [)" + listed + "]}]}");
        // The packer has to run after all project files and bundles.json are written, because the
        // player below reads only from its output folder. Single quotes keep each path one shell
        // argument.
        ASSERT_TRUE(update_test::Shell(std::string("'") + QORV_PACK_PATH + "' '" + project + "' '" + (dir_ / "out") +
                                     "' > /dev/null"));

        // Static state of the facade and its helpers outlives a player, so it is cleared before a
        // new one starts, also for the second pass of a looping test.
        Reset();
        engine::PlayerConfig config;
        config.application.streamingAssetsPath = dir_ / "out/StreamingAssets";
        config.application.dataPath = dir_ / "out/data";
        config.application.persistentDataPath = dir_ / "persist";
        config.application.platform = platform;
        player_ = std::make_unique<engine::Player>(config);
        player_->scenes().LoadSceneFromJson(kScene, "Launch.scene.json");
        // Only messages of type Error are kept, and only those logged from here on; whatever the
        // scene load above reports is not collected.
        engine::Debug::rawMessageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors_.push_back(m);
        });
        res_ = engine::GameObject::Find("Application")->AddComponent<AppFramework::ResourceManager>();
        Frames(1);  // the facade sets up on its first frame
        ASSERT_TRUE(res_->isInitialed);
        // Built only once the facade is ready, so a request made right after Boot does not meet
        // one still setting up.
        confirm_ = std::make_unique<UpdateConfirmManager>(res_);
    }
    // The order matters: confirm_ works over res_, a component in the player's scene, so it goes
    // before the player. helper_ is a component too and not owned here, so it is only forgotten,
    // which also turns Dialog back to confirm_.
    void TearDown() override {
        helper_ = nullptr;
        confirm_.reset();
        player_.reset();
        Reset();
    }
    static void Reset() {
        com::qorv::plugin::res::ResourceManager::ResetForTests();
        AppFramework::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        AppFramework::Util::ResetForTests();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player_->Frame(1.0 / 60);
    }
    // Looked up by path on each call, so no pointer is carried from one Boot to the next.
    engine::Transform* NormalRoot() { return engine::GameObject::Find("UIRoot/NormalRoot")->transform(); }
    // The dialog under test: the helper's once there is one.
    UpdateConfirmManager* Dialog() { return helper_ ? helper_->_UpdateConfirmManager() : confirm_.get(); }
    std::string Label(const char* child) {
        engine::Transform* t = Dialog()->_tranform.get();
        if (!t || !t->Find(child)) return "<none>";
        return t->Find(child)->GetComponent<engine::UI::Text>()->text();
    }
    // Presses the dialog's button `name`; false when there is none.
    bool Press(const char* name) {
        // Null is passed along from step to step, so a closed dialog, an absent child and a child
        // without a Button all end in false.
        engine::Transform* t = Dialog()->_tranform.get();
        engine::Transform* b = t ? t->Find(name) : nullptr;
        auto* button = b ? b->GetComponent<engine::UI::Button>() : nullptr;
        if (!button) return false;
        // The button must not be touched after this call: an answer may close the dialog and
        // destroy the button with it.
        button->Press();
        return true;
    }
    // As at start-up: the build configuration comes through the resource manager.
    void LinkBuildConfigToTheFacade() {
        AppFramework::Util::loadAssetLink() = [this](const std::string& path,
                                                     std::function<void(engine::Object*)> onLoaded) {
            // The link's callback takes one object while the facade hands over a list, so an empty
            // list is passed on as null and otherwise the first entry is used.
            res_->LoadAsset(
                path, [onLoaded](const auto& objs) { onLoaded(objs.empty() ? nullptr : objs.front().get()); },
                std::nullopt, 0);
        };
    }
    // Each call makes a new callback, but all of them append to answers_, so the order of answers
    // across several dialogs can be compared.
    UpdateConfirmManager::AnswerCallback Record() {
        return [this](const std::string& a) { answers_.push_back(a); };
    }

    // Declared first and so destroyed last, after the player whose data paths point into it.
    ScratchDir dir_;
    std::unique_ptr<engine::Player> player_;
    AppFramework::ResourceManager* res_ = nullptr;
    std::unique_ptr<UpdateConfirmManager> confirm_;
    UpdateManagrHelper* helper_ = nullptr;
    std::vector<std::string> answers_;
    // Neither Boot nor TearDown empties this; a looping test clears it itself, or errors of one
    // pass would count in the next.
    std::vector<std::string> errors_;
};

}  // namespace

TEST_F(ConfirmTest, DialogIsLoadedPlacedAndFilled) {
    Boot(Template::Prefab);
    confirm_->DowdLoadConfirm(Record(), "有新内容");
    // No frame has run since the request, so the load is still pending.
    EXPECT_TRUE(confirm_->loading());
    Frames(10);
    ASSERT_TRUE(confirm_->_confirmGamejj);
    EXPECT_EQ(confirm_->_tranform->parent(), NormalRoot());
    EXPECT_EQ(Label("biaoti"), "更新提示");
    EXPECT_EQ(Label("Text"), "有新内容");

    // An open dialog is refilled at once.
    confirm_->NetErrorConfirm(Record(), "网络无法连接");
    EXPECT_EQ(Label("biaoti"), "错误提示");
    EXPECT_EQ(Label("Text"), "网络无法连接");
    // Still the loading panel plus one dialog: the refill reused the open one. No frame ran in
    // between.
    EXPECT_EQ(NormalRoot()->childCount(), 2);

    // Closing destroys it; the next dialog loads the template again.
    confirm_->CloseConfirm();
    EXPECT_FALSE(confirm_->_confirmGamejj);
    // The count drops within the call, without waiting for a frame.
    EXPECT_EQ(NormalRoot()->childCount(), 1);
    confirm_->UnCompressErrorConfirm(Record(), "脚本解压失败");
    // Frames are needed again because nothing of the destroyed dialog is reused.
    Frames(10);
    ASSERT_TRUE(confirm_->_confirmGamejj);
    EXPECT_EQ(Label("Text"), "脚本解压失败");
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ConfirmTest, SecondRequestDuringTheLoadFillsTheSameDialog) {
    Boot(Template::Prefab);
    confirm_->NetErrorConfirm(Record(), "first");
    // Arrives before any frame has run, while the first load is pending. It must replace the title
    // and text to be shown, not start a second dialog.
    confirm_->DowdLoadConfirm(Record(), "second");
    Frames(10);
    EXPECT_EQ(NormalRoot()->childCount(), 2);  // the loading panel and one dialog
    EXPECT_EQ(Label("biaoti"), "更新提示");
    EXPECT_EQ(Label("Text"), "second");
}

TEST_F(ConfirmTest, ButtonsAnswerTheLatestRequest) {
    Boot(Template::Prefab);
    std::vector<std::string> first;
    // This callback writes to its own vector, apart from answers_, so the checks can tell which
    // request received a press.
    confirm_->NetErrorConfirm([&](const std::string& a) { first.push_back(a); }, "first");
    Frames(10);
    // Both buttons answer in turn, which shows that a press does not close the dialog by itself;
    // closing is left to the callback.
    ASSERT_TRUE(Press("OK"));
    ASSERT_TRUE(Press("Quit"));
    EXPECT_EQ(first, (std::vector<std::string>{"_okConfirm", "_quitConfirm"}));

    // A refill replaces the listeners: the first callback hears no more.
    confirm_->DowdLoadConfirm(Record(), "second");
    Press("Quit");
    Press("OK");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(answers_, (std::vector<std::string>{"_quitConfirm", "_okConfirm"}));

    // Without a callback the presses do nothing.
    confirm_->UnCompressErrorConfirm(nullptr, "third");
    // True means the button was found and pressed; the unchanged count of 2 shows that no earlier
    // callback was still attached.
    EXPECT_TRUE(Press("OK"));
    EXPECT_EQ(answers_.size(), 2u);

    // An answer may close the dialog from inside the press.
    confirm_->NetErrorConfirm([this](const std::string& a) {
        answers_.push_back(a);
        // This destroys the dialog while its own button is still running its listeners.
        confirm_->CloseConfirm();
    }, "closing");
    Press("Quit");
    EXPECT_FALSE(confirm_->_confirmGamejj);
    EXPECT_EQ(answers_.back(), "_quitConfirm");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ConfirmTest, ClosedWhileLoadingShowsNothing) {
    Boot(Template::Prefab);
    confirm_->NetErrorConfirm(Record(), "first");
    // The load cannot be finished yet, so its result arrives during the ten frames below and has
    // to be dropped.
    confirm_->CloseConfirm();
    Frames(10);
    EXPECT_FALSE(confirm_->_confirmGamejj);
    EXPECT_EQ(NormalRoot()->childCount(), 1);
}

TEST_F(ConfirmTest, AskedAgainAfterACloseDuringTheLoadShowsTheNewRequest) {
    Boot(Template::Prefab);
    confirm_->NetErrorConfirm(Record(), "first");
    confirm_->CloseConfirm();
    // No frame separates the three calls, so this request comes while the load of the closed one
    // may still be under way. The count of 2 at the end shows that only one dialog came out of it.
    confirm_->DowdLoadConfirm(Record(), "second");
    Frames(10);
    ASSERT_TRUE(confirm_->_confirmGamejj);
    EXPECT_EQ(Label("Text"), "second");
    EXPECT_EQ(NormalRoot()->childCount(), 2);
}

TEST_F(ConfirmTest, MissingOrWrongTemplateMakesNoDialog) {
    for (Template kind : {Template::Missing, Template::TextAsset}) {
        SCOPED_TRACE(kind == Template::Missing ? "missing" : "text asset");
        Boot(kind);
        int failed = 0, loaded = 0;
        confirm_->onLoadFailed = [&] { ++failed; };
        confirm_->NetErrorConfirm(Record(), "x");
        Frames(10);
        // Asks for the template directly, with a success callback. Together with the request above
        // that makes two failures: failed must be 2, and loaded stays 0 because the callback runs
        // only on success.
        confirm_->LoadConfirmObjects([&] { ++loaded; });
        Frames(10);
        EXPECT_EQ(failed, 2);
        EXPECT_EQ(loaded, 0);
        EXPECT_FALSE(confirm_->_confirmGamejj);
        // The loading state must be cleared after a failure, or later requests would wait for a
        // load that is over.
        EXPECT_FALSE(confirm_->loading());
        EXPECT_EQ(NormalRoot()->childCount(), 1);
        bool logged = false;
        // Searched for by substring because the facade may log errors of its own beside this one.
        for (const auto& e : errors_) logged |= e.find("UpdateConfirmManager: no dialog") != std::string::npos;
        EXPECT_TRUE(logged);
        TearDown();
        errors_.clear();
    }
}

TEST_F(ConfirmTest, NoResourceManagerMakesNoDialog) {
    Boot(Template::Prefab);
    UpdateConfirmManager none(nullptr);
    int failed = 0;
    none.onLoadFailed = [&] { ++failed; };
    none.DowdLoadConfirm(Record(), "x");
    // Checked without running a frame: with no resource manager the failure is reported inside the
    // call.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(none._confirmGamejj);
}

// The unpack-error dialog of the script package step on a mobile road: "Quit"
// closes it and tries again, "OK" quits.
TEST_F(ConfirmTest, FailedUnpackAsksAndEachAnswerDoesWhatItSays) {
    for (const std::string answer : {"Quit", "OK"}) {
        SCOPED_TRACE(answer);
        Boot(Template::Prefab, engine::RuntimePlatform::IPhonePlayer);
        LinkBuildConfigToTheFacade();
        const std::string zip = dir_ / "out/StreamingAssets/bundles/zel.zip";
        const std::string password = AppFramework::AppConst::LuaPackFixPassWorld();
        // The second name climbs out of the target folder and makes the whole unpack fail. Scripts
        // go to LuaScripts/lua, so that entry would have landed at LuaScripts/evil.lua, the path
        // checked at the end of the pass.
        update_test::BuildZip(zip, {{"Main.lua", "ok"}, {"../evil.lua", "evil"}}, password);

        helper_ = engine::GameObject::Find("Application")->AddComponent<UpdateManagrHelper>();
        // The helper takes ownership of this manager. From here Dialog, Label and Press look at it
        // and no longer at confirm_.
        helper_->set__UpdateConfirmManager(std::make_unique<UpdateConfirmManager>(res_));
        int exits = 0;
        helper_->onUpdateExit().Add([&] { ++exits; });
        Frames(10);
        ASSERT_TRUE(Dialog()->_confirmGamejj);
        EXPECT_EQ(Label("biaoti"), "错误提示");
        EXPECT_EQ(Label("Text"), "脚本解压失败，请重试");
        // "none" is the default for an absent key: a failed unpack must not record a version.
        EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY, "none"), "none");

        // The package is replaced before the answer is given, so a retry finds one that unpacks.
        update_test::BuildZip(zip, {{"Main.lua", "ok"}}, password);
        ASSERT_TRUE(Press(answer.c_str()));
        Frames(10);
        if (answer == "Quit") {
            EXPECT_FALSE(Dialog()->_confirmGamejj);
            EXPECT_EQ(exits, 1);
            EXPECT_EQ(base::file::ReadAllText(dir_ / "persist/LuaScripts/lua/Main.lua"), "ok");
            // The stored value is the resVer "2" that Boot wrote into the build configuration, not
            // its appVer "1".
            EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY), "2");
            EXPECT_FALSE(player_->quitRequested());
        } else {
            EXPECT_TRUE(player_->quitRequested());
            EXPECT_EQ(player_->exitCode(), 0);
            // Quitting ends the player with code 0 and must not also report the update step as
            // done.
            EXPECT_EQ(exits, 0);
        }
        EXPECT_FALSE(base::file::Exists(dir_ / "persist/LuaScripts/evil.lua"));
        TearDown();
        errors_.clear();
    }
}

// A build configuration that the facade refuses (it is not in the catalogue)
// is known at once: the same dialog asks at once, with a text naming it, and
// the same two answers hold.
TEST_F(ConfirmTest, RefusedBuildConfigurationAsksAtOnce) {
    const std::string text = "构建配置加载失败：Assets/_Resource/Config/BuildConfig.txt，请重试";
    for (const std::string answer : {"Quit", "OK"}) {
        SCOPED_TRACE(answer);
        // The last argument leaves the configuration out of the catalogue, though its file exists
        // in the project.
        Boot(Template::Prefab, engine::RuntimePlatform::IPhonePlayer, false);
        LinkBuildConfigToTheFacade();
        // This package is good, so the configuration is the only thing that can stop the step.
        update_test::BuildZip(dir_ / "out/StreamingAssets/bundles/zel.zip", {{"Main.lua", "ok"}},
                              AppFramework::AppConst::LuaPackFixPassWorld());
        helper_ = engine::GameObject::Find("Application")->AddComponent<UpdateManagrHelper>();
        helper_->set__UpdateConfirmManager(std::make_unique<UpdateConfirmManager>(res_));
        int exits = 0;
        helper_->onUpdateExit().Add([&] { ++exits; });
        Frames(10);  // a sixth of a second, far below the wait for an answer
        ASSERT_TRUE(Dialog()->_confirmGamejj);
        EXPECT_EQ(Label("biaoti"), "错误提示");
        EXPECT_EQ(Label("Text"), text);
        // Counts matching log entries; each comparison adds 0 or 1.
        auto reports = [this] {
            int n = 0;
            for (const auto& e : errors_)
                n += e.find("the build configuration \"Assets/_Resource/Config/BuildConfig.txt\" could not be loaded") !=
                     std::string::npos;
            return n;
        };
        // Ten frames have passed and there is one report, so the load is not repeated on each
        // frame while the dialog waits.
        EXPECT_EQ(reports(), 1);

        ASSERT_TRUE(Press(answer.c_str()));
        Frames(10);
        // Holds for both answers: a retry is refused again and a quit stops the flow, so neither
        // reaches the end of the step, creates the script folder or stores a version.
        EXPECT_EQ(exits, 0);
        EXPECT_FALSE(base::file::DirectoryExists(dir_ / "persist/LuaScripts/lua"));
        EXPECT_EQ(engine::Prefs::GetString(UpdateManagrHelper::APP_VERSION_KEY, "none"), "none");
        if (answer == "Quit") {
            // Tried again, refused again, asked again.
            EXPECT_EQ(reports(), 2);
            ASSERT_TRUE(Dialog()->_confirmGamejj);
            EXPECT_EQ(Label("Text"), text);
            EXPECT_FALSE(player_->quitRequested());
        } else {
            EXPECT_TRUE(player_->quitRequested());
            EXPECT_EQ(player_->exitCode(), 0);
        }
        TearDown();
        errors_.clear();
    }
}
