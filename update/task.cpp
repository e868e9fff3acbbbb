/*
 * Performs one ranged HTTP request as a routine and reports the outcome in the fields of its task.
 * Run passes a shared_ptr to the task into RunRequest, so those fields stay valid while the
 * routine is suspended in Send. Whoever started it polls status.
 */
#include "update/task.h"

namespace BundleSolutionSDK {

HttpRequestTask::HttpRequestTask(std::shared_ptr<Http> http, std::string url, int64_t offset, int32_t length)
    : http_(std::move(http)), url_(std::move(url)), offset_(offset), length_(length) {}

engine::Routine HttpRequestTask::Run() {
    return RunRequest(std::static_pointer_cast<HttpRequestTask>(shared_from_this()));
}

engine::Routine HttpRequestTask::RunRequest(std::shared_ptr<HttpRequestTask> self) {
    self->status = TaskStatus::Start;
    self->errorMessage.clear();
    std::shared_ptr<HttpRequest> request;
    try {
        request = self->http_->Get(self->url_, self->offset_, self->length_);
    } catch (const std::exception& e) {
        // A request that cannot be made fails like one that failed on the way.
        self->errorMessage = e.what();
    }
    // Reached after a throw from Get as well as after a null return; the exception's text is kept,
    // and a message is made up here when there is none.
    if (!request) {
        if (self->errorMessage.empty()) self->errorMessage = "No request for " + self->url_;
        self->status = TaskStatus::Failed;
        co_return;
    }
    co_await request->Send();
    if (request->IsError()) {
        self->errorMessage = request->ErrorMessage();
        self->status = TaskStatus::Failed;
    } else {
        self->result = request;
        self->status = TaskStatus::Finished;
    }
}

}  // namespace BundleSolutionSDK
