#pragma once
// The two clocks the plugin reads: real time since start-up (seconds) and the
// count of rendered frames. Both come from the engine unless a test sets them.
#include <functional>

namespace com::qorv::plugin::res {

struct ResTime {
    static float RealtimeSinceStartup();
    static int RenderedFrameCount();

    static void SetRealtimeSourceForTests(std::function<float()> source);
    static void SetFrameSourceForTests(std::function<int()> source);
    static void ResetForTests();
};

}  // namespace com::qorv::plugin::res
