#pragma once
// Runs at most `concurrent` tasks at once as routines on a component.
// Update() is the only place tasks move between lists; the owner calls it
// once per frame. Each pass (in this order):
//  1. running tasks whose status is no longer Start move to the finished,
//     failed or cancelled list (the manager's `cancel` is passed on to every
//     running task first);
//  2. with `cancel` set, every pending task moves to the cancelled list and
//     the pass ends;
//  3. pending tasks start, in arrival order, while fewer than `concurrent`
//     run.
// Ended tasks stay in their lists until fetched. A task whose start throws
// (the component is gone) stays pending and the exception leaves Update.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "update/task.h"

namespace BundleSolutionSDK {

class TaskManager {
public:
    using TaskList = std::vector<std::shared_ptr<Task>>;

    TaskManager(engine::GameBehaviour* parent, int concurrent);

    void Add(std::shared_ptr<Task> task);
    void Update();
    // A copy of the list, which is then emptied.
    TaskList FetchFinishedTasks();
    TaskList FetchFailedTasks();
    TaskList FetchCancelledTasks();

    int pendingCount() const { return static_cast<int>(pending_.size()); }
    int runningCount() const { return static_cast<int>(running_.size()); }
    int count() const { return pendingCount() + runningCount(); }
    bool cancel() const { return cancel_; }
    void set_cancel(bool value) { cancel_ = value; }

    engine::Ref<engine::GameBehaviour> parent_;
    int concurrent_ = 1;
    TaskList pending_;
    TaskList running_;
    TaskList finished_;
    TaskList failed_;
    TaskList cancelled_;

private:
    static TaskList Fetch(TaskList& list);
    bool cancel_ = false;
};

}  // namespace BundleSolutionSDK
