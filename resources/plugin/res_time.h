#pragma once
// The clocks the plugin reads: real time since start-up (seconds), the count
// of rendered frames, and a monotonic clock for the per-tick work budgets.
// All come from the engine or the system unless a test sets them.
#include <functional>

namespace com::qorv::plugin::res {

struct ResTime {
    static float RealtimeSinceStartup();
    static int RenderedFrameCount();
    // Seconds of a monotonic real clock. The player's real time is read once
    // per frame and stands still within it, so a budget measured on it never
    // runs out; this one moves while the callbacks run.
    static double BudgetNow();

    static void SetRealtimeSourceForTests(std::function<float()> source);
    static void SetFrameSourceForTests(std::function<int()> source);
    static void SetBudgetSourceForTests(std::function<double()> source);
    static void ResetForTests();
};

}  // namespace com::qorv::plugin::res
