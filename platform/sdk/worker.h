#pragma once
// The simulated SDKs' own thread: runs scheduled tasks, each at its due time,
// in due-time order (equal times in scheduling order).
//
// Shutdown() (also run by the destructor) drops the tasks not yet started,
// waits for a running one and joins the thread; afterwards Schedule does
// nothing. Tasks run on the worker thread: whatever they touch must be
// thread-safe, and work for the main thread goes through MainThread::Post.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk {

class Worker {
public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Schedule(int delayMs, std::function<void()> task);
    void Shutdown();
    // Waits until no task is queued or running; false when `timeout` passed
    // first. For tests and the host's fast mode, which must not race the clock.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    struct Task {
        std::chrono::steady_clock::time_point due;
        uint64_t seq;
        std::function<void()> fn;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Task> tasks_;
    uint64_t seq_ = 0;
    bool running_ = false;  // a task is executing
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
