#pragma once
// The update engine: a component that compares the package's and the
// download folder's files with the update server's list and downloads what
// differs, in ranged chunks of Settings::chunkSize bytes, resuming an
// interrupted download. Every step reports through the EventListener and
// obeys controlFlag at its checkpoints (Wait: look again next frame; Quit:
// raise Quit and end).
//
// Download event order: DownloadCheck, GenerateListsBegin, GenerateListsEnd,
// [VerifyDownloadedDataBegin, VerifyDownloadedDataEnd when resuming],
// DownloadReady, [TransferBegin, TransferEnd when files remain],
// DownloadFinished; with nothing to do DownloadUptodate follows
// GenerateListsEnd (and a stale update state with its ".update" files is
// deleted). FailedRequests may come during the list fetch or the
// transfer, each time 101 failures were counted since the last report.
//
// Failures that end the download with DownloadFailed and errorMessage:
//  - "write error": "info", a ".update" file or a chunk cannot be written;
//  - "bad update info": a list (server, package or download folder) is
//    refused (the offending line is logged as a warning); nothing is written;
//  - "file corrupted": a ".update" file has the wrong size or MD5 after its
//    last chunk twice in a row (the first time it is fetched once more);
//  - the text of RefusedUpdateUrl: the address may not be fetched (no request).
// A chunk counts only when its body has exactly the requested length and a
// Content-Range, when sent, starts at the requested offset; otherwise it is
// retried like a failed request. ".update" files and "info" stay on failure,
// so a later download with the same lists resumes.
//
// Lifetime: routines run on this component and stop with it. The listener
// is not owned; when it is an engine object that is destroyed, events are
// no longer delivered. Out-parameters (OutPara, lists) passed to a routine
// must outlive it.
//
// "_list": one line per file, "<name>/<size>/<md5>", each line (the last
// included) ended by "\r\n" when written; read with any line end. A list is
// refused as a whole (base::FormatException naming the line, no partial
// list) when a line has fewer than three parts or a size that does not parse,
// and, since names become paths and sizes become requests, when a name is
// unsafe as a file name or reserved ("_list", ".apply"), a name repeats, a
// size is negative or above 2^40 (or the sizes add up past 2^63 - 1), or a
// hash is not 32 lowercase hex digits.
// Parts after the third are ignored.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundles/file_locator.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "platform/base/text_reader.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "bundles/file_system.h"
#include "update/event_listener.h"
#include "update/file_item.h"
#include "update/http.h"
#include "update/out_para.h"
#include "update/task.h"

namespace BundleSolutionSDK {

// A refused "_list"; `line` is the offending line as read (empty when the
// fault is not one line's).
class ListFormatException : public base::FormatException {
public:
    ListFormatException(const std::string& message, std::string line)
        : base::FormatException(message), line(std::move(line)) {}
    std::string line;
};

class UpdateManager : public engine::GameBehaviour {
public:
    using FileItem = BundleSolution::FileItem;

    // Adds the engine to `go`. The file system and transport are shared.
    static UpdateManager* Create(engine::GameObject* go, std::shared_ptr<FileSystem> fileSystem,
                                 std::shared_ptr<Http> http, EventListener* eventListener);

    const std::string& errorMessage() const { return errorMessage_; }
    float progress() const { return progress_; }
    int64_t downloadSize() const { return downloadSize_; }
    int64_t bytesDownloaded() const { return bytesDownloaded_; }
    int64_t bytesTransferred() const { return bytesTransferred_; }
    int numberOfSuccessfulRequests() const { return numberOfSuccessfulRequests_; }
    int numberOfFailedRequests() const { return numberOfFailedRequests_; }
    ControlFlag controlFlag() const { return controlFlag_; }
    void set_controlFlag(ControlFlag flag) { controlFlag_ = flag; }
    VerifyMode verifyMode() const { return verifyMode_; }
    void set_verifyMode(VerifyMode mode) { verifyMode_ = mode; }
    int concurrent() const { return concurrent_; }
    void set_concurrent(int n) { concurrent_ = n < 1 ? 1 : n; }

    // Resets the counters, progress, message and control flag and starts
    // DownloadUpdate on this component.
    void StartDownloadUpdate(const std::string& url);
    engine::Routine DownloadUpdate(std::string url);
    // Progress 0, flag Continue, message cleared; starts ApplyUpdate.
    void StartApplyUpdate();
    // Copies the downloaded ".update" files over their names in the download
    // folder, deletes the removed names, writes the folder's "_list" and
    // drops the update state. Events: ApplyCheck, [VerifyLocalFilesBegin,
    // VerifyLocalFilesEnd in Strict mode with retained files], ApplyReady,
    // PatchBegin, PatchEnd, ApplyFinished. ".apply" marks it in progress; a
    // resumed apply skips targets already in place after checking their size
    // and MD5. Every ".update" file is checked for size and MD5 before it is
    // copied, in both modes. ApplyFailed texts: "bad update info", "file
    // missing", "file corrupted", "write error"; ".apply" and "info" stay.
    engine::Routine ApplyUpdate();
    bool HasApplyFlag();
    void ClearApplyFlag();

    // GET with retry, without limit; Quit at a checkpoint ends it without an event.
    engine::Routine HttpGet(std::shared_ptr<Http> http, std::string url, OutPara<std::shared_ptr<HttpRequest>>* result);
    // Fills both lists. A refused list leaves listFault() set and ends early.
    engine::Routine GenerateLists(std::vector<FileItem>* packageList, std::vector<FileItem>* downloadList);
    // The leading run of complete ".update" files of `list`: count and bytes.
    engine::Routine VerifyDownloadedDataFiles(const std::vector<FileItem>* list, OutPara<int>* count,
                                              OutPara<int64_t>* size);
    // MD5 as 32 lowercase hex digits; left empty when Quit stopped it.
    engine::Routine GetFileHashString(Location location, std::string name, OutPara<std::string>* result);
    engine::Routine GetFileHashString(FileLocator locator, OutPara<std::string>* result);

    std::vector<std::string> GetFiles(Location location);
    bool FileExists(Location location, const std::string& name);
    bool FileExists(const FileLocator& fl) { return FileExists(fl.location, fl.filename); }
    void FileDelete(Location location, const std::string& name);
    void FileDelete(const FileLocator& fl) { FileDelete(fl.location, fl.filename); }
    int64_t FileLength(Location location, const std::string& name);
    int64_t FileLength(const FileLocator& fl) { return FileLength(fl.location, fl.filename); }
    std::unique_ptr<base::Stream> FileOpenRead(Location location, const std::string& name);
    std::unique_ptr<base::Stream> FileOpenRead(const FileLocator& fl) { return FileOpenRead(fl.location, fl.filename); }
    std::unique_ptr<base::Stream> FileOpenReadWrite(Location location, const std::string& name);
    std::unique_ptr<base::Stream> FileCreate(Location location, const std::string& name);
    std::unique_ptr<base::Stream> FileCreate(const FileLocator& fl) { return FileCreate(fl.location, fl.filename); }

    // The refused list line of the last GenerateLists ("" when none; the
    // fault text when the fault was not one line's).
    const std::optional<std::string>& listFault() const { return listFault_; }

    std::shared_ptr<FileSystem> fileSystem_;
    std::shared_ptr<Http> http_;
    EventListener* eventListener_ = nullptr;

    static inline const FileLocator infoFileLocator_{Location::Update, "info"};
    static inline const FileLocator applyFileLocator_{Location::Download, ".apply"};
    static inline const std::string updateFileExtName = ".update";
    static constexpr int64_t kMaxListedSize = int64_t{1} << 40;

    // Reads the whole stream as text (BOM aware) and closes it, also on failure.
    static std::vector<FileItem> ParseList(base::Stream& stream);
    static std::vector<FileItem> ParseList(base::TextReader& reader);
    // The server's reply.
    static std::vector<FileItem> ParseList(const std::string& text);
    // UTF-8 without BOM; closes the stream, also on failure.
    static void WriteList(base::Stream& stream, const std::vector<FileItem>& list);

private:
    void RaiseEvent(EventId id);
    // Waits while the flag is Wait; the caller then tests for Quit.
    engine::Routine Hold();
    // The checkpoint after a Hold: on Quit raises the Quit event and answers
    // true, so the step ends there.
    bool EndedByQuit();
    bool quitting() const { return controlFlag_ == ControlFlag::Quit; }
    void Fail(const std::string& message);
    // Nothing to update: an update state or downloads left by an apply cut
    // short in its clean-up are stale, so they go.
    void DropStaleUpdateState();
    void FailApply(const std::string& message);
    // True when (location, name) has `item`'s size and MD5 (false too when
    // Quit stopped the hashing; the caller's checkpoint tells).
    engine::Routine Matches(Location location, std::string name, const FileItem* item, OutPara<bool>* matches);
    // Copies Update/<from> to Download/<to>, 10 blocks per frame; false on
    // failure or Quit (raised already).
    engine::Routine CopyFile(std::string from, std::string to, OutPara<bool>* ok);
    void RefuseList(const ListFormatException& e);
    void UpdateProgress();
    void CountFailedRequest();
    // Whether a finished chunk task carries exactly what it asked for.
    static std::string CheckChunk(HttpRequestTask& task, const std::vector<uint8_t>& data);
    // Downloads one file of the download list into name + ".update":
    // true when it landed (size and MD5 checked); false when the routine must
    // end (the event is raised already). `concurrent` is the limit taken when
    // the transfer began; a later change waits for the next transfer.
    engine::Routine TransferFile(std::string url, const FileItem* item, int concurrent, OutPara<bool>* ok);

    engine::Ref<engine::Object> listenerObject_;  // set when the listener is an engine object
    std::string errorMessage_;
    float progress_ = 0;
    int64_t downloadSize_ = 0;
    int64_t bytesDownloaded_ = 0;
    int64_t bytesTransferred_ = 0;
    int numberOfSuccessfulRequests_ = 0;
    int numberOfFailedRequests_ = 0;
    ControlFlag controlFlag_ = ControlFlag::Continue;
    VerifyMode verifyMode_ = VerifyMode::Relaxed;
    int concurrent_ = 2;
    std::optional<std::string> listFault_;
};

}  // namespace BundleSolutionSDK
