#include "platform/engine/main_thread.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/engine/player.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
// Read from any thread, so not through the player (which may be going away).
std::atomic<std::thread::id> g_owner{};
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

size_t MainThread::pendingCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queue.size();
}

bool MainThread::IsMainThread() {
    const std::thread::id owner = g_owner.load(std::memory_order_acquire);
    return owner != std::thread::id() && owner == std::this_thread::get_id();
}

void MainThread::SetOwnerThread(std::thread::id id) { g_owner.store(id, std::memory_order_release); }

void MainThread::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_queue.empty()) return;
        batch.swap(g_queue);
    }
    // Work posted while this batch runs waits for the next frame.
    for (auto& fn : batch) Player::Guard(fn);
}

void MainThread::Clear() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        dropped.swap(g_queue);
    }
}

}  // namespace engine
