/*
 * Runs delayed tasks one at a time on a single thread. Schedule queues a task and wakes Run, which
 * picks the earliest due one and executes it with the mutex released, so a task may itself call
 * Schedule. The mutex guards the queue and both flags, and WaitIdle watches these through idle_.
 */
#include "platform/sdk/worker.h"

#include <algorithm>

namespace sdk {

Worker::Worker() : thread_([this] { Run(); }) {}

Worker::~Worker() { Shutdown(); }

void Worker::Schedule(int delayMs, std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delayMs));
        tasks_.push_back({due, ++seq_, std::move(task)});
    }
    wake_.notify_one();
}

void Worker::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    // A task may call Shutdown; a thread cannot join itself, so the join is left to a later call
    // from another thread.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    idle_.notify_all();
}

bool Worker::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return stopping_ || (tasks_.empty() && !running_); });
}

void Worker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        auto first = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (first->due > std::chrono::steady_clock::now()) {
            // A new task wakes this early, and the loop then looks again for the earliest one.
            wake_.wait_until(lock, first->due);
            continue;
        }
        std::function<void()> fn = std::move(first->fn);
        tasks_.erase(first);
        // Set under the same lock as the erase, so WaitIdle cannot take the emptied queue for
        // idle.
        running_ = true;
        lock.unlock();
        // An escaping exception would end the process from this thread; a task
        // that fails is dropped (tasks only post work to the main thread).
        try {
            fn();
        } catch (...) {
        }
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

}  // namespace sdk
