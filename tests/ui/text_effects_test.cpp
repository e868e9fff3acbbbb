/*
 * Runs the typewriter, rolling number, notice marquee, coin effect and tile board in a simulated
 * player, and compares what they show with times and positions worked out by hand. Time passes
 * only through Fixture::Frames, at 64 frames a second, so a duration turns directly into a frame
 * count. Components generally need one frame to start before they are used, and several tests
 * check what happens without it. The coin manager's current instance and the coin counters outlive
 * a single test, so they are reset around each use.
 */
#include "ui/text_effects.h"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/ui_core_classes.h"
#include "platform/script/runtime.h"
#include "ui/bind.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/player.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

namespace {

// A power of two has an exact binary form, so adding up frames gives no rounding drift and whole
// seconds fall exactly on a frame. kPerSecond is its inverse, and the two must change together.
constexpr double kDt = 1.0 / 64;
constexpr int kPerSecond = 64;

struct Fixture {
    engine::Player player;
    std::vector<std::string> errors;

    Fixture() {
        engine::RegisterUICoreClasses();
        RegisterTextEffectClasses();
        RegisterTestClasses();
        // The current manager is static and would otherwise carry over from an earlier test; the
        // destructor clears it again for the next one.
        CoinsAnimationManager::ResetForTests();
        engine::Debug::messageReceived().Add([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
        });
    }
    ~Fixture() { CoinsAnimationManager::ResetForTests(); }
    // Defined further down, because it needs the complete TestCoin class.
    static void RegisterTestClasses();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(kDt);
    }
    // When out is given it receives the label's object, so that a test can put an effect next to
    // the text.
    static engine::UI::Text* Label(const std::string& name, engine::GameObject** out = nullptr) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        if (out) *out = go;
        return go->AddComponent<engine::UI::Text>();
    }
};

// ---- typewriter ----

struct Written {
    // An entry is added only when the text differs from the previous one, so the frame number
    // marks when that text first appeared.
    std::vector<std::pair<int, std::string>> changes;  // frame, text shown from then on
    int finishedAt = -1;
    int finishCalls = 0;
};

Written Write(Fixture& f, const std::string& text, float speed, int frames) {
    engine::GameObject* go = nullptr;
    engine::UI::Text* label = Fixture::Label("Writer", &go);
    // Leftover text that the writer must clear: if it did not, "old" would be the first recorded
    // change.
    label->set_text("old");
    auto* writer = go->AddComponent<TypeTextWriter>();
    writer->fSpeed = speed;
    Written w;
    int frame = 0;
    // The callback refers to local variables of this function. It is set before StartEffect so
    // that an early finish would be caught too, with frame still 0.
    writer->onFinish = [&] {
        ++w.finishCalls;
        if (w.finishedAt < 0) w.finishedAt = frame;
    };
    writer->StartEffect(text);
    for (frame = 1; frame <= frames; ++frame) {
        f.Frames(1);
        if (w.changes.empty() || w.changes.back().second != label->text()) w.changes.push_back({frame, label->text()});
    }
    // The component lives on after this function returns, so the callback must be removed before
    // the locals it refers to are gone.
    writer->onFinish = nullptr;
    return w;
}

TEST(TypeTextWriter, RevealsAtItsSpeedAndFinishesTheFrameAfter) {
    Fixture f;
    // Four seconds are 256 frames and the finish is due at frame 194, which leaves 62 frames in
    // which a second finish call would show up.
    Written w = Write(f, "abc", 1, 4 * kPerSecond);
    // Frame k shows what (k-1)/64 seconds reached: one unit per second.
    std::vector<std::pair<int, std::string>> expected = {
        {1, ""}, {1 + kPerSecond, "a"}, {1 + 2 * kPerSecond, "ab"}, {1 + 3 * kPerSecond, "abc"}};
    EXPECT_EQ(w.changes, expected);
    // The last letter appears at frame 1 + 192 = 193, and the callback follows one frame later, at
    // 194.
    EXPECT_EQ(w.finishedAt, 2 + 3 * kPerSecond);
    EXPECT_EQ(w.finishCalls, 1);
}

TEST(TypeTextWriter, EmptyTextFinishesOnItsFirstFrame) {
    Fixture f;
    Written w = Write(f, "", 1, 3);
    // With nothing to reveal there is no last letter to wait for, so the finish comes in frame 1
    // itself.
    EXPECT_EQ(w.finishedAt, 1);
    EXPECT_EQ(w.finishCalls, 1);
}

TEST(TypeTextWriter, NeverShowsHalfASurrogatePair) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> shown;  // every distinct text, in order
    };
    const Case cases[] = {
        // a, U+1F600 (two units), b: the pair appears whole at 3 units.
        {"pair in the middle", "a\xF0\x9F\x98\x80" "b", {"", "a", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b"}},
        {"pair first", "\xF0\x9F\x98\x80" "z", {"", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" "z"}},
        {"CJK is one unit each", "\xE4\xBD\xA0\xE5\xA5\xBD", {"", "\xE4\xBD\xA0", "\xE4\xBD\xA0\xE5\xA5\xBD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // At 4 units a second a new unit is due every 16 frames, so no step falls between two
        // samples. Two seconds allow 8 units, and the longest text has 4. When only half a pair is
        // due, the text stays as it was and adds no entry.
        Written w = Write(f, c.text, 4, 2 * kPerSecond);
        std::vector<std::string> shown;
        for (auto& [frame, text] : w.changes) shown.push_back(text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(w.finishCalls, 1);
    }
}

TEST(TypeTextWriter, OddSpeedsNeitherCrashNorOverrun) {
    const float speeds[] = {0.0f, -5.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()};
    for (float s : speeds) {
        SCOPED_TRACE(s);
        Fixture f;
        Written w = Write(f, "abc", s, 8);
        for (auto& [frame, text] : w.changes) EXPECT_LE(text.size(), 3u);
        // NaN compares false with everything and so takes the else branch with 0 and -5: these
        // speeds reveal nothing. The huge speed must show the whole text without running past its
        // end.
        if (s > 1) EXPECT_EQ(w.changes.back().second, "abc");
        else EXPECT_EQ(w.changes.back().second, "");
    }
}

// ---- rolling numbers ----

TEST(TextRollAnimal, ShowsTheValueRoundedDown) {
    // The negative values tell rounding down from cutting off the fraction: cutting would turn
    // -2.5 into -2 and -0.1 into 0.
    const std::pair<float, const char*> cases[] = {
        {-2.5f, "-3"}, {2.9f, "2"}, {10.0f, "10"}, {-0.1f, "-1"}, {0.0f, "0"}};
    for (auto& [v, text] : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(TextRollAnimal::Shown(v), text);
    }
}

TEST(TextRollAnimal, RollsThroughWholeNumbersAndEndsOnTheTarget) {
    Fixture f;
    engine::UI::Text* label = Fixture::Label("Score");
    auto* roll = engine::GameObject::Create("Roller")->AddComponent<TextRollAnimal>();
    roll->currentScoreText = label;
    roll->newScore = 10;
    roll->RollAnim();
    std::vector<std::string> seen;
    for (int i = 0; i < kPerSecond; ++i) {
        f.Frames(1);
        // Skips the empty label before the first update and folds repeated frames of one number
        // into a single entry.
        if (!label->text().empty() && (seen.empty() || seen.back() != label->text())) seen.push_back(label->text());
    }
    ASSERT_FALSE(seen.empty());
    for (const std::string& s : seen) {
        SCOPED_TRACE(s);
        // Allows digits only, so a fraction or a sign in some intermediate step fails the test.
        EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_EQ(seen.back(), "10");

    // The kept sequence takes a second roll after the first completed.
    roll->newScore = 4;
    roll->RollAnim();
    f.Frames(kPerSecond);
    EXPECT_EQ(label->text(), "4");
    EXPECT_TRUE(f.errors.empty());
}

// ---- marquee ----

struct Marquee {
    engine::GameObject* go = nullptr;
    engine::UI::Text* label = nullptr;
    NoticeController* notice = nullptr;

    explicit Marquee(bool active) {
        go = engine::GameObject::Create("Notice");
        // Put to sleep before the components are added, so an inactive marquee has not started
        // when its first notice arrives.
        go->SetActive(active);
        go->AddComponent<engine::RectTransform>();
        auto* labelGo = engine::GameObject::Create("Msg");
        labelGo->AddComponent<engine::RectTransform>();
        // The text is a child of the notice object: it can scroll on its own, yet disappears when
        // the notice object hides.
        labelGo->transform()->SetParent(go->transform(), false);
        label = labelGo->AddComponent<engine::UI::Text>();
        label->set_fontSize(20);  // 10 units per Latin letter
        notice = go->AddComponent<NoticeController>();
        notice->m_TxtMsg = label;
    }
};

// Each notice that showed, in order, and the frame the object hid.
std::pair<std::vector<std::string>, int> Watch(Fixture& f, Marquee& m, int frames) {
    std::vector<std::string> shown;
    int hiddenAt = -1;
    for (int i = 1; i <= frames; ++i) {
        // Read before the frame runs, because AddMessage can show a notice at once. Text left on a
        // hidden object is ignored, and two equal notices in a row would count as one.
        if (m.go->activeSelf() && (shown.empty() || shown.back() != m.label->text())) shown.push_back(m.label->text());
        f.Frames(1);
        if (hiddenAt < 0 && !m.go->activeSelf()) hiddenAt = i;
    }
    return {shown, hiddenAt};
}

TEST(NoticeController, TwoNoticesScrollOnceEachInOrderThenTheObjectHides) {
    struct Case {
        const char* name;
        bool active;
        bool startFirst;
    };
    const Case cases[] = {
        {"started", true, true},
        // The queue is made by AddMessage; the first Start must keep it.
        {"added before its first start", true, false},
        {"asleep, never started", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Marquee m(c.active);
        if (c.startFirst) f.Frames(1);
        m.notice->AddMessage("first");   // 5 letters: 50 wide, 1230 / 200 = 6.15 s
        m.notice->AddMessage("second");  // 6 letters: 60 wide, 6.2 s
        // The two notices take 6.15 + 6.2 = 12.35 s, so 14 s leave room for the object to hide. It
        // must not do so before frame 790, which is 12.35 * 64 rounded down.
        auto [shown, hiddenAt] = Watch(f, m, 14 * kPerSecond);
        EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
        EXPECT_GT(hiddenAt, static_cast<int>(12.35 * kPerSecond));
        EXPECT_FALSE(m.notice->IsScrolling());
        EXPECT_TRUE(f.errors.empty()) << (f.errors.empty() ? "" : f.errors.front());

        // The next notice wakes it with a fresh queue.
        m.notice->AddMessage("third");
        EXPECT_TRUE(m.go->activeSelf());
        auto again = Watch(f, m, 8 * kPerSecond);
        EXPECT_EQ(again.first, (std::vector<std::string>{"third"}));
        EXPECT_GT(again.second, 0);
    }
}

TEST(NoticeController, ANoticeTwoHundredWideMovesFrom780ToMinus1380In6Point9Seconds) {
    Fixture f;
    Marquee m(true);
    f.Frames(1);
    // Twenty letters of 10 units are 200 wide. The text ends at -(1180 + 200) = -1380 and takes
    // 1380 / 200 = 6.9 s, the same rule that gives 1230 / 200 for a width of 50.
    m.notice->AddMessage(std::string(20, 'w'));
    EXPECT_FLOAT_EQ(m.label->preferredWidth(), 200);
    EXPECT_FLOAT_EQ(m.label->transform()->localPosition().x, 780);
    // 6.9 * 64 is cut to 441 and halved to 220 frames, or 3.44 s. Steady movement puts the text
    // near -296 by then, close to the midpoint of -300.
    f.Frames(static_cast<int>(6.9 * kPerSecond) / 2);
    float mid = m.label->transform()->localPosition().x;
    EXPECT_NEAR(mid, (780 - 1380) / 2.0f, 20);
    // Another 222 frames make 442, or 6.906 s, just past the end of the movement.
    f.Frames(static_cast<int>(6.9 * kPerSecond) / 2 + 2);
    EXPECT_FLOAT_EQ(m.label->transform()->localPosition().x, -1380);
}

TEST(NoticeController, InitDropsWaitingNotices) {
    Fixture f;
    Marquee m(true);
    f.Frames(1);
    m.notice->AddMessage("a");
    m.notice->AddMessage("b");
    // The first notice starts scrolling at once and leaves the queue, so only the second one is
    // waiting.
    EXPECT_EQ(m.notice->QueuedCount(), 1u);
    m.notice->Init();
    EXPECT_EQ(m.notice->QueuedCount(), 0u);
}

// ---- coins ----

struct CoinCount {
    int made = 0;
    int alive = 0;
};
// The coins are copies made by the manager and a test never gets hold of them, so they are counted
// here. CoinScene sets the counts back to zero.
CoinCount g_coins;  // written only by the test coin component below

class TestCoin : public engine::GameBehaviour {
public:
    void Awake() override { ++g_coins.made, ++g_coins.alive; }
    void OnDestroy() override { --g_coins.alive; }
};

void Fixture::RegisterTestClasses() {
    // Copies keep only components of registered classes.
    auto& r = engine::ClassRegistry::Instance();
    // The registry outlives the fixture while this runs for each new one, so the class is
    // registered only the first time.
    if (!r.Find("tests.TestCoin")) r.RegisterComponent<TestCoin>("tests.TestCoin");
}

struct CoinScene {
    CoinsAnimationManager* manager = nullptr;
    engine::GameObject* coin = nullptr;

    CoinScene() {
        coin = engine::GameObject::Create("Coin");
        coin->AddComponent<TestCoin>();
        manager = engine::GameObject::Create("Coins")->AddComponent<CoinsAnimationManager>();
        // A single template, so 0 is the one valid type.
        manager->mCoinPrefab = {coin};
        g_coins = {};  // the template itself does not count
    }
};

TEST(CoinsAnimationManager, CountIsClampedToOneToTwentyAndEveryCoinLands) {
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {7, 7}, {50, 20}};
    for (auto& [count, made] : cases) {
        SCOPED_TRACE(count);
        Fixture f;
        CoinScene s;
        // The manager becomes current when it starts, which takes a frame; Play would return 0
        // before that.
        f.Frames(1);
        g_coins = {};
        // Distance 2 at speed 2: one second in flight.
        float flight = CoinsAnimationManager::Play(0, {0, 0, 0}, {2, 0, 0}, count);
        EXPECT_FLOAT_EQ(flight, 1);
        // At one coin every 0.25 s the twentieth leaves after about 4.75 s and lands a second
        // later, well within 8 s.
        f.Frames(8 * kPerSecond);
        EXPECT_EQ(g_coins.made, made);
        EXPECT_EQ(g_coins.alive, 0);
        EXPECT_EQ(s.manager->CoinsInFlight(), 0u);
        EXPECT_TRUE(f.errors.empty());
    }
}

TEST(CoinsAnimationManager, ANewEffectStopsThePreviousOneAndDestroysItsCoins) {
    Fixture f;
    CoinScene s;
    f.Frames(1);
    // A distance of 20 at speed 2 takes ten seconds, so no coin of this wave can land by itself
    // during the test.
    s.manager->BeginAnimation(0, {0, 0, 0}, {20, 0, 0}, 20);  // ten seconds in flight
    f.Frames(kPerSecond);  // 1 s at one coin per 0.25 s
    int firstWave = g_coins.made;
    ASSERT_GT(firstWave, 2);
    s.manager->BeginAnimation(0, {0, 0, 0}, {2, 0, 0}, 1);
    f.Frames(1);
    // One more coin than before means that the rest of the first wave is no longer made; one coin
    // alive means that those already flying were destroyed.
    EXPECT_EQ(g_coins.made, firstWave + 1);
    EXPECT_EQ(g_coins.alive, 1);
    f.Frames(2 * kPerSecond);
    EXPECT_EQ(g_coins.alive, 0);
    EXPECT_EQ(g_coins.made, firstWave + 1);
}

TEST(CoinsAnimationManager, ATypeOutsideTheTemplatesLogsAnErrorAndMakesNoCoin) {
    // One below the range, one just past its end and one far outside.
    const int types[] = {-1, 1, 1000};
    for (int type : types) {
        SCOPED_TRACE(type);
        Fixture f;
        CoinScene s;
        f.Frames(1);
        EXPECT_EQ(s.manager->BeginAnimation(type, {0, 0, 0}, {2, 0, 0}, 3), 0);
        f.Frames(kPerSecond);
        EXPECT_EQ(g_coins.made, 0);
        EXPECT_EQ(f.errors.size(), 1u);
    }
}

TEST(CoinsAnimationManager, PlayNeedsAStartedComponentAndAnyDestroyedOneClearsIt) {
    Fixture f;
    EXPECT_EQ(CoinsAnimationManager::Play(0, {0, 0, 0}, {2, 0, 0}, 1), 0);
    CoinScene s;
    EXPECT_EQ(CoinsAnimationManager::Play(0, {0, 0, 0}, {2, 0, 0}, 1), 0);  // not started yet
    auto* other = engine::GameObject::Create("Other")->AddComponent<CoinsAnimationManager>();
    f.Frames(1);
    // Both components start in the same frame, and the one created later becomes the current one.
    EXPECT_EQ(CoinsAnimationManager::CurrentForTests(), other);
    // Destroys the component that is not current. The current one is cleared all the same, so Play
    // does nothing afterwards although the other component still exists.
    engine::Destroy(s.manager->gameObject());
    f.Frames(1);
    EXPECT_EQ(CoinsAnimationManager::CurrentForTests(), nullptr);
    EXPECT_EQ(CoinsAnimationManager::Play(0, {0, 0, 0}, {2, 0, 0}, 1), 0);
    EXPECT_EQ(g_coins.made, 0);
}

// ---- board ----

TEST(TitleBuild, BuildsNineHundredTilesInACheckerboard) {
    Fixture f;
    auto* tile = engine::GameObject::Create("Tile");
    // The coloured part of a tile is a child looked up by this name, so it must match the name the
    // board uses.
    auto* mark = engine::GameObject::Create("linxing");
    mark->transform()->SetParent(tile->transform(), false);
    auto* renderer = mark->AddComponent<engine::Renderer>();
    renderer->set_material(engine::Material::Create(engine::Shader::Register("Test/Tile")));
    auto* parent = engine::GameObject::Create("Board");
    auto* board = engine::GameObject::Create("Builder")->AddComponent<TitleBuild>();
    board->parentObj = parent;
    board->titleObj = tile;
    f.Frames(1);

    ASSERT_EQ(parent->transform()->childCount(), 900) << (f.errors.empty() ? "" : f.errors.front());
    auto colour = [&](const char* name) {
        engine::Transform* t = parent->transform()->Find(name);
        // Throwing makes a missing tile a readable test failure instead of a null pointer access.
        if (!t) throw std::runtime_error(std::string("no tile ") + name);
        return t->Find("linxing")->GetComponent<engine::Renderer>()->material()->color();
    };
    // The colour depends on whether the two numbers in the name add up to an even value: 3 + 7 =
    // 10 gives the tinted tile, 29 + 28 = 57 the white one. Components such as 224 are expected
    // back as they are, not limited to 1.
    const struct {
        const char* name;
        engine::Color color;
    } cases[] = {
        {"h:0l:0", {100, 224, 2, 1}},
        {"h:0l:1", {1, 1, 1, 1}},
        {"h:3l:7", {100, 224, 2, 1}},
        {"h:29l:28", {1, 1, 1, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Color got = colour(c.name);
        EXPECT_FLOAT_EQ(got.r, c.color.r);
        EXPECT_FLOAT_EQ(got.g, c.color.g);
        EXPECT_FLOAT_EQ(got.b, c.color.b);
    }
    engine::Vector3 p = parent->transform()->Find("h:3l:7")->position();
    // The two indices pull x in opposite directions, 0.248 * (3 - 7) = -0.992, but add up in z,
    // -0.201 * (4 + 7) = -2.211, which lays the board out as a diamond.
    EXPECT_NEAR(p.x, 0.496f * 3 * 0.5f - 0.496f * 7 * 0.5f, 1e-5);
    EXPECT_NEAR(p.y, 0.1f, 1e-6);
    EXPECT_NEAR(p.z, -(0.402f * 4 * 0.5f + 0.402f * 7 * 0.5f), 1e-5);
    EXPECT_TRUE(f.errors.empty());
}

}  // namespace

// ---- script side ----

namespace {

TEST(NoticeControllerScript, ScriptsQueueNoticesAndCompareTheObject) {
    Fixture f;
    RegisterUiBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    // The object is asleep, so the script's calls must work on a notice that has never started,
    // and must wake it.
    Marquee m(false);
    rt.DoString(
        "function run(n, same)\n"
        "  n:Init()\n"
        "  n:AddMessage('hi')\n"
        "  n:AddMessage('there')\n"
        "  return n == same\n"
        "end");
    // The same object is handed over as two separate script values, so the comparison in the
    // script is true only if it goes by the object behind them.
    const script::Value args[] = {script::ValueOf<NoticeController*>::To(m.notice),
                                  script::ValueOf<NoticeController*>::To(m.notice)};
    auto r = rt.GetFunction("run").Invoke(std::span<const script::Value>(args, 2));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(m.go->activeSelf());
    EXPECT_EQ(m.label->text(), "hi");
    // "hi" is already on show, which leaves only "there" in the queue.
    EXPECT_EQ(m.notice->QueuedCount(), 1u);
}

}  // namespace
