// LoopixImage and ExtGifPlayer: loading from files and bytes, the playback
// states and their refusals, frame ownership, and template settings.
#include "media/loopix_image.h"

#include <memory>

#include "media/bind.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/media/gif_test_support.h"

namespace {

using engine::LogType;
using State = LoopixImage::State;

// Puts a raw image and a LoopixImage on one object and runs a frame, so tests begin with a started
// component in state None.
class LoopixImageTest : public giftest::GifTest {
protected:
    LoopixImageTest() {
        go_ = engine::GameObject::Create("gif");
        raw_ = go_->AddComponent<engine::UI::RawImage>();
        gif_ = go_->AddComponent<LoopixImage>();
        Frames(1);  // Start: the raw image is taken from the object
    }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        base::file::WriteAllBytes((dir_ / name).string(), bytes);
    }
    // Finds the frame on screen by comparing texture pointers, and gives -1 when the raw image
    // shows none of them. The frames are dereferenced unchecked, so call it only while some are
    // loaded.
    int Shown() const {
        const auto& frames = *gif_->frames();
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].texture.get() == raw_->texture()) return static_cast<int>(i);
        return -1;
    }
    bool Is(State s) const { return gif_->nowState() == s; }

    engine::GameObject* go_;
    engine::UI::RawImage* raw_;
    LoopixImage* gif_;
};

TEST(LoopixImageAddress, NamesTheFileUnderStreamingAssets) {
    struct Case {
        const char* name;
        const char* folder;
        const char* url;
        const char* expected;
    } cases[] = {
        {"bare name", "/data/sa", "a.gif", "file:///data/sa/a.gif"},
        {"sub-folder", "/data/sa", "gif/a.gif", "file:///data/sa/gif/a.gif"},
        {"rooted name replaces the folder", "/data/sa", "/abs/b.gif", "file:///abs/b.gif"},
        {"web address", "/data/sa", "http://example.com/a.gif", "http://example.com/a.gif"},
        {"secure web address", "/data/sa", "https://example.com/a.gif", "https://example.com/a.gif"},
        {"package folder is a URL", "jar:file:///app.apk!/assets", "a.gif", "jar:file:///app.apk!/assets/a.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder comes from the player's configuration, so each case needs a player of its
        // own.
        engine::PlayerConfig config;
        config.application.streamingAssetsPath = c.folder;
        engine::Player player(config);
        EXPECT_EQ(LoopixImage::AddressFor(c.url), c.expected);
    }
}

TEST_F(LoopixImageTest, LoadsAFileAndPlaysIt) {
    WriteFile("anim.gif", giftest::Gif(3, 10, 0));
    gif_->SetGifFromUrl("anim.gif", true);
    // The state changes within the call itself, before any frame has run.
    EXPECT_TRUE(Is(State::Loading));
    ASSERT_TRUE(FramesUntil([&] { return Is(State::Playing); }));
    EXPECT_EQ(gif_->width(), 2);
    EXPECT_EQ(gif_->height(), 1);
    EXPECT_EQ(gif_->loopCount(), 0);
    ASSERT_EQ(gif_->frames()->size(), 3u);
    // FramesUntil stops at the first check that sees Playing, so the first picture is still up.
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(raw_->color(), engine::Color::white());
    // Clamp and Bilinear are what a component uses when no template has set these fields.
    EXPECT_EQ(gif_->frames()->at(0).texture->wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(gif_->frames()->at(0).texture->filterMode(), engine::FilterMode::Bilinear);
}

TEST_F(LoopixImageTest, RefusesASecondUrlLoadButNotBytes) {
    WriteFile("anim.gif", giftest::Gif(2, 10, 0));
    gif_->SetGifFromUrl("anim.gif", false);
    // The second request is refused with a warning while the first one goes on.
    gif_->SetGifFromUrl("anim.gif", false);
    EXPECT_EQ(Count("Already loading.", LogType::Warning), 1);
    // Bytes are accepted even though the file load is still pending. Four frames against the
    // file's two show which source filled the component.
    gif_->SetGifBytes(giftest::Gif(4, 10, 0), false);
    EXPECT_TRUE(Is(State::Ready));  // a small GIF decodes inside its first step
    EXPECT_EQ(gif_->frames()->size(), 4u);
    // The file load then finishes and replaces them.
    ASSERT_TRUE(FramesUntil([&] { return gif_->frames() && gif_->frames()->size() == 2; }));
    EXPECT_TRUE(Is(State::Ready));
}

TEST_F(LoopixImageTest, ReportsLoadAndDecodeFailures) {
    struct Case {
        const char* name;
        std::string url;
        std::vector<uint8_t> file;
        std::string error;
        LogType type;
    } cases[] = {
        {"empty address", "", {}, "URL is nothing.", LogType::Error},
        {"missing file", "missing.gif", {}, "File load error.\n", LogType::Error},
        {"not a GIF", "bad.gif", {'n', 'o', 'p', 'e'}, "Gif texture get error.", LogType::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a message from an earlier case cannot satisfy this one.
        log_.clear();
        // The missing-file case has no bytes, so nothing is written for it.
        if (!c.file.empty()) WriteFile(c.url, c.file);
        gif_->SetGifFromUrl(c.url, true);
        Frames(5);
        EXPECT_TRUE(Has(c.error, c.type));
        EXPECT_TRUE(Is(State::None));
        EXPECT_FALSE(gif_->frames());
    }
    // The log now holds the messages of the last case only, so this checks that a bad GIF also
    // reports the decoder's own error.
    EXPECT_TRUE(Has(engine::GifDecoder::kDecodeError, LogType::Error));
}

// Three frames with a loop count of 2 are shown as two passes in total, not as one pass and two
// repeats.
TEST_F(LoopixImageTest, LoopCountTwoStopsOnTheLastFrameInReady) {
    gif_->SetGifBytes(giftest::Gif(3, 10, 2), true);
    ASSERT_TRUE(Is(State::Playing));
    std::vector<int> shown{Shown()};
    ASSERT_TRUE(FramesUntil([&] {
        // Records changes only, and does so before testing the state, so the last picture is noted
        // even if Ready arrives in the same frame.
        if (shown.back() != Shown()) shown.push_back(Shown());
        return Is(State::Ready);
    }));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(gif_->completedLoops(), 2);
    // Thirty frames are half a second, five times the 0.1 s delay, so a player that kept running
    // would have moved on.
    Frames(30);
    EXPECT_EQ(Shown(), 2);
    // Play after the end starts over at frame 0 with the pass counter reset.
    gif_->Play();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(gif_->completedLoops(), 0);
    EXPECT_TRUE(Is(State::Playing));
}

TEST_F(LoopixImageTest, FramesAdvanceAtMostOncePerFrameAndNotDuringPause) {
    // One engine frame of about 0.0167 s is longer than the 0.01 s delay. A player that caught up
    // on lost time would sometimes skip a picture.
    gif_->SetGifBytes(giftest::Gif(3, 1, 0), true);  // 0.01 s, shorter than a frame
    ASSERT_TRUE(Is(State::Playing));
    Frames(1);
    EXPECT_EQ(Shown(), 1);
    Frames(1);
    EXPECT_EQ(Shown(), 2);
    Frames(1);
    EXPECT_EQ(Shown(), 0);  // endless
    gif_->Pause();
    Frames(10);
    EXPECT_EQ(Shown(), 0);
    gif_->Resume();
    // Ten frames went by during the pause, yet resuming moves on by a single picture.
    Frames(1);
    EXPECT_EQ(Shown(), 1);  // its due time passed during the pause
}

TEST_F(LoopixImageTest, RefusedCallsWarnAndChangeNothing) {
    // Each call is made in state None, which none of them accepts, and must leave that state
    // alone.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string text;
        LogType type;
    } cases[] = {
        {"Play with nothing loaded", [&] { gif_->Play(); }, "State is not READY.", LogType::Warning},
        {"Stop from None", [&] { gif_->Stop(); }, "State is not Playing and Pause.", LogType::Warning},
        {"Pause from None", [&] { gif_->Pause(); }, "State is not Playing.", LogType::Warning},
        {"Resume from None", [&] { gif_->Resume(); }, "State is not Pause.", LogType::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        c.call();
        EXPECT_EQ(Count(c.text, c.type), 1);
        EXPECT_TRUE(Is(State::None));
    }
    gif_->SetGifBytes(giftest::Gif(2, 10, 0), false);
    ASSERT_TRUE(Is(State::Ready));
    // The Stop text was already logged in the loop, so the count has to start from zero again.
    log_.clear();
    gif_->Stop();
    EXPECT_EQ(Count("State is not Playing and Pause.", LogType::Warning), 1);
    EXPECT_TRUE(Is(State::Ready));
    // Play checks its target as well as its state: without a raw image it logs an error and stays
    // Ready.
    gif_->m_rawImage = nullptr;
    gif_->Play();
    EXPECT_EQ(Count("Raw Image or GIF Texture is nothing.", LogType::Error), 1);
    EXPECT_TRUE(Is(State::Ready));
}

TEST_F(LoopixImageTest, FramesHeldAreDestroyedWhenReplacedClearedOrDestroyed) {
    // Textures are counted relative to this value, because other live textures may exist.
    const size_t before = engine::Texture2D::CountAlive();
    // Two decodes started in one frame: the later completion replaces the
    // frames of the first, whose textures must not outlive it.
    WriteFile("three.gif", giftest::Gif(3, 10, 0));
    gif_->SetGifFromUrl("three.gif", false);
    ASSERT_TRUE(FramesUntil([&] { return Is(State::Ready); }));
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 3);
    gif_->SetGifBytes(giftest::Gif(2, 10, 0), false);
    // The three old textures are gone as soon as the new bytes are decoded: before + 2, not before
    // + 5.
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 2);
    gif_->Clear();
    EXPECT_EQ(engine::Texture2D::CountAlive(), before);
    // The raw image must let go of its texture too, or it would keep pointing at a destroyed one.
    EXPECT_EQ(raw_->texture(), nullptr);
    EXPECT_TRUE(Is(State::None));

    gif_->SetGifBytes(giftest::Gif(2, 10, 0), false);
    // Replaces the two frames from the line above without an engine frame in between, so the count
    // ends at before + 4 rather than before + 6.
    gif_->SetGifBytes(giftest::Gif(4, 10, 0), false);
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 4);
    // Destroys the components along with the object, so go_, raw_ and gif_ must not be used after
    // this.
    engine::DestroyImmediate(go_);
    EXPECT_EQ(engine::Texture2D::CountAlive(), before);
}

TEST_F(LoopixImageTest, ACompletionReplacingHeldFramesDestroysThem) {
    // Decodes long enough to span engine frames: both run side by side, the
    // first completes into the component, the second replaces its frames.
    auto big = [](int frames) {
        // Over a million pixels per picture, against two in the small GIFs, keeps the decode from
        // finishing within its first step.
        fixtures::GifSpec spec{1024, 1024, {{1, 2, 3}, {4, 5, 6}}, std::nullopt, {}};
        for (int i = 0; i < frames; ++i) {
            fixtures::GifImageSpec im;
            im.width = im.height = 1024;
            im.indices.assign(1024 * 1024, static_cast<uint8_t>(i % 2));
            spec.images.push_back(std::move(im));
        }
        return fixtures::WriteGif(spec);
    };
    const size_t before = engine::Texture2D::CountAlive();
    gif_->SetGifBytes(big(4), false);
    // If the first decode finished at once, the two would not overlap and the rest of the test
    // would prove nothing.
    ASSERT_TRUE(Is(State::Loading)) << "the decode must take more than one step";
    // Seven frames against four let the size alone tell which decode has completed.
    gif_->SetGifBytes(big(7), false);
    bool sawFirst = false;
    ASSERT_TRUE(FramesUntil([&] {
        // Noted at each check, because the four frames are held only until the longer decode
        // replaces them.
        sawFirst = sawFirst || (gif_->frames() && gif_->frames()->size() == 4);
        return gif_->frames() && gif_->frames()->size() == 7;
    }, 200));
    EXPECT_TRUE(sawFirst);
    Frames(3);
    // A leak of the first result would give before + 11.
    EXPECT_EQ(engine::Texture2D::CountAlive(), before + 7);
}

TEST_F(LoopixImageTest, TheAspectComponentGetsTheGifSize) {
    auto* go = engine::GameObject::Create("aspect");
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->set_sizeDelta({300, 50});
    // Assigned before the bytes, since the size is passed on during loading.
    gif_->m_imgAspectCtrl = go->AddComponent<engine::GifImageAspectController>();
    gif_->SetGifBytes(giftest::Gif(1, 10, 0), false);  // 2 x 1
    ASSERT_TRUE(Is(State::Ready));
    EXPECT_EQ(gif_->m_imgAspectCtrl->originalWidth(), 2);
    EXPECT_EQ(gif_->m_imgAspectCtrl->originalHeight(), 1);
    // The width of 300 is kept and the height follows from the 2 x 1 picture: 300 * 1 / 2 = 150,
    // replacing 50.
    EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{300, 150}));
}

TEST_F(LoopixImageTest, ExtGifPlayerPlaysItsTextAssetOnStart) {
    auto* go = engine::GameObject::Create("ext");
    auto* raw = go->AddComponent<engine::UI::RawImage>();
    auto* player = go->AddComponent<LoopixImage>();
    auto* ext = go->AddComponent<ExtGifPlayer>();
    // The test owns the asset and hands over a bare pointer, so the asset must stay alive while
    // the frame below runs.
    auto asset = std::make_unique<engine::TextAsset>("Assets/anim.bytes", giftest::Gif(2, 10, 0));
    ext->gif = asset.get();
    // One frame is enough for Start to pass the bytes on and for so small a GIF to decode and
    // begin playing.
    Frames(1);
    EXPECT_TRUE(player->nowState() == State::Playing);
    EXPECT_EQ(raw->color(), engine::Color::white());  // transparent until Play
    EXPECT_EQ(raw->texture(), player->frames()->at(0).texture.get());
}

TEST_F(LoopixImageTest, TemplateSettingsLoadOnStart) {
    // The class lookup below finds the component only after its bindings are registered.
    RegisterMediaBindings();
    WriteFile("start.gif", giftest::Gif(2, 10, 0));
    auto* go = engine::GameObject::Create("templated");
    go->AddComponent<engine::UI::RawImage>();
    auto* player = go->AddComponent<LoopixImage>();
    const auto* info = engine::ClassRegistry::Instance().Find("LoopixImage");
    ASSERT_NE(info, nullptr);
    // The fields are set after the component is added but before its first frame, because Start
    // reads them. Both enum values of 0 differ from the defaults, giving Point and Repeat.
    engine::ClassRegistry::Instance().SetFields(
        *player, *info,
        base::Json{{"m_loadOnStart", true}, {"m_loadOnStartUrl", "start.gif"}, {"m_filterMode", 0}, {"m_wrapMode", 0}});
    ASSERT_TRUE(FramesUntil([&] { return player->nowState() == State::Playing; }));
    EXPECT_EQ(player->frames()->at(0).texture->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(player->frames()->at(0).texture->wrapMode(), engine::TextureWrapMode::Repeat);
    for (const char* name : {"ExtGifPlayer", "SpriteGIF", "engine.GifImageAspectController"})
        EXPECT_NE(engine::ClassRegistry::Instance().Find(name), nullptr) << name;
}

}  // namespace
