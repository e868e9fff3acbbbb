#include "platform/engine/main_thread.h"

#include <vector>
#include <mutex>

#include "platform/engine/player.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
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
    Player* p = Player::TryCurrent();
    return p && p->mainThreadId() == std::this_thread::get_id();
}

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
