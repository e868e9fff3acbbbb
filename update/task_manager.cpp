/*
 * Queues tasks and sorts them by outcome through polling: a routine merely changes the status of
 * its task, and the next Update moves that task to the matching list. Since a fetch hands over a
 * whole list, the owner may Add a fetched task again while it walks the result.
 */
#include "update/task_manager.h"

namespace BundleSolutionSDK {

TaskManager::TaskManager(engine::GameBehaviour* parent, int concurrent) : parent_(parent), concurrent_(concurrent) {}

void TaskManager::Add(std::shared_ptr<Task> task) { pending_.push_back(std::move(task)); }

void TaskManager::Update() {
    for (size_t i = 0; i < running_.size();) {
        Task& task = *running_[i];
        if (cancel_ && !task.cancel) task.cancel = true;
        TaskList* target = nullptr;
        switch (task.status) {
            case TaskStatus::Cancelled: target = &cancelled_; break;
            case TaskStatus::Failed: target = &failed_; break;
            case TaskStatus::Finished: target = &finished_; break;
            case TaskStatus::Start: break;
        }
        if (!target) {
            ++i;
            continue;
        }
        target->push_back(std::move(running_[i]));
        // The next task slides into index i, so i must not advance here.
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (cancel_ && !pending_.empty()) {
        cancelled_.insert(cancelled_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return;
    }
    while (static_cast<int>(running_.size()) < concurrent_ && !pending_.empty()) {
        std::shared_ptr<Task> task = pending_.front();
        // The task leaves pending_ last and enters running_ once its routine has started; the
        // reverse order would lose a task whose start throws.
        parent_->StartRoutine(task->Run());
        running_.push_back(task);
        pending_.erase(pending_.begin());
    }
}

TaskManager::TaskList TaskManager::Fetch(TaskList& list) {
    TaskList copy = std::move(list);
    list.clear();
    return copy;
}

TaskManager::TaskList TaskManager::FetchFinishedTasks() { return Fetch(finished_); }
TaskManager::TaskList TaskManager::FetchFailedTasks() { return Fetch(failed_); }
TaskManager::TaskList TaskManager::FetchCancelledTasks() { return Fetch(cancelled_); }

}  // namespace BundleSolutionSDK
