#pragma once
// The thread manager: one background worker serving a queue of extraction
// and download jobs.
//
// Threads and lifetime:
//  - The job queue is process-wide and guarded by one lock; AddEvent may be
//    called from any thread. The worker (started on the manager's first
//    frame) takes the oldest job about every millisecond and handles it
//    under that lock; a download only starts there and then runs on its own.
//  - Everything a job reports (the job's callback `func`, the facade message
//    of the report, log lines) is posted to the main thread and runs at the
//    next frame, and only while the manager is alive.
//  - Destroying the manager stops and joins the worker and cancels the
//    download in flight (waiting until its progress callbacks have ended);
//    jobs still queued stay queued.
//  - The download transport is a seam (downloadStarter()): while none is
//    installed a download job logs an error and reports nothing. The host
//    installs NetFileDownloadStarter() (platform/net): the file appears
//    whole once done, a failure is logged on the main thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/manager.h"
#include "core/message.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/script/value.h"

// A queued job: "UpdateExtract" or "UpdateDownload" with its parameters.
class ThreadEvent {
public:
    std::string Key;
    std::vector<script::Value> evParams;
};

// One report of a job: a facade message name and its body.
class NotiData {
public:
    NotiData(std::string name, MessageBody param) : evName(std::move(name)), evParam(std::move(param)) {}
    std::string evName;
    MessageBody evParam;
};

namespace AppFramework {

// Progress of one download, as its transport reports it.
struct DownloadProgress {
    int64_t bytesReceived = 0;
    int64_t totalBytesToReceive = 0;
    int progressPercentage = 0;
};

// A download in flight. Destroying it cancels the transfer and returns only
// once no progress callback runs or will run.
class FileDownload {
public:
    virtual ~FileDownload() = default;
};

// Starts an asynchronous download of `url` into `file`; `progress` is called
// from the transport's own thread. May throw when the download cannot start.
using FileDownloadStarter = std::function<std::unique_ptr<FileDownload>(
    const std::string& url, const std::string& file, std::function<void(const DownloadProgress&)> progress)>;

// The transport over platform/net's FileDownload (http, https, file):
// progress stays under 100 % until the file is in place.
FileDownloadStarter NetFileDownloadStarter();

class ThreadManager : public Manager {
public:
    using NotiCallback = std::function<void(const NotiData&)>;

    ThreadManager();
    ~ThreadManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Stores `func` as the callback of reports and queues `ev`. Thread-safe.
    void AddEvent(ThreadEvent ev, NotiCallback func);
    // Main thread: calls `func` when set, then sends data.evName with the
    // body data.evParam.
    void OnSyncEvent(const NotiData& data);

    // The target file of the current download; empty before the first.
    std::string currDownFile() const;

    // The download transport; empty until the host installs one.
    static FileDownloadStarter& downloadStarter();
    // Drops queued jobs and the transport.
    static void ResetForTests();

private:
    void WorkerLoop();
    void Handle(const ThreadEvent& ev);
    void OnExtractFile(const std::vector<script::Value>& evParams);
    void OnDownloadFile(const std::vector<script::Value>& evParams);
    void ProgressChanged(const DownloadProgress& e);
    // Runs `fn` on the main thread at the next frame while this manager lives.
    void PostToMain(std::function<void(ThreadManager&)> fn);
    void Report(NotiData data);
    void PostLog(engine::LogType type, std::string message);
    void Shutdown();

    // A stopwatch over the steady clock.
    struct Stopwatch {
        std::chrono::steady_clock::time_point started{};
        bool running = false;
        void Start() {
            started = std::chrono::steady_clock::now();
            running = true;
        }
        void Reset() { running = false; }
        double ElapsedSeconds() const {
            if (!running) return 0;
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
    };

    std::thread thread;
    NotiCallback func;  // guarded by the queue's lock
    std::function<void(NotiData)> m_SyncEvent;
    engine::Ref<ThreadManager> self_;  // made on the main thread; copied by other threads

    // Download state, shared by the worker and the transport's thread.
    mutable std::mutex downloadLock_;
    Stopwatch sw;
    std::string currDownFile_;
    std::unique_ptr<FileDownload> download_;

    std::mutex stopLock_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

}  // namespace AppFramework
