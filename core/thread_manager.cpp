/*
 * Runs queued jobs on one worker thread and hands their results to the main thread. A job goes
 * from AddEvent through the process-wide deque to WorkerLoop and Handle; a download then continues
 * on the transport's thread, which drives ProgressChanged. Results pass through m_SyncEvent or
 * PostLog into PostToMain, so callbacks, facade messages and log lines run on the main thread.
 * Awake has to run before Start, because posts reach the manager through self_. Separate locks
 * cover the queue with its callback and transport, the current download, and the stop flag.
 */
#include "core/thread_manager.h"

#include <deque>
#include <exception>
#include <utility>

#include "core/noti_const.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/engine/main_thread.h"

namespace AppFramework {

namespace {

// Everything static of the thread manager, behind one accessor.
struct ThreadStatics {
    std::mutex m_lockObject;  // guards events and the transport
    std::deque<ThreadEvent> events;
    FileDownloadStarter downloadStarter;
};

ThreadStatics& Statics() {
    // Built on first use; the language lets one thread construct it while others wait.
    static ThreadStatics s;
    return s;
}

// Parameter `i` as text; a missing one is refused with the list's own error.
std::string ParamText(const std::vector<script::Value>& params, size_t i) {
    if (i >= params.size())
        throw base::ArgumentOutOfRangeException(
            "Index was out of range. Must be non-negative and less than the size of the collection.\n"
            "Parameter name: index");
    return params[i].ToString();
}

}  // namespace

ThreadManager::ThreadManager() {
    // Jobs report through this hook from the worker or the transport's thread, so it just posts
    // the data and returns.
    m_SyncEvent = [this](NotiData data) { Report(std::move(data)); };
}

ThreadManager::~ThreadManager() { Shutdown(); }

void ThreadManager::Awake() { self_ = engine::Ref<ThreadManager>(this); }

void ThreadManager::Start() {
    // A repeated Start keeps the running worker. Assigning to a joinable std::thread would
    // terminate the program.
    if (thread.joinable()) return;
    thread = std::thread([this] { WorkerLoop(); });
}

void ThreadManager::OnDestroy() { Shutdown(); }

// Runs from OnDestroy and again from the destructor; the second pass finds nothing to join and no
// download. The worker is joined first, so no job can start another download after download_ has
// been taken.
void ThreadManager::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(stopLock_);
        // Set under the lock, so the worker cannot test the flag, miss the notification and then
        // go to sleep.
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (thread.joinable()) thread.join();
    // Destroyed outside the lock: its last progress callbacks take it.
    std::unique_ptr<FileDownload> download;
    {
        std::lock_guard<std::mutex> lock(downloadLock_);
        download = std::move(download_);
    }
    download.reset();
}

void ThreadManager::AddEvent(ThreadEvent ev, NotiCallback callback) {
    ThreadStatics& s = Statics();
    std::lock_guard<std::mutex> lock(s.m_lockObject);
    // The manager keeps one callback, not one per job: a later AddEvent also replaces it for
    // reports still to come from earlier jobs.
    func = std::move(callback);
    s.events.push_back(std::move(ev));
}

void ThreadManager::OnSyncEvent(const NotiData& data) {
    NotiCallback callback;
    {
        // Copied under the lock but called after it, so the callback may call AddEvent without
        // deadlocking on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(Statics().m_lockObject);
        callback = func;
    }
    if (callback) callback(data);
    facade()->SendMessageCommand(data.evName, data.evParam);
}

std::string ThreadManager::currDownFile() const {
    std::lock_guard<std::mutex> lock(downloadLock_);
    return currDownFile_;
}

FileDownloadStarter& ThreadManager::downloadStarter() { return Statics().downloadStarter; }

void ThreadManager::ResetForTests() {
    ThreadStatics& s = Statics();
    std::lock_guard<std::mutex> lock(s.m_lockObject);
    s.events.clear();
    s.downloadStarter = nullptr;
}

void ThreadManager::WorkerLoop() {
    ThreadStatics& s = Statics();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s.m_lockObject);
            if (!s.events.empty()) {
                ThreadEvent ev = std::move(s.events.front());
                s.events.pop_front();
                // The job has already left the queue, so one that throws, for example for a
                // missing parameter, is logged and not retried.
                try {
                    Handle(ev);
                } catch (const std::exception& e) {
                    PostLog(engine::LogType::Error, e.what());
                }
            }
        }
        std::unique_lock<std::mutex> lock(stopLock_);
        // The predicate is tested before sleeping, so a stop requested while a job ran ends the
        // loop right after that job.
        if (stopSignal_.wait_for(lock, std::chrono::milliseconds(1), [this] { return stopping_; })) return;
    }
}

// Caller holds the queue's lock.
void ThreadManager::Handle(const ThreadEvent& ev) {
    // A job with another key matches neither branch and is dropped without a report.
    if (ev.Key == NotiConst::UPDATE_EXTRACT)
        OnExtractFile(ev.evParams);
    else if (ev.Key == NotiConst::UPDATE_DOWNLOAD)
        OnDownloadFile(ev.evParams);
}

void ThreadManager::OnExtractFile(const std::vector<script::Value>& evParams) {
    PostLog(engine::LogType::Warning, "Thread evParams: >>" + std::to_string(evParams.size()));
    m_SyncEvent(NotiData(NotiConst::UPDATE_DOWNLOAD, nullptr));
}

// Caller holds the queue's lock, which also guards the transport.
void ThreadManager::OnDownloadFile(const std::vector<script::Value>& evParams) {
    // Both parameters are read before state changes, so a job with fewer than two throws while the
    // current download carries on.
    std::string url = ParamText(evParams, 0);
    std::string file = ParamText(evParams, 1);
    const FileDownloadStarter& starter = Statics().downloadStarter;
    if (!starter) {
        PostLog(engine::LogType::Error,
                "ThreadManager: no download transport is installed; " + url + " is not fetched");
        return;
    }
    std::unique_ptr<FileDownload> previous;
    {
        std::lock_guard<std::mutex> lock(downloadLock_);
        // File name and stopwatch are set before the starter runs, because progress may arrive
        // before that call returns.
        currDownFile_ = file;
        sw.Start();
        previous = std::move(download_);
    }
    // One download at a time: a new one cancels the one before (outside the
    // lock, which its last callbacks take).
    previous.reset();
    std::unique_ptr<FileDownload> started =
        starter(url, file, [this](const DownloadProgress& e) { ProgressChanged(e); });
    // Taken only after the starter returns: a progress callback on the transport's thread needs
    // this lock too.
    std::lock_guard<std::mutex> lock(downloadLock_);
    download_ = std::move(started);
}

void ThreadManager::ProgressChanged(const DownloadProgress& e) {
    std::string file;
    double elapsed = 0;
    {
        std::lock_guard<std::mutex> lock(downloadLock_);
        elapsed = sw.ElapsedSeconds();
        file = currDownFile_;
    }
    // No time measured yet reads as no speed rather than an infinite one.
    double speed = elapsed > 0 ? static_cast<double>(e.bytesReceived) / 1024.0 / elapsed : 0.0;
    // 204800 bytes in 2 seconds are 200 kb over 2, reported as "100.00 kb/s".
    m_SyncEvent(NotiData(NotiConst::UPDATE_PROGRESS, base::Format("{0} kb/s", base::Format("{0:0.00}", speed))));
    // A running transfer is held at 99 by NetFileDownload, so its last bytes alone do not count as
    // completion.
    if (e.progressPercentage == 100 && e.bytesReceived == e.totalBytesToReceive) {
        {
            std::lock_guard<std::mutex> lock(downloadLock_);
            sw.Reset();
        }
        m_SyncEvent(NotiData(NotiConst::UPDATE_DOWNLOAD, file));
    }
}

void ThreadManager::PostToMain(std::function<void(ThreadManager&)> fn) {
    // The closure carries a copy of self_ instead of a raw pointer, so a post that outlives the
    // manager finds null and does nothing.
    engine::MainThread::Post([self = self_, fn = std::move(fn)] {
        if (ThreadManager* live = self.get()) fn(*live);
    });
}

void ThreadManager::Report(NotiData data) {
    PostToMain([data = std::move(data)](ThreadManager& m) { m.OnSyncEvent(data); });
}

// The engine's log belongs to the main thread.
void ThreadManager::PostLog(engine::LogType type, std::string message) {
    PostToMain([type, message = std::move(message)](ThreadManager&) { engine::Debug::Write(type, message); });
}

}  // namespace AppFramework
