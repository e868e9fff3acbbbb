/*
 * Decides on each tick whether to clean the bundle cache, force a script-heap collection or leave
 * memory alone. A bundle clean, whether asked for by Cleanup, by Release or by a crossed memory
 * limit, only sets a flag, and the next TickCleanup does the work. The branches are tried in a
 * fixed order with early returns, so heap collection waits while a bundle clean is due. The
 * accessors in the second half work on the same static thresholds and write a default set on first
 * use.
 */
#include "resources/plugin/cleanup_task.h"

#include <cmath>
#include <limits>

#include "platform/engine/log.h"
#include "platform/engine/resources_api.h"
#include "resources/plugin/bundle_pool.h"
#include "resources/plugin/res_log.h"
#include "resources/plugin/res_time.h"
#include "resources/plugin/resource_manager.h"

namespace com::qorv::plugin::res::loader::bundle {

namespace {

// Truncation toward zero that never leaves int's range.
int TruncToInt(float v) {
    // NaN fails v > 0 and so gives INT_MIN, as negative infinity does.
    if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    // 2147483520 is the largest float below 2^31; the next float up would no longer fit the cast.
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Drops the fraction: 1,572,864 bytes is 1.5 MB and gives 1.
int Megabytes(int64_t bytes) { return TruncToInt(static_cast<float>(bytes) * (1.0f / 1048576.0f)); }

}  // namespace

bool CleanupTask::TickCleanup(uint32_t) {
    if (forceMemClean) {
        auto& facade = ResourceManager::Singleton();
        if (facade.MemCleanCallBack) facade.MemCleanCallBack();
        if (m_ResourceLoader) m_ResourceLoader->ForceAsyncEnd();
        // Cleared after the callback, so a Cleanup() call made inside it is absorbed by this clean
        // instead of starting another.
        forceMemClean = false;
        BundlePool::ClearUnuseAsset();
        return true;
    }

    float t = ResTime::RealtimeSinceStartup();
    int s = TruncToInt(t);
    // memCleanTime starts at -1, so this first passes at s = 10, where 10 - (-1) = 11.
    if (static_cast<float>(s) - memCleanTime > 10) {
        memClean = true;
        memCleanTime = static_cast<float>(s);
    }
    int reserved = Megabytes(engine::Profiler::GetTotalReservedMemoryLong());
    int heap = Megabytes(engine::ScriptHeap::GetTotalMemory());
    TotalReservedMemory = reserved + heap;
    // The time difference is widened to 64 bits so it cannot overflow. With an interval of 5 and
    // the initial time of -1, second 5 passes (6 > 5) and second 4 does not.
    if (memClean && TotalReservedMemory > MemCleanSize &&
        static_cast<int64_t>(s) - TotalReservedMemoryTime > MemoryTimeInterval) {
        forceMemClean = true;
        memClean = true;
        memCleanTime = t;
        TotalReservedMemoryTime = TruncToInt(t);
        return true;
    }

    // Counts down from 10 after a forced collection; until it ends, the return below keeps a
    // second forced collection from starting.
    if (waitMonoFrame > 0) {
        --waitMonoFrame;
        if (waitMonoFrame == 0) {
            waitMonoFrame = -1;
            if (static_cast<float>(heap) > MaxMono && !engine::Debug::enabled()) ResLog::Error("Mono Memory!");
        }
        return true;
    }
    if (static_cast<float>(heap) > MaxMono) {
        engine::ScriptHeap::Collect(engine::GCCollectionMode::Forced);
        waitMonoFrame = 10;
        return true;
    }
    if (!GCMono) return false;
    if (t - lastGCTime > 60) {
        // The 60-second timer restarts even when a MonoCleanSize below 1 skips the collection.
        lastGCTime = t;
        if (MonoCleanSize < 1) return true;
        engine::ScriptHeap::Collect(engine::GCCollectionMode::Optimized);
        return false;
    }
    return false;
}

void CleanupTask::Cleanup() {
    forceMemClean = true;
    memClean = true;
    memCleanTime = ResTime::RealtimeSinceStartup();
}

void CleanupTask::Release() {
    float now = ResTime::RealtimeSinceStartup();
    waitMonoFrame = -1;
    forceMemClean = true;
    // Delays the next timed collection: released at 100, this stores 160, and the clock must then
    // pass 160 + 60 = 220.
    lastGCTime = now + 60;
    memClean = true;
    memCleanTime = now;
}

void CleanupTask::ResetSettingsForTests() {
    MemCleanSize = 240;
    MaxMono = 1024;
    MemoryTimeInterval = 300;
    MonoCleanSize = 100;
    GCMonoKey = "GCMono";
    GCMono = true;
    DropFrameTime = 600;
    DropFrame = 20;
}

}  // namespace com::qorv::plugin::res::loader::bundle

namespace qorv::ResouceManager {

using Task = com::qorv::plugin::res::loader::bundle::CleanupTask;

namespace {
bool& Started() {
    static bool started = false;
    return started;
}
// Before the class is first used it writes its own defaults into the task.
void EnsureStarted() {
    // The defaults are written once, so a value stored by a setter survives later accessor calls.
    // Values put straight into the task before the first call are replaced.
    if (Started()) return;
    Started() = true;
    Task::MemCleanSize = 240;
    Task::MaxMono = 1024;
    Task::MemoryTimeInterval = 5;
    Task::MonoCleanSize = 100;
    Task::GCMonoKey = "GCMono";
    Task::GCMono = true;
    Task::DropFrameTime = 600;
    Task::DropFrame = 20;
}
}  // namespace

int ResouceManagerConfig::MemCleanSize() { EnsureStarted(); return Task::MemCleanSize; }
void ResouceManagerConfig::SetMemCleanSize(int v) { EnsureStarted(); Task::MemCleanSize = v; }
float ResouceManagerConfig::MaxMono() { EnsureStarted(); return Task::MaxMono; }
void ResouceManagerConfig::SetMaxMono(float v) { EnsureStarted(); Task::MaxMono = v; }
int ResouceManagerConfig::MemoryTimeInterval() { EnsureStarted(); return Task::MemoryTimeInterval; }
void ResouceManagerConfig::SetMemoryTimeInterval(int v) { EnsureStarted(); Task::MemoryTimeInterval = v; }
int ResouceManagerConfig::MonoCleanSize() { EnsureStarted(); return Task::MonoCleanSize; }
void ResouceManagerConfig::SetMonoCleanSize(int v) { EnsureStarted(); Task::MonoCleanSize = v; }
std::string ResouceManagerConfig::GCMonoKey() { EnsureStarted(); return Task::GCMonoKey; }
void ResouceManagerConfig::SetGCMonoKey(std::string v) { EnsureStarted(); Task::GCMonoKey = std::move(v); }
bool ResouceManagerConfig::GCMono() { EnsureStarted(); return Task::GCMono; }
void ResouceManagerConfig::SetGCMono(bool v) { EnsureStarted(); Task::GCMono = v; }
float ResouceManagerConfig::DropFrameTime() { EnsureStarted(); return Task::DropFrameTime; }
void ResouceManagerConfig::SetDropFrameTime(float v) { EnsureStarted(); Task::DropFrameTime = v; }
int ResouceManagerConfig::DropFrame() { EnsureStarted(); return Task::DropFrame; }
void ResouceManagerConfig::SetDropFrame(int v) { EnsureStarted(); Task::DropFrame = v; }
// The task's values stay as they are until the next accessor call writes the defaults again.
void ResouceManagerConfig::ResetForTests() { Started() = false; }

}  // namespace qorv::ResouceManager
