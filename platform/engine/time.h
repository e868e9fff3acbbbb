#pragma once
// Time of the current player. Scaled time (`time`, `deltaTime`) follows
// timeScale; unscaled time follows the frames' dt; real time comes from the
// player's Clock (injectable: a ManualClock in tests, SystemClock in the host).
#include <chrono>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds, monotonic
};

class SystemClock : public Clock {
public:
    double Now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

// Moves only when told. With advanceWithFrames, Player::Frame(dt) advances it by dt.
class ManualClock : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }
    bool advanceWithFrames = true;

private:
    double now_ = 0;
};

// The numbers behind Time (one per player).
struct TimeState {
    double time = 0, deltaTime = 0;
    double unscaledTime = 0, unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0, realStart = 0;
    double fixedTime = 0, fixedUnscaledTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;  // cap of one frame's scaled dt (and so of fixed catch-up)
    double timeScale = 1;
    double fixedAccumulator = 0;
    int frameCount = 0;
    bool inFixedTimeStep = false;
};

struct Time {
    // Inside a fixed step, time and deltaTime give fixedTime and fixedDeltaTime.
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float fixedTime();
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float seconds);  // > 0, else base::ArgumentException
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float seconds);
    static int frameCount();
    static float timeScale();
    // Values outside 0..100 (and NaN) are refused (logged error, unchanged).
    static void set_timeScale(float scale);
    static bool inFixedTimeStep();
};

}  // namespace engine
