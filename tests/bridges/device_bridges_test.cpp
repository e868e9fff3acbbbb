// Device facts, the QQ group button and the speech test manager, on an
// injected clock and the Java bridge stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "bridges/bind.h"
#include "bridges/dev_info.h"
#include "bridges/jo_qq_group.h"
#include "bridges/xun_fei_test_maneger.h"
#include "bridges_test_support.h"
#include "platform/engine/application.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/system_info.h"


namespace {

// Sets the process's time zone for the life of the object.
class ZoneScope {
public:
    // The old value is copied before setenv, because the pointer from getenv may not survive the
    // change. tzset then makes the C library's local time functions use the new zone.
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        // A variable that was unset before is removed again rather than left as an empty text,
        // which would be a different setting.
        if (hadOld_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

// Seconds since the epoch of a local wall time in the current zone.
int64_t Local(int year, int month, int day, int h, int m, int s) {
    // struct tm counts years from 1900 and months from 0, so June 2026 is stored as 126 and 5.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // -1 lets mktime decide whether summer time applies. With a fixed 0, 22:30 on the
    // spring-forward day would be taken as winter time and come out an hour late.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

class DevInfoTest : public bridges_test::BridgeFixture {
protected:
    // Freezes the simulated wall clock at `t`. The value is captured by copy, so it stays the same
    // until the next call, however many frames run.
    void At(int64_t t) {
        player_.systemInfo().localClock = [t] { return t; };
    }
};

// Times are cut to whole minutes, not rounded: at 22:30:40 there are 1:29:20 left, shown as
// "01:29". The hours part wraps at 24, so a full day shows "00:00" and the 25-hour day shows
// "01:00".
TEST_F(DevInfoTest, TimeOfDayAndTimeToMidnight) {
    struct Case {
        const char* name;
        const char* zone;
        int y, mo, d, h, mi, s;
        const char* local;
        const char* toMidnight;
    };
    // Central European rules: summer time from the last Sunday of March
    // 02:00 to the last Sunday of October 03:00.
    const char* kEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
    // On the spring-forward day, 01:00 is followed by 22 more hours, not 23, because the hour from
    // 02:00 is skipped. On the fall-back day, 01:00 leaves exactly 24 hours, which wraps to
    // "00:00".
    const std::vector<Case> cases = {
        {"evening", "UTC0", 2026, 6, 1, 22, 30, 40, "22:30", "01:29"},
        {"midnight: a whole day, shown as 00:00", "UTC0", 2026, 6, 1, 0, 0, 0, "00:00", "00:00"},
        {"morning", "UTC0", 2026, 6, 1, 7, 5, 59, "07:05", "16:54"},
        {"year end", "UTC0", 2026, 12, 31, 23, 59, 0, "23:59", "00:01"},
        // The clocks go forward at 02:00: 23 hours in the day.
        {"spring-forward day", kEurope, 2026, 3, 29, 0, 0, 0, "00:00", "23:00"},
        {"spring-forward evening", kEurope, 2026, 3, 29, 22, 30, 40, "22:30", "01:29"},
        {"spring-forward morning", kEurope, 2026, 3, 29, 1, 0, 0, "01:00", "22:00"},
        // The clocks go back at 03:00: 25 hours, whose hours part is 1.
        {"fall-back day", kEurope, 2026, 10, 25, 0, 0, 0, "00:00", "01:00"},
        {"fall-back morning", kEurope, 2026, 10, 25, 1, 0, 0, "01:00", "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone must be set before Local runs, as mktime reads the current zone, and must last
        // until both DevInfo calls are done. Leaving the loop body restores it for the next case.
        ZoneScope zone(c.zone);
        At(Local(c.y, c.mo, c.d, c.h, c.mi, c.s));
        log_.clear();
        EXPECT_EQ(DevInfo::GetLocalTime(), c.local);
        EXPECT_EQ(DevInfo::GetNextDayLocalTime(), c.toMidnight);
        // GetNextDayLocalTime logs the text it returns, while GetLocalTime adds no line of this
        // type. One line is therefore expected per case, which is why the log is cleared first.
        EXPECT_EQ(Logged(engine::LogType::Log), (std::vector<std::string>{c.toMidnight}));
    }
}

// Checks how the three reachability values map to the network kinds, and that the battery level is
// passed through unchanged, including the -1 for unknown.
TEST_F(DevInfoTest, NetworkKindAndBattery) {
    const std::pair<engine::NetworkReachability, DevInfo::NetWorkType> cases[] = {
        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, DevInfo::NetWorkType::NETWORK_WIFI},
        {engine::NetworkReachability::ReachableViaCarrierDataNetwork, DevInfo::NetWorkType::NetWork_3G_4G},
        {engine::NetworkReachability::NotReachable, DevInfo::NetWorkType::NETWORK_UNAVAILABLE},
    };
    for (const auto& [reach, kind] : cases) {
        engine::Application::set_internetReachability(reach);
        EXPECT_EQ(DevInfo::GetNetWorkType(), kind);
    }
    // Pins the number behind the name, so reordering the enum shows up here.
    EXPECT_EQ(static_cast<int>(DevInfo::NetWorkType::NETWORK_WIFI), 2);
    EXPECT_FLOAT_EQ(DevInfo::GetBatteryLevel(), -1.0f);  // unknown by default
    player_.systemInfo().batteryLevel = 0.75f;
    EXPECT_FLOAT_EQ(DevInfo::GetBatteryLevel(), 0.75f);
}

// Runs the player as Android, where Start tries to make the joiner. The Java bridge is reset on
// both sides, because registered classes and recorded calls are held outside the fixture.
class QQGroupTest : public bridges_test::BridgeFixture {
protected:
    static engine::PlayerConfig Android() {
        engine::PlayerConfig c = Config();
        c.application.platform = engine::RuntimePlatform::Android;
        return c;
    }
    // The platform has to be in the configuration handed to the base constructor, since the player
    // is built there, before SetUp runs.
    QQGroupTest() : BridgeFixture(Android()) {}
    void SetUp() override {
        BridgeFixture::SetUp();
        android::JavaBridge::ResetForTests();
        JoQQGroup::ResetForTests();
    }
    void TearDown() override {
        android::JavaBridge::ResetForTests();
        BridgeFixture::TearDown();
    }
    // Registers a Java class whose joinQQGroup gives a fixed answer. Calling it again overwrites
    // the method, which lets one test try both answers. It must run before Button, whose frame
    // creates the Java object.
    void Joiner(bool answer) {
        android::JavaBridge::RegisterClass(JoQQGroup::kJoinerClass).methods["joinQQGroup"] =
            [answer](android::JavaObject&, const android::JavaArgs&) -> android::JavaValue { return answer; };
    }
    JoQQGroup* Button() {
        auto* b = engine::GameObject::Create("QQ")->AddComponent<JoQQGroup>();
        Frame();  // Start makes the joiner
        return b;
    }
};

// The click logs "OnClick()" whatever happens; the second warning appears when the Java side
// answers false.
TEST_F(QQGroupTest, AClickAsksTheJoinerWithTheKeyAndWarnsWhenQQCannot) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        Joiner(answer);
        JoQQGroup* b = Button();
        ASSERT_TRUE(b->hasJoiner());
        // Button has already made the joiner through the bridge. Clearing the calls here leaves
        // just the click's own call to be counted.
        android::JavaBridge::ClearCalls();
        log_.clear();
        b->OnClick();
        std::vector<std::string> expected = {"OnClick()"};
        if (!answer) expected.push_back("未安装手Q或者版本不支持！");
        EXPECT_EQ(Logged(engine::LogType::Warning), expected);
        const auto& calls = android::JavaBridge::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, JoQQGroup::kJoinerClass);
        EXPECT_EQ(calls[0].member, "joinQQGroup");
        ASSERT_EQ(calls[0].args.size(), 1u);
        // std::get throws if the argument is not a string, so this also checks its type.
        const std::string key = std::get<std::string>(calls[0].args[0]);
        EXPECT_EQ(key, "Tz8vQy2mHcWn5bXeKdPfG-uJ4sVaRt6L");
        EXPECT_EQ(key.size(), 32u);
    }
}

// Start throws when the class is not registered, and the player logs the exception instead of
// passing it on. The component stays usable, with no joiner.
TEST_F(QQGroupTest, WithoutAJoinerTheClickWarnsTwice) {
    // The Java side refuses to make the joiner (here: no such class).
    JoQQGroup* b = Button();
    EXPECT_FALSE(b->hasJoiner());
    EXPECT_FALSE(Logged(engine::LogType::Exception).empty());  // the failed Start is logged
    log_.clear();
    // Returns false without adding a warning. The two lines expected below come from OnClick
    // alone, as the log is not cleared in between.
    EXPECT_FALSE(b->JoinQQGroup());
    b->OnClick();
    EXPECT_EQ(Logged(engine::LogType::Warning), (std::vector<std::string>{"OnClick()", "未安装手Q或者版本不支持！"}));
    // The typed call needs a joiner and throws without one, while JoinQQGroup turns the same state
    // into false.
    EXPECT_THROW(b->CallAndroidMethod<bool>("joinQQGroup"), base::NullReferenceException);
}

class QQGroupOffAndroidTest : public bridges_test::BridgeFixture {};

// The joiner class is registered here, so its absence cannot explain the missing joiner: the
// platform does. No Java call is recorded, not even for construction.
TEST_F(QQGroupOffAndroidTest, OnAnotherPlatformThereIsNoJoiner) {
    android::JavaBridge::ResetForTests();
    android::JavaBridge::RegisterClass(JoQQGroup::kJoinerClass);
    auto* b = engine::GameObject::Create("QQ")->AddComponent<JoQQGroup>();
    Frame();
    EXPECT_FALSE(b->hasJoiner());
    log_.clear();
    b->OnClick();
    EXPECT_EQ(Logged(engine::LogType::Warning), (std::vector<std::string>{"OnClick()", "未安装手Q或者版本不支持！"}));
    EXPECT_TRUE(android::JavaBridge::calls().empty());
    android::JavaBridge::ResetForTests();
}

// Uses the QQ fixture for its Android platform and Java bridge resets. Init must come before
// StartListener, as it fetches the current activity from the player class.
TEST_F(QQGroupTest, TheSpeechManagerStartsTheActivitysListener) {
    auto& player_class = android::JavaBridge::RegisterClass(XunFeiTestManeger::kPlayerClass);
    android::JavaBridge::RegisterClass("demo.Activity").methods["startSpeechListener"] =
        [](android::JavaObject&, const android::JavaArgs&) -> android::JavaValue { return {}; };
    player_class.staticFields["currentActivity"] = android::JavaBridge::ExistingObject("demo.Activity");

    RegisterBridgesBindings();
    auto* go = engine::GameObject::Create("Speech");
    // Creating the component by name depends on the registrations made just above. The cast gives
    // null if the name yields another type.
    auto* m = dynamic_cast<XunFeiTestManeger*>(go->AddComponent("XunFeiTestManeger"));
    ASSERT_NE(m, nullptr);  // made by name
    EXPECT_THROW(m->StartListener(), base::NullReferenceException);
    m->Init();
    m->StartListener();
    m->Result("ignored");
    const auto& calls = android::JavaBridge::calls();
    // Two entries: the static field read by Init and the method call by StartListener. The early
    // StartListener that threw and the call to Result leave none.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].member, "currentActivity");
    EXPECT_EQ(calls[1].className, "demo.Activity");
    EXPECT_EQ(calls[1].member, "startSpeechListener");
}

}  // namespace
