// The rich text in the host: a script assigns the text through the engine's
// Text binding; the templates and sprites come from a bundle built in code
// through the facade's resource manager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app_facade.h"
#include "core/facade.h"
#include "core/util.h"
#include "platform/base/file.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/script/runtime.h"
#include "platform/script/ui_core_bindings.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"
#include "resources/resource_manager.h"
#include "ui/bind.h"
#include "ui/emoji_text.h"

namespace {

using ET = EmojiText::EmojiText;

const char* kImageTemplate = R"({"name": "Image", "components": [
  {"type": "engine.RectTransform"}, {"type": "engine.UI.Image"}]})";
const char* kButtonTemplate = R"({"name": "Button", "components": [
  {"type": "engine.RectTransform"}, {"type": "engine.UI.Image"}, {"type": "engine.UI.Button"}]})";
const char* kImagePath = "assets/_resource/textures/emoji/prefab/image.prefab";
const char* kButtonPath = "assets/_resource/textures/emoji/prefab/button.prefab";
const char* kIconPath = "assets/_resource/textures/emoji/currency/5.png";

// Runs the whole chain: a bundle on disk, a player whose paths point at it, the facade's resource
// manager, a label on a canvas and a script runtime that holds the label. Loads take several
// frames, so the tests step frames until an overlay is there.
class EmojiTextHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Much of what the tests touch is static and outlives a fixture, so it is cleared here as
        // well as in TearDown, in case another test left something behind.
        Reset();
        // The process id keeps test processes that run side by side out of each other's files.
        root_ = std::filesystem::temp_directory_path() / ("qorv_emoji_" + std::to_string(::getpid()));
        const std::filesystem::path bundles = root_ / "streaming" / "bundles";
        std::filesystem::create_directories(bundles);
        std::filesystem::create_directories(root_ / "persist");
        engine::BundleWriter w;
        w.Add(kImagePath, engine::AssetType::Prefab, std::vector<uint8_t>(kImageTemplate, kImageTemplate + strlen(kImageTemplate)));
        w.Add(kButtonPath, engine::AssetType::Prefab,
              std::vector<uint8_t>(kButtonTemplate, kButtonTemplate + strlen(kButtonTemplate)));
        engine::Texture2D* tex = engine::Texture2D::Create(4, 4);
        w.Add(kIconPath, engine::AssetType::Sprite, tex->EncodeToPNG());
        // The texture was needed just for its PNG bytes, which the writer now has.
        engine::DestroyImmediate(tex);
        w.Save((bundles / "emoji.ab").string());
        // The index names the bundle, then lists its assets one per line behind a single space,
        // and ends with an empty line. The paths are the same constants that went into the bundle.
        base::file::WriteAllText((bundles / "_build").string(),
                                 std::string("emoji.ab\n ") + kImagePath + "\n " + kButtonPath + "\n " + kIconPath + "\n\n");

        engine::PlayerConfig config;
        config.application.streamingAssetsPath = (root_ / "streaming").string();
        config.application.persistentDataPath = (root_ / "persist").string();
        player_ = std::make_unique<engine::Player>(config);
        com::qorv::plugin::res::ResTime::SetFrameSourceForTests([] { return engine::Time::frameCount(); });
        // Time for the resource manager comes from clockMs_, which Frame moves on, so loading
        // doesn't depend on how fast the machine runs.
        AppFramework::ResourceManager::TickClock() = [this] { return clockMs_; };
        engine::GameObject::Create("Application");
        AppFacade::Instance()->AddManager<AppFramework::ResourceManager>("ResourceManager");
        // The listener captures this fixture, so its id is kept and TearDown removes it.
        logSub_ = engine::Debug::rawMessageReceived().Add(
            [this](const std::string& m, const std::string&, engine::LogType) { logs_.push_back(m); });

        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>()->set_sizeDelta({1080, 1920});
        canvas->AddComponent<engine::UI::Canvas>();
        auto* go = engine::GameObject::Create("Label");
        go->AddComponent<engine::RectTransform>()->set_sizeDelta({400, 100});
        go->transform()->SetParent(canvas->transform(), false);
        label_ = go->AddComponent<ET>();
        label_->set_fontSize(20);

        // The classes are registered before the runtime binds them, and the runtime is started
        // before any script runs.
        script::RegisterUICoreBindings();
        RegisterUiBindings();
        rt_ = std::make_unique<script::Runtime>();
        rt_->BindClasses();
        rt_->Start();
        rt_->DoString("function Hand(o) label = o end");
        // The label is handed over as the engine's Text, so the script assigns through that
        // binding and the assignment must still reach EmojiText's own handling.
        rt_->GetFunction("Hand").Call(static_cast<engine::UI::Text*>(label_));
        Frame();  // the resource manager sets up
    }
    void TearDown() override {
        engine::Debug::rawMessageReceived().Remove(logSub_);
        // The runtime goes before the player, as its script still refers to the label, an object
        // of the player. Static state is reset once both are gone, and the files are deleted last.
        rt_.reset();
        player_.reset();
        Reset();
        std::error_code ec;
        // With an error code passed in, a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(root_, ec);
    }
    static void Reset() {
        ET::ResetForTests();
        AppFacade::ResetForTests();
        Facade::ResetRegistryForTests();
        com::qorv::plugin::res::ResourceManager::ResetForTests();
        AppFramework::ResourceManager::ResetForTests();
        engine::AssetBundle::ResetForTests();
        AppFramework::Util::loadAssetLink() = {};
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the frame runs, by 16 ms, to match the 0.016 s given to the
            // player.
            clockMs_ += 16;
            player_->Frame(0.016);
        }
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<script::Runtime> rt_;
    ET* label_ = nullptr;
    std::vector<std::string> logs_;
    int logSub_ = 0;
    double clockMs_ = 1000;
};

}  // namespace

TEST_F(EmojiTextHostTest, AScriptAssignsRichTextAndTheIconShows) {
    rt_->DoString("label.text = 'a<t=1,5>b'");
    EXPECT_EQ(label_->text(), "a<quad Size=20 Width=1.2>b");
    // The icon object and its sprite load separately, so the wait goes on until the sprite is set.
    // It stops after 30 frames, and a load that never finishes then fails the assertions below.
    for (int i = 0; i < 30 && !(label_->shownImages() && !label_->shownImages()->empty() &&
                                label_->shownImages()->front()->Image && label_->shownImages()->front()->Image->sprite());
         ++i)
        Frame();
    ASSERT_TRUE(label_->shownImages());
    ASSERT_EQ(label_->shownImages()->size(), 1u);
    const auto& icon = label_->shownImages()->front();
    ASSERT_TRUE(icon->Image);
    ASSERT_NE(icon->Image->sprite(), nullptr);
    EXPECT_EQ(icon->RectTrans->parent(), label_->transform());
    // The letter before the icon is 10 wide, and the box stands on the baseline at 84, lowered by
    // 4 to 80. Its side is the font size times the quad's width, 20 * 1.2 = 24.
    EXPECT_EQ(icon->RectTrans->anchoredPosition(), (engine::Vector2{10, 80}));
    EXPECT_EQ(icon->RectTrans->sizeDelta(), (engine::Vector2{24, 24}));
    // The logged path has capitals while the bundle stores lower-case names, so the sprite appears
    // only if the lookup ignores or lowers the case.
    EXPECT_NE(std::find(logs_.begin(), logs_.end(), "result====Assets/_Resource/Textures/Emoji/Currency/5.png"),
              logs_.end());
}

TEST_F(EmojiTextHostTest, AMalformedTagRaisesInTheScript) {
    rt_->DoString("label.text = 'ok'");
    // The pcall turns the failure into values: false and the message. The text assigned before
    // must survive, so parsing has to fail before anything is replaced.
    auto r = rt_->DoString("local ok, err = pcall(function() label.text = 'x<t=x,1>' end) return ok, tostring(err)");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("Input string was not in a correct format."), std::string::npos) << r[1].AsString();
    EXPECT_EQ(label_->text(), "ok");
}

// The button overlay takes the pointer over its placeholder: the text's rect
// is 400 x 100 around the screen's middle (lower-left 340, 910), "x" is 10
// wide, the 40 x 20 box stands on the baseline at 84 and is lowered by 2.
TEST_F(EmojiTextHostTest, AScriptClicksAButtonOverlay) {
    rt_->DoString(R"(
        GameObject.New('EventSystem'):AddComponent('engine.UI.EventSystem')
        label.text = 'x<t=3,7>')");
    // Waits for the button component itself, since the overlay's record is listed before its
    // template has loaded.
    for (int i = 0; i < 30 && !(label_->shownButtons() && !label_->shownButtons()->empty() &&
                                label_->shownButtons()->front()->Button);
         ++i)
        Frame();
    ASSERT_TRUE(label_->shownButtons());
    ASSERT_EQ(label_->shownButtons()->size(), 1u);
    const auto& button = label_->shownButtons()->front();
    ASSERT_TRUE(button->RectTrans);
    EXPECT_EQ(button->RectTrans->anchoredPosition(), (engine::Vector2{10, 82}));
    EXPECT_EQ(button->RectTrans->sizeDelta(), (engine::Vector2{40, 20}));
    // Drops the lines logged during loading, so the count below covers the click alone.
    logs_.clear();
    // In screen terms the button spans x 350 to 390 and y 992 to 1012, from 340 + 10 and 910 + 82,
    // so (370, 1000) is inside it. Press and release at the same point make one click.
    rt_->DoString("TestInput.PointerDown(-1, Vector2(370, 1000)) TestInput.PointerUp(-1, Vector2(370, 1000))");
    Frame(2);
    EXPECT_EQ(std::count(logs_.begin(), logs_.end(), "OnClick:7"), 1) << ::testing::PrintToString(logs_);
}
