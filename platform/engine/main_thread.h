#pragma once
// The main thread's queue: other threads (SDK callbacks, workers, network)
// post work here; it runs at step 1 of the next frame, in posting order.
#include <cstddef>
#include <functional>
#include <thread>

namespace engine {

struct MainThread {
    // Thread-safe.
    static void Post(std::function<void()> fn);
    static size_t pendingCount();
    // True on the thread that created the current player. Thread-safe.
    static bool IsMainThread();

    // Player internals: run what is queued (exceptions are logged), drop all;
    // record the current player's thread (no thread: no player).
    static void RunPending();
    static void Clear();
    static void SetOwnerThread(std::thread::id id);
};

}  // namespace engine
