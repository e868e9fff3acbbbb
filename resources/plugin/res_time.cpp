/*
 * Each clock has a replaceable source: while its function is empty the engine's or system's clock
 * is read, and once one is set it is called instead.
 */
#include "resources/plugin/res_time.h"

#include "platform/engine/time.h"

namespace com::qorv::plugin::res {

namespace {
// Kept inside a function so that it is built on first use, whatever order the program's static
// objects start in.
std::function<float()>& Realtime() {
    static std::function<float()> f;
    return f;
}
std::function<int()>& Frames() {
    static std::function<int()> f;
    return f;
}
std::function<double()>& Budget() {
    static std::function<double()> f;
    return f;
}
}  // namespace

// The first pair of parentheses fetches the stored source, the second calls it.
float ResTime::RealtimeSinceStartup() { return Realtime() ? Realtime()() : engine::Time::realtimeSinceStartup(); }
int ResTime::RenderedFrameCount() { return Frames() ? Frames()() : engine::Time::frameCount(); }
double ResTime::BudgetNow() { return Budget() ? Budget()() : engine::SystemClock().Now(); }
void ResTime::SetRealtimeSourceForTests(std::function<float()> source) { Realtime() = std::move(source); }
void ResTime::SetFrameSourceForTests(std::function<int()> source) { Frames() = std::move(source); }
void ResTime::SetBudgetSourceForTests(std::function<double()> source) { Budget() = std::move(source); }
// Null empties a source, which brings the real clock back.
void ResTime::ResetForTests() {
    Realtime() = nullptr;
    Frames() = nullptr;
    Budget() = nullptr;
}

}  // namespace com::qorv::plugin::res
