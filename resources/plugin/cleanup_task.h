/*
 * Declares a periodic cleanup task and the accessor class for its limits. The limits are static
 * and shared by all tasks, while the flags and timers belong to each instance. Code that owns a
 * task gives it a loader, ticks it, and calls Cleanup or Release to request a forced clean at the
 * next tick.
 */
#pragma once
// The bundle loader's memory policy: forced cleans of the bundle cache, and
// collections of the script heap.
#include <cstdint>
#include <string>

#include "resources/plugin/resource_loader.h"

namespace com::qorv::plugin::res::loader::bundle {

class ICleanupTask {
public:
    virtual ~ICleanupTask() = default;
    virtual void SetResourceLoader(ResourceLoader* resourceLoader) = 0;
    virtual bool TickCleanup(uint32_t uDeltaTimeMS) = 0;
    virtual void Cleanup() = 0;
    virtual void Release() = 0;
};

class CleanupTask : public ICleanupTask {
public:
    static inline int MemCleanSize = 240;
    static inline float MaxMono = 1024;
    // In seconds; 300 holds until a ResouceManagerConfig accessor is first called.
    static inline int MemoryTimeInterval = 300;
    static inline int MonoCleanSize = 100;
    static inline std::string GCMonoKey = "GCMono";
    static inline bool GCMono = true;
    static inline float DropFrameTime = 600;
    static inline int DropFrame = 20;

    // The pointer is stored without taking ownership, so the loader must stay alive while the task
    // ticks; null skips the loader step of a forced clean.
    void SetResourceLoader(ResourceLoader* resourceLoader) override { m_ResourceLoader = resourceLoader; }
    bool TickCleanup(uint32_t uDeltaTimeMS) override;
    void Cleanup() override;
    void Release() override;

    bool memClean = false;
    float memCleanTime = -1;
    bool forceMemClean = false;
    int TotalReservedMemory = -1;
    int TotalReservedMemoryTime = -1;
    // -1 means no countdown; a positive value is the number of ticks left before the heap is
    // checked again.
    int waitMonoFrame = -1;
    float lastGCTime = -1;

    static void ResetSettingsForTests();

private:
    ResourceLoader* m_ResourceLoader = nullptr;
};

}  // namespace com::qorv::plugin::res::loader::bundle

namespace qorv::ResouceManager {

// The cleanup thresholds as properties; first use sets the interval to 5 s.
class ResouceManagerConfig {
public:
    static int MemCleanSize();
    static void SetMemCleanSize(int v);
    static float MaxMono();
    static void SetMaxMono(float v);
    static int MemoryTimeInterval();
    static void SetMemoryTimeInterval(int v);
    static int MonoCleanSize();
    static void SetMonoCleanSize(int v);
    static std::string GCMonoKey();
    static void SetGCMonoKey(std::string v);
    static bool GCMono();
    static void SetGCMono(bool v);
    static float DropFrameTime();
    static void SetDropFrameTime(float v);
    static int DropFrame();
    static void SetDropFrame(int v);

    static void ResetForTests();
};

}  // namespace qorv::ResouceManager
