#pragma once
// Tasks of the TaskManager. A task's Run() returns a routine that ends with
// `status` Finished, Failed or Cancelled; the routine holds the task (a
// shared_ptr), so a task outlives its manager while its routine runs. A
// failed task may be added again: its next Run resets status and message.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/routine.h"
#include "update/http.h"

namespace BundleSolutionSDK {

enum class TaskStatus : int {
    Start = 0,
    Finished = 1,
    Failed = 2,
    Cancelled = 3,
};

class Task : public std::enable_shared_from_this<Task> {
public:
    virtual ~Task() = default;
    // Tasks are made with std::make_shared (Run needs shared_from_this).
    virtual engine::Routine Run() = 0;

    TaskStatus status = TaskStatus::Start;
    std::any result;
    std::string errorMessage;
    std::any userData;  // the owner's tag
    bool cancel = false;
};

// A ranged GET; on success `result` holds the std::shared_ptr<HttpRequest>.
// It does not look at `cancel`: a running request runs to its end.
class HttpRequestTask : public Task {
public:
    HttpRequestTask(std::shared_ptr<Http> http, std::string url, int64_t offset, int32_t length);
    engine::Routine Run() override;

    std::shared_ptr<Http> http_;
    std::string url_;
    int64_t offset_ = 0;
    int32_t length_ = 0;

private:
    static engine::Routine RunRequest(std::shared_ptr<HttpRequestTask> self);
};

}  // namespace BundleSolutionSDK
