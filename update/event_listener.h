#pragma once
// The update engine's events, control flag and verification mode, and the
// interface through which it reports.
namespace BundleSolutionSDK {

enum class EventId : int {
    DownloadCheck = 0,
    DownloadUptodate = 1,
    DownloadReady = 2,
    DownloadFinished = 3,
    DownloadFailed = 4,
    ApplyCheck = 5,
    ApplyReady = 6,
    ApplyFinished = 7,
    ApplyFailed = 8,
    Quit = 9,
    TransferBegin = 10,
    TransferEnd = 11,
    PatchBegin = 12,
    PatchEnd = 13,
    GenerateListsBegin = 14,
    GenerateListsEnd = 15,
    VerifyDownloadedDataBegin = 16,
    VerifyDownloadedDataEnd = 17,
    VerifyLocalFilesBegin = 18,
    VerifyLocalFilesEnd = 19,
    FailedRequests = 20,
};

enum class ControlFlag : int { Continue = 0, Wait = 1, Quit = 2 };

// Relaxed: the download folder's list is read from its "_list". Strict: the
// download folder is hashed file by file.
enum class VerifyMode : int { Relaxed = 0, Strict = 1 };

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void OnEvent(EventId id) = 0;
};

}  // namespace BundleSolutionSDK
