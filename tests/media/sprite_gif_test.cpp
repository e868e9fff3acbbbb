// SpriteGIF: the advance step (several frames in one step, looping and not),
// SetFrame, Play after the end, the size and pivot rule, template fields.
#include "media/sprite_gif.h"

#include "media/bind.h"
#include "platform/engine/class_registry.h"
#include "tests/media/gif_test_support.h"

namespace {

// Each Make call builds an animated object, and Shown reads back which sprite its image shows. rt_
// and image_ point at the object of the latest Make, while sprites_ keeps growing through a test.
class SpriteGifTest : public giftest::GifTest {
protected:
    // Steps longer than the engine's usual cap are part of the cases.
    SpriteGifTest() : GifTest(10.0) { texture_ = engine::Texture2D::Create(64, 64); }
    ~SpriteGifTest() override {
        for (auto& s : sprites_) engine::DestroyImmediate(s.get());
        engine::DestroyImmediate(texture_.get());
    }

    // Frames whose sprites are (10 + i) x (20 + i) pixels, pivot (0.25, 0.75).
    SpriteGIF* Make(const std::vector<float>& times, bool loop = true, bool size = true, bool pivot = false) {
        auto* go = engine::GameObject::Create("anim");
        rt_ = go->AddComponent<engine::RectTransform>();
        image_ = go->AddComponent<engine::UI::Image>();
        // Fields come before Awake, as a template sets them.
        go->SetActive(false);
        auto* s = go->AddComponent<SpriteGIF>();
        s->Loop = loop;
        s->UseSpriteSize = size;
        s->UseSpritePivot = pivot;
        // Sizes start again from 10 x 20 in each Make, so frame 1 is 11 x 21 whichever object it
        // belongs to.
        for (size_t i = 0; i < times.size(); ++i) {
            const float k = static_cast<float>(i);
            sprites_.push_back(engine::Sprite::Create(texture_.get(), {0, 0, 10 + k, 20 + k}, {0.25f, 0.75f}));
            s->frames.push_back({sprites_.back(), times[i]});
        }
        // Activation starts the component with its frames and flags in place. AutoPlay keeps its
        // default here, and the tests below rely on the animation playing from this point.
        go->SetActive(true);
        return s;
    }
    // The result is an index into sprites_, not into the component's frames. -1 means the image's
    // override sprite is none of those made by this test.
    int Shown() const {
        for (size_t i = 0; i < sprites_.size(); ++i)
            if (sprites_[i].get() == image_->overrideSprite()) return static_cast<int>(i);
        return -1;
    }

    engine::Ref<engine::Texture2D> texture_;
    std::vector<engine::Ref<engine::Sprite>> sprites_;
    engine::RectTransform* rt_ = nullptr;
    engine::UI::Image* image_ = nullptr;
};

// A step is used up frame by frame, and a frame is left only when the time exceeds its length:
// 0.35 over frames of 0.1 passes three of them and leaves 0.05, while 0.1 on a frame of 0.1 stays.
// Frames of 1e-9 are smaller than the float spacing near 0.05, so subtracting them changes
// nothing; a walk that waited for the time to shrink would not end.
TEST_F(SpriteGifTest, AdvanceStepWalksFramesByTheirTimes) {
    struct Case {
        const char* name;
        std::vector<float> times;
        bool loop;
        std::vector<double> steps;
        int index;
        float time;
        bool playing;
    } cases[] = {
        {"three frames in one step", {0.1f, 0.1f, 0.1f, 0.1f}, true, {0.35}, 3, 0.05f, true},
        {"looping wraps to the start", {0.1f, 0.1f, 0.1f}, true, {0.35}, 0, 0.05f, true},
        {"exact fit stays", {0.1f, 0.2f}, true, {0.1}, 0, 0.1f, true},
        {"without loop ends on the last frame", {0.1f, 0.1f, 0.1f}, false, {0.35}, 2, 0.05f, false},
        {"a long step without loop", {0.1f, 0.1f, 0.1f}, false, {5.0}, 2, 0.1f, false},
        {"a last frame of time 0 ends the walk", {0.1f, 0.0f}, false, {0.35}, 1, 0.25f, false},
        {"single frame never moves", {0.1f}, true, {0.35, 0.35}, 0, 0.7f, true},
        {"frames too short to take anything off the step", {1e-9f, 1e-9f}, true, {0.05}, 0, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteGIF* s = Make(c.times, c.loop);
        EXPECT_EQ(Shown(), static_cast<int>(sprites_.size() - c.times.size()));  // Reset showed frame 0
        // Sprites of earlier rows are still in the list. In the second row it holds 4 + 3 = 7, so
        // this row's frame 0 is sprite 4.
        const int first = static_cast<int>(sprites_.size() - c.times.size());
        for (double dt : c.steps) Frames(1, dt);
        EXPECT_EQ(s->currentIndex(), c.index);
        EXPECT_NEAR(s->timeInFrame(), c.time, 1e-4);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_EQ(Shown(), first + c.index);
        // Removes this row's object before the next row steps the engine; its sprites stay in
        // sprites_ until the fixture ends.
        engine::DestroyImmediate(s->gameObject());
    }
}

TEST_F(SpriteGifTest, PlayAfterTheEndKeepsTheLastSpriteUntilTheNextFrame) {
    SpriteGIF* s = Make({0.1f, 0.1f, 0.1f}, false);
    Frames(1, 0.35);
    ASSERT_FALSE(s->isPlaying());
    // Play goes back to index 0 but leaves the image and the 0.05 left over from the first step
    // alone. If the time were cleared, the 0.1 step below would be an exact fit and frame 0 would
    // stay.
    s->Play();
    EXPECT_EQ(s->currentIndex(), 0);
    EXPECT_EQ(Shown(), 2);
    Frames(1, 0.1);  // 0.05 + 0.1 passes frame 0
    EXPECT_EQ(Shown(), 1);
}

// SetFrame changes the image and stops playback, but currentIndex stays at 0. The bad values -1
// and 3 lie just outside the valid range 0 to 2 and must leave sprite 2 on show.
TEST_F(SpriteGifTest, SetFrameShowsAndStopsOrWarnsWhenOutOfRange) {
    SpriteGIF* s = Make({0.1f, 0.1f, 0.1f});
    s->SetFrame(2);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(s->currentIndex(), 0);
    EXPECT_FALSE(s->isPlaying());
    for (int bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass so that the warning for -1 cannot satisfy the check for 3.
        log_.clear();
        s->SetFrame(bad);
        EXPECT_EQ(Shown(), 2);
        EXPECT_TRUE(Has("SpriteGIF.SetFrame", engine::LogType::Warning));
    }
}

TEST_F(SpriteGifTest, SizeAndPivotFollowTheSprite) {
    struct Case {
        const char* name;
        bool size, pivot;
        engine::Vector2 expectedSize, expectedPivot;
    } cases[] = {
        {"size and pivot", true, true, {11, 21}, {0.25f, 0.75f}},
        {"size only", true, false, {11, 21}, {0.5f, 0.5f}},
        {"pivot needs size", false, true, {100, 100}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteGIF* s = Make({0.1f, 0.1f}, true, c.size, c.pivot);
        // 0.15 passes the first 0.1 and lands in frame 1, whose sprite is 11 x 21. The 100 x 100
        // size and centred pivot in the table are what the transform keeps when nothing is
        // applied.
        Frames(1, 0.15);
        EXPECT_EQ(s->currentIndex(), 1);
        EXPECT_EQ(rt_->sizeDelta(), c.expectedSize);
        EXPECT_EQ(rt_->pivot(), c.expectedPivot);
        engine::DestroyImmediate(s->gameObject());
    }
}

// Sets the fields by name from JSON, as a template does. The bindings must be registered before
// Find can return the class, and the object stays inactive until the fields are in, so AutoPlay
// false is seen at start.
TEST_F(SpriteGifTest, TemplateFieldsAreRegistered) {
    RegisterMediaBindings();
    auto* go = engine::GameObject::Create("templated");
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::UI::Image>();
    go->SetActive(false);
    auto* s = go->AddComponent<SpriteGIF>();
    const auto* info = engine::ClassRegistry::Instance().Find("SpriteGIF");
    ASSERT_NE(info, nullptr);
    engine::ClassRegistry::Instance().SetFields(
        *s, *info,
        base::Json{{"Loop", false},
                   {"AutoPlay", false},
                   {"UseSpriteSize", false},
                   {"UseSpritePivot", true},
                   {"frames", base::Json::array({base::Json{{"time", 0.25}}, base::Json{{"time", 0.5}}})}});
    EXPECT_FALSE(s->Loop);
    EXPECT_TRUE(s->UseSpritePivot);
    ASSERT_EQ(s->frames.size(), 2u);
    EXPECT_FLOAT_EQ(s->frames[1].time, 0.5f);
    // totalTime is checked after activation: 0.25 + 0.5 = 0.75. These frames carry only a time and
    // no sprite.
    go->SetActive(true);
    EXPECT_FLOAT_EQ(s->totalTime(), 0.75f);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
