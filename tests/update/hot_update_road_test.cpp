// The hot-update road of the start-up step: with an update server set, a
// phone downloads and applies the update, then runs the script package step
// and hands over; a failed apply leads to one strict repair download.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bundles/utility.h"
#include "core/app_const.h"
#include "core/game_manager.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/base/md5.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/scene.h"
#include "tests/platform/net/loopback_server.h"
#include "tests/update/net_test_support.h"
#include "tests/update/zip_build.h"
#include "update/update_managr_helper.h"
#include "update/update_manager.h"

using AppFramework::Util;
using BundleSolution::FileItem;
using namespace BundleSolutionSDK;

namespace {

// RoadTest builds a small installation in a scratch folder: an apk with a script package and its
// list, a persistent folder, and a loopback server offering one file more. SetUp connects these to
// a player through process-wide links and settings, which Reset clears before and after each test.
// The tests then create the UpdateManagrHelper, advance frames until it hands over or asks to
// quit, and judge the result by the files on disk, the server's log and the helper's members. The
// last two tests need no player: one checks how the version address is built, the other runs the
// host program as a child process.
const char* kScene = R"({"name": "Launch", "objects": [
  {"name": "UIRoot", "children": [{"name": "NormalRoot", "children": [{"name": "Loading_01_UI", "children": [
    {"name": "_Slider_01", "components": [{"type": "engine.UI.Slider"}]},
    {"name": "_ProgressText", "components": [{"type": "engine.UI.Text"}]}]}]}]}]})";

// Answers build-configuration loads in its own per-frame step.
class ConfigLayer : public engine::GameBehaviour {
public:
    // Owned here; callbacks get a plain pointer that is valid only while this component lives.
    std::unique_ptr<engine::TextAsset> config;
    std::vector<std::function<void(engine::Object*)>> pending;
    void Update() override {
        // The queue is emptied before the first callback runs. A callback may start another load,
        // which appends to pending; looping over pending itself would then use invalid iterators.
        // The new request is answered on the next frame.
        auto now = std::move(pending);
        // A moved-from vector is valid but its contents are unspecified, so it is cleared
        // explicitly.
        pending.clear();
        for (auto& deliver : now) deliver(config.get());
    }
};

// Uses the real writer, so the lists of the package and the server have exactly the form ParseList
// expects.
std::string ListText(const std::vector<FileItem>& items) {
    base::MemoryStream s;
    UpdateManager::WriteList(s, items);
    return std::string(s.Data().begin(), s.Data().end());
}

class RoadTest : public ::testing::Test {
protected:
    // Order matters: settings are reset first, the package and the server's files are written
    // next, and the links and address are set before a test creates the helper.
    void SetUp() override {
        Reset();
        engine::PlayerConfig config;
        config.application.platform = engine::RuntimePlatform::Android;
        config.application.persistentDataPath = dir / "persist";
        config.application.streamingAssetsPath = dir / "StreamingAssets";
        config.application.dataPath = dir / "app.apk";
        base::file::CreateDirectories(config.application.persistentDataPath);

        // The package: the script package, listed in the package's "_list".
        const std::string zip = dir / "zel-src.zip";
        update_test::BuildZip(zip, {{"Main.lua", "print('hi')"}}, AppFramework::AppConst::LuaPackFixPassWorld());
        const auto zipBytes = base::file::ReadAllBytes(zip);
        // The string carries binary data. Built from a pair of iterators, it keeps zero bytes and
        // the full length.
        const std::string zipText(zipBytes.begin(), zipBytes.end());
        // Size and hash come from the finished zip, and the same item goes into both lists. This
        // equality lets the update leave zel.zip in the package instead of fetching it.
        zelItem = FileItem("zel.zip", static_cast<int64_t>(zipBytes.size()), base::Md5Hex(zipBytes));
        // The apk's entries are neither compressed nor encrypted; zel.zip goes in byte for byte,
        // with its own encryption inside.
        update_test::BuildZip(dir / "app.apk",
                              {{"assets/bundles/zel.zip", zipText, ZIP_EM_NONE, ZIP_CM_STORE},
                               {"assets/bundles/_list", ListText({zelItem}), ZIP_EM_NONE, ZIP_CM_STORE}},
                              "");
        // The server: the same script package and one new file.
        base::file::CreateDirectories(dir / "srv/res");
        base::file::WriteAllBytes(dir / "srv/res/zel.zip", zipBytes);
        extra = std::vector<uint8_t>(100000, 7);
        base::file::WriteAllBytes(dir / "srv/res/extra.bin", extra);
        extraItem = FileItem("extra.bin", 100000, base::Md5Hex(extra));
        base::file::WriteAllText(dir / "srv/res/_list", ListText({zelItem, extraItem}));

        player = std::make_unique<engine::Player>(config);
        player->scenes().LoadSceneFromJson(kScene, "Launch.scene.json");
        layer = engine::GameObject::Create("Resources")->AddComponent<ConfigLayer>();
        const std::string json = R"({"appVer":"1.0.0","resVer":"1"})";
        // The link below ignores the requested path, so every load made through it receives this
        // one asset.
        layer->config = std::make_unique<engine::TextAsset>(UpdateManagrHelper::_versionTextUrl,
                                                            std::vector<uint8_t>(json.begin(), json.end()));
        // The request is only queued, so the answer arrives from a later Update and never inside
        // the call that asked. The lambda holds this, so it must not outlive the fixture; Reset in
        // TearDown sees to that.
        Util::loadAssetLink() = [this](const std::string&, std::function<void(engine::Object*)> onLoaded) {
            layer->pending.push_back(std::move(onLoaded));
        };
        // Given without a final slash, while the demo test passes one; both lead to requests below
        // /res/.
        UpdateManagrHelper::updateServerUrl = server.base() + "/res";
    }
    // The player goes first, so that its objects are destroyed while the links and settings are
    // still in place. The layer and helper pointers dangle from then on.
    void TearDown() override {
        player.reset();
        Reset();
    }
    // These are statics shared by every test in the process. UpdateManagrHelper::updateHost is not
    // among those named here, so the test that changes it restores it itself.
    static void Reset() {
        Util::ResetForTests();
        AppFramework::AppConst::ResetForTests();
        AppFramework::GameManager::links() = {};
        UpdateManagrHelper::updateServerUrl.clear();
    }
    // The listener is added before the first frame is driven. It counts the calls instead of
    // setting a flag, so that a second hand-over would show. A failed ASSERT here leaves Run only,
    // with helper already set for the test body.
    void Run() {
        helper = engine::GameObject::Create("Application")->AddComponent<UpdateManagrHelper>();
        helper->onUpdateExit().Add([this] { ++exits; });
        ASSERT_TRUE(updatetest::FramesUntil(*player, [&] { return exits > 0; }));
    }
    std::string Download(const std::string& name) const { return dir / ("persist/download/" + name); }

    // Declared before the server, whose initialiser uses its path. Members are destroyed in
    // reverse order, so the folder outlasts both the server and the player.
    update_test::ScratchDir dir;
    testnet::LoopbackServer server{dir / "srv"};
    std::unique_ptr<engine::Player> player;
    ConfigLayer* layer = nullptr;
    UpdateManagrHelper* helper = nullptr;
    FileItem zelItem, extraItem;
    std::vector<uint8_t> extra;
    int exits = 0;
};

}  // namespace

TEST_F(RoadTest, APhoneDownloadsAndAppliesTheUpdateThenUnpacksAndHandsOver) {
    Run();
    EXPECT_TRUE(helper->useHotUpdate);
    EXPECT_TRUE(helper->mRuningUpdates);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(base::file::ReadAllBytes(Download("extra.bin")), extra);
    // The package's own script package is not copied; the folder lists only the new file.
    EXPECT_FALSE(base::file::Exists(Download("zel.zip")));
    EXPECT_EQ(UpdateManager::ParseList(base::file::ReadAllText(Download("_list"))),
              std::vector<FileItem>{extraItem});
    // The flag and the stored update state must both be gone, or the next start would find an
    // apply that looks unfinished.
    EXPECT_FALSE(base::file::Exists(Download(".apply")));
    EXPECT_FALSE(base::file::Exists(dir / "persist/update/info"));
    EXPECT_TRUE(base::file::Exists(dir / "persist/LuaScripts/lua/Main.lua"));
    // A few more frames show that the hand-over is not repeated once the road has ended.
    for (int i = 0; i < 3; ++i) player->Frame(0.016);
    EXPECT_EQ(exits, 1);
}

TEST_F(RoadTest, AFailedApplyLeadsToOneStrictDownloadWithoutTheApplyFlag) {
    // An apply cut short whose state is gone: the resumed apply fails.
    base::file::CreateDirectories(dir / "persist/download");
    // The flag alone marks an apply as begun. SetUp writes no persist/update/info, so there is
    // nothing to resume it from.
    base::file::WriteAllText(Download(".apply"), "");
    Run();
    EXPECT_TRUE(helper->repair_);
    ASSERT_TRUE(helper->_UpdateMain);
    EXPECT_TRUE(helper->_UpdateMain->playAfterApplied_);
    EXPECT_FALSE(base::file::Exists(Download(".apply")));
    EXPECT_EQ(base::file::ReadAllBytes(Download("extra.bin")), extra);
    // The failed first apply must not hand over by itself; the single exit belongs to the repair.
    EXPECT_EQ(exits, 1);

    // A second failure in the same start ends the road: no second repair.
    server.ClearLog();
    // The event is delivered straight to the helper, with the live manager as its sender, so a
    // second failure needs no second damaged folder.
    helper->OnUpdateEvenet(EventId::ApplyFailed, helper->_UpdateMain->updateManager_.get());
    for (int i = 0; i < 10; ++i) player->Frame(0.016);
    // A repair would have to ask the server for its list, so a log still empty after ten frames
    // shows that none began.
    EXPECT_TRUE(server.log().empty());
    EXPECT_FALSE(player->quitRequested());
}

TEST_F(RoadTest, OnCarrierDataTheEngineWaitsForTheDialogBeforeTheTransfer) {
    // Set before the helper exists, so the whole road sees carrier data. Run is not used here
    // because it waits for an exit, and this road ends with a quit request.
    engine::Application::set_internetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    helper = engine::GameObject::Create("Application")->AddComponent<UpdateManagrHelper>();
    helper->onUpdateExit().Add([this] { ++exits; });
    // No resource manager here to load the dialog with: the road ends
    // rather than wait for an answer that cannot come.
    ASSERT_TRUE(updatetest::FramesUntil(*player, [&] { return player->quitRequested(); }));
    ASSERT_TRUE(helper->_UpdateMain);
    EXPECT_EQ(helper->_UpdateMain->updateManager_->controlFlag(), ControlFlag::Wait);
    EXPECT_TRUE(helper->_UpdateMain->updatesAvailable_);
    // The list itself may be requested, since without it the update would not be known; only the
    // transfer of the file has to wait.
    for (const auto& r : server.log()) EXPECT_NE(r.path, "/res/extra.bin");
    EXPECT_EQ(player->exitCode(), 1);
    EXPECT_EQ(exits, 0);
}

TEST(VersionUrl, IsHttpsExceptOnALoopbackHost) {
    // The host is a static that other tests share. The checks are EXPECTs, which do not leave the
    // function, so a mismatch still reaches the line that restores it.
    const std::string saved = UpdateManagrHelper::updateHost;
    UpdateManagrHelper::updateHost = "127.0.0.1:6688";
    EXPECT_EQ(UpdateManagrHelper::GetVersionUrl(), "http://127.0.0.1:6688/VersionsCheck/Android");
    UpdateManagrHelper::updateHost = "updates.example.com";
    EXPECT_EQ(UpdateManagrHelper::GetVersionUrl(), "https://updates.example.com/VersionsCheck/Android");
    UpdateManagrHelper::updateHost = saved;
}

TEST(HostUpdateServerOption, APlainAddressOffLoopbackIsRefusedAtStart) {
    struct Case {
        const char* url;
        int status;
        const char* says;
    };
    // Status 2 shows that a refused address ends the program even though --help follows it. The
    // ftp case shows that being on loopback excuses plain http only, not other schemes.
    const Case cases[] = {
        // --help ends after the options were read: an accepted address.
        {"https://updates.example.com/res", 0, "usage"},
        {"http://127.0.0.1:8080/res", 0, "usage"},
        {"http://updates.example.com/res", 2, "Refused update address http://updates.example.com/res"},
        {"ftp://127.0.0.1/res", 2, "Refused update address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // popen with "r" reads standard output alone, so 2>&1 is needed for messages on the error
        // stream to reach the check.
        const std::string cmd =
            std::string("'") + QORV_HOST_PATH + "' --update-server '" + c.url + "' --help 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        // The output is read to its end before pclose, so the child cannot block on a full pipe.
        // pclose returns a wait status, not the exit code; WEXITSTATUS takes the code out of it.
        const int status = pclose(p);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}
