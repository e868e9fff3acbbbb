// The thread manager's download transport over platform/net.
#include <algorithm>

#include "core/thread_manager.h"
#include "platform/engine/main_thread.h"
#include "platform/net/file_download.h"

namespace AppFramework {

namespace {

// Owns one net download and turns its two callbacks, progress and completion, into
// DownloadProgress reports.
class NetFileDownload : public FileDownload {
public:
    using ProgressFn = std::function<void(const DownloadProgress&)>;
    NetFileDownload(const std::string& url, const std::string& file, ProgressFn progress)
        : download_(url, file, [progress](int64_t received, int64_t total) { progress(During(received, total)); },
                    [progress, url](bool ok, int64_t received, const std::string& error) {
                        if (ok) {
                            // The received count also serves as the total, so the manager's
                            // equality test holds even when the transfer did not know its size.
                            progress(DownloadProgress{received, received, 100});
                            return;
                        }
                        // A failure goes to the log and sends no progress report, so the manager
                        // sends no completion message for it.
                        std::string message = "ThreadManager: download of " + url + " failed: " + error;
                        engine::MainThread::Post([message] { engine::Debug::LogError(message); });
                    }) {}

private:
    // 100 % only once the file is in place: the manager reports the download
    // as done on the first 100 with every byte received.
    static DownloadProgress During(int64_t received, int64_t total) {
        DownloadProgress p;
        p.bytesReceived = received;
        p.totalBytesToReceive = total;
        // 500 of 1000 bytes gives 50, and 1000 of 1000 is held at 99. A total of zero or less
        // gives 0, which also avoids dividing by zero.
        p.progressPercentage = total > 0 ? static_cast<int>(std::min<int64_t>(99, received * 100 / total)) : 0;
        return p;
    }
    net::FileDownload download_;
};

}  // namespace

FileDownloadStarter NetFileDownloadStarter() {
    return [](const std::string& url, const std::string& file,
              std::function<void(const DownloadProgress&)> progress) -> std::unique_ptr<FileDownload> {
        return std::make_unique<NetFileDownload>(url, file, std::move(progress));
    };
}

}  // namespace AppFramework
