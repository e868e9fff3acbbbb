// Timer manager: the one-second repetition, the stop and remove flags, and a
// tick that walks a snapshot of its entries.
#include "core/timer_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/core/managers_fixture.h"

namespace {

using AppFramework::TimerInfo;
using AppFramework::TimerManager;

// Both a component and a timer behaviour, so an entry can hold it as a target and the manager can
// reach TimerUpdate through it. The count rises before the hook runs, so a hook that throws still
// leaves its call counted.
class Ticker : public engine::GameBehaviour, public AppFramework::ITimerBehaviour {
public:
    void TimerUpdate() override {
        ++calls;
        if (onTick) onTick();
    }
    int calls = 0;
    std::function<void()> onTick;
};

class TimerManagerTest : public ManagersTest {
protected:
    TimerManagerTest() { timer = AddManager<TimerManager>(AppFramework::ManagerName::Timer); }
    // An entry whose target is a new ticker.
    std::shared_ptr<TimerInfo> Entry(Ticker** ticker = nullptr) {
        auto* t = engine::GameObject::Create("T")->AddComponent<Ticker>();
        if (ticker) *ticker = t;
        return std::make_shared<TimerInfo>("Ticker", t);
    }
    TimerManager* timer = nullptr;
};

TEST_F(TimerManagerTest, TicksAtOnceThenEverySecondUntilStopped) {
    Ticker* t = nullptr;
    auto e = Entry(&t);
    timer->AddTimerEvent(e);
    Frames(1, 0.25);  // the first frame starts the timer and ticks at once
    EXPECT_EQ(timer->Interval(), 1.0f);
    EXPECT_EQ(e->tick, 1);
    // The checks at 0.75, 1.5 and 2.5 s fall between the whole-second ticks, so none of them
    // depends on the exact frame of a tick. Steps of 0.25 add up without rounding.
    Frames(2, 0.25);  // 0.75 s
    EXPECT_EQ(e->tick, 1);
    Frames(3, 0.25);  // 1.5 s
    EXPECT_EQ(e->tick, 2);
    Frames(4, 0.25);  // 2.5 s
    EXPECT_EQ(e->tick, 3);
    timer->StopTimer();
    // Eight frames are 2 s, long enough for a tick to show if the repetition had survived
    // StopTimer.
    Frames(8, 0.25);
    EXPECT_EQ(e->tick, 3);
    EXPECT_EQ(t->calls, 3);
    // A new start replaces the repetition rather than adding a second one.
    timer->StartTimer(0.5f);
    timer->StartTimer(0.5f);
    // Each StartTimer ticks at once, so two starts take the count from 3 to 5. Two live
    // repetitions would then give 7 after the next 0.75 s.
    EXPECT_EQ(e->tick, 5);
    Frames(3, 0.25);  // 0.75 s: one more tick, not two
    EXPECT_EQ(e->tick, 6);
}

TEST_F(TimerManagerTest, FlagsListAndRemoval) {
    auto a = Entry();
    auto b = Entry();
    timer->AddTimerEvent(a);
    timer->AddTimerEvent(a);
    timer->AddTimerEvent(b);
    EXPECT_EQ(timer->timerEvents().size(), 2u) << "adding twice lists once";

    timer->StopTimerEvent(a);
    timer->Run();
    EXPECT_EQ(a->tick, 0) << "a stopped entry keeps its tick";
    EXPECT_EQ(b->tick, 1);

    // Removal only marks the entry. The next tick skips b, so its count stays at 1, and then drops
    // it from the list.
    timer->RemoveTimerEvent(b);
    EXPECT_EQ(timer->timerEvents().size(), 2u) << "removed at the end of the next tick";
    timer->Run();
    EXPECT_EQ(b->tick, 1);
    EXPECT_EQ(timer->timerEvents().size(), 1u);

    // Resume withdraws a pending removal and leaves stop as it is.
    timer->RemoveTimerEvent(a);
    timer->ResumeTimerEvent(a);
    timer->Run();
    EXPECT_EQ(timer->timerEvents().size(), 1u);
    EXPECT_TRUE(a->stop);
    EXPECT_FALSE(a->delete_);

    // Entries not listed are left alone.
    auto other = Entry();
    // This entry was never added, so its flag must stay false. A null entry is accepted too.
    timer->StopTimerEvent(other);
    timer->RemoveTimerEvent(nullptr);
    EXPECT_FALSE(other->stop);
}

TEST_F(TimerManagerTest, ChangesMadeInsideATickCountFromTheNext) {
    Ticker* first = nullptr;
    auto a = Entry(&first);
    auto b = Entry();
    auto c = Entry();
    timer->AddTimerEvent(a);
    timer->AddTimerEvent(b);
    first->onTick = [&] {
        timer->AddTimerEvent(c);
        timer->RemoveTimerEvent(b);
        timer->StopTimerEvent(a);
    };
    // The list goes from a, b to a, b, c during the walk and ends as a, c. The mark on b does not
    // cancel its call in this tick, but b is dropped when the tick ends.
    timer->Run();
    EXPECT_EQ(b->tick, 1) << "b was due when the tick began";
    EXPECT_EQ(c->tick, 0) << "c joined during the tick";
    ASSERT_EQ(timer->timerEvents().size(), 2u);
    EXPECT_EQ(timer->timerEvents()[1], c);
    first->onTick = nullptr;
    timer->Run();
    // a stopped itself inside its own call. That call still counted, and the second run adds
    // nothing.
    EXPECT_EQ(a->tick, 1);
    EXPECT_EQ(c->tick, 1);
}

TEST_F(TimerManagerTest, DeadAndThrowingTargetsDoNotStopTheOthers) {
    Ticker* dead = nullptr;
    Ticker* thrower = nullptr;
    auto a = Entry(&dead);
    auto b = Entry(&thrower);
    auto c = Entry();
    auto plain = std::make_shared<TimerInfo>("Plain", engine::GameObject::Create("NoTimer"));
    for (const auto& e : {a, b, c, plain}) timer->AddTimerEvent(e);
    thrower->onTick = [] { throw std::runtime_error("tick failed"); };
    engine::DestroyImmediate(dead->gameObject());
    log_.clear();
    timer->Run();
    EXPECT_EQ(a->tick, 0);
    // The entry's count does not rise for a call that throws. The exception is caught and logged
    // once, and the walk goes on to c.
    EXPECT_EQ(b->tick, 0);
    EXPECT_EQ(c->tick, 1);
    EXPECT_EQ(plain->tick, 0) << "a target that is no timer behaviour is skipped";
    EXPECT_EQ(CountLogType(engine::LogType::Exception), 1);
}

TEST_F(TimerManagerTest, ScriptsSeeTheEntryFields) {
    StartLua();
    lua_->lua->DoString(R"(
        info = AppFramework.TimerInfo.New('Lua', nil)
        info.stop = true
        info.delete = true
    )");
    // The script's name for the C++ field delete_ is plain delete. A nil target is accepted, and
    // tick starts at 0.
    EXPECT_EQ(LuaText("info.className .. tostring(info.tick) .. tostring(info.stop) .. tostring(info.delete)"),
              "Lua0truetrue");
}

}  // namespace
