/*
 * Brings local files in line with a server's list in two runs, a download and an apply, joined by
 * a stored UpdateInfo and the fetched files in the Update location. The download compares the
 * server's list with the package and the Download folder, stores the difference and fetches what
 * is missing. The apply reads that state back, copies checked files into the Download folder and
 * rewrites its list. Both are routines that share progress_, errorMessage_ and controlFlag_; they
 * pause or quit at Hold points and report through RaiseEvent.
 */
#include "update/update_manager.h"

#include <openssl/evp.h>

#include <algorithm>
#include <set>

#include "bundles/settings.h"
#include "bundles/util.h"
#include "bundles/utility.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/engine/log.h"
#include "update/task_manager.h"
#include "update/update_info.h"
#include "update/web_http_request.h"

namespace BundleSolutionSDK {

namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty line gives one empty part. The
// number of parts is therefore the number of slashes plus one.
std::vector<std::string> SplitParts(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = line.find('/', start);
        parts.push_back(line.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// A 64-bit decimal integer with surrounding white space and a leading sign.
bool ParseSize(const std::string& text, int64_t& value) {
    const std::string t = base::text::Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // Catches empty text and a lone sign, which would otherwise come out as 0.
    if (i == t.size()) return false;
    // Accumulate as a negative number: the range of int64 is one wider there.
    int64_t acc = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        const int digit = t[i] - '0';
        // Tests for overflow before the multiplication. With acc at -922337203685477580, a digit 8
        // still fits and gives INT64_MIN; for a digit 9 the limit is -922337203685477579, so the
        // number is refused.
        if (acc < (INT64_MIN + digit) / 10) return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        // A positive 9223372036854775808 ends up here as INT64_MIN, which has no positive
        // counterpart in 64 bits.
        if (acc == INT64_MIN) return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

bool IsLowerHexDigest(const std::string& hash) {
    // Hashes are compared as plain strings later on, so just one spelling can be allowed; an
    // uppercase digest is refused.
    if (hash.size() != 32) return false;
    for (char c : hash)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

[[noreturn]] void Refuse(int lineNumber, const std::string& line, const std::string& why) {
    // The line travels in the exception apart from the message, because GenerateLists keeps it in
    // listFault_.
    throw ListFormatException("Bad file list, line " + std::to_string(lineNumber) + " \"" + line + "\": " + why, line);
}

// Closes the stream on every way out.
struct CloseOnExit {
    base::Stream& s;
    ~CloseOnExit() {
        try {
            s.Close();
        } catch (...) {
            // Closing is best effort here; the first error is the one to report.
        }
    }
};

}  // namespace

std::vector<BundleSolution::FileItem> UpdateManager::ParseList(base::TextReader& reader) {
    std::vector<FileItem> list;
    std::set<std::string> names;
    std::string line;
    int number = 0;
    int64_t total = 0;
    while (reader.ReadLine(line)) {
        ++number;
        const std::vector<std::string> parts = SplitParts(line);
        // Parts after the third are ignored, so a line may carry more fields. A bad line refuses
        // the whole list; a partial result is never returned.
        if (parts.size() < 3) Refuse(number, line, "fewer than three parts");
        FileItem item;
        item.name = parts[0];
        if (!ParseSize(parts[1], item.size)) Refuse(number, line, "the size is not a number");
        item.hash = parts[2];
        if (!BundleSolution::Util::IsSafeName(item.name) || item.name.find('/') != std::string::npos)
            Refuse(number, line, "the name is not a safe file name");
        // The engine creates files with these names itself, so a listed file could collide with
        // them.
        if (item.name == BundleSolution::Settings::listFileName || item.name == applyFileLocator_.filename)
            Refuse(number, line, "the name is reserved");
        if (item.size < 0 || item.size > kMaxListedSize) Refuse(number, line, "the size is out of range");
        if (!IsLowerHexDigest(item.hash)) Refuse(number, line, "the hash is not 32 lowercase hex digits");
        // A repeated name would make UpdateInfo::FindInRemoteList throw during a strict apply;
        // here it is refused before any state is stored.
        if (!names.insert(item.name).second) Refuse(number, line, "the name is listed twice");
        // Totals of a list are 64-bit sums (download size, bytes downloaded).
        if (total > INT64_MAX - item.size) Refuse(number, line, "the sizes add up past 2^63 - 1");
        total += item.size;
        list.push_back(std::move(item));
    }
    return list;
}

std::vector<BundleSolution::FileItem> UpdateManager::ParseList(base::Stream& stream) {
    std::vector<uint8_t> bytes;
    {
        CloseOnExit closing{stream};
        bytes = stream.ReadToEnd();
    }
    base::TextReader reader(base::DecodeText(bytes));
    return ParseList(reader);
}

std::vector<BundleSolution::FileItem> UpdateManager::ParseList(const std::string& text) {
    base::TextReader reader(text);
    return ParseList(reader);
}

void UpdateManager::WriteList(base::Stream& stream, const std::vector<FileItem>& list) {
    // This function takes over closing: the stream is closed whether it returns or throws. The
    // text has the form ParseList reads, such as "a.bin/10/" followed by the hash.
    CloseOnExit closing{stream};
    std::string text;
    for (const FileItem& item : list) text += item.name + "/" + std::to_string(item.size) + "/" + item.hash + "\r\n";
    stream.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size()));
    stream.Flush();
    stream.Close();  // here, so a failing close is reported; the guard only covers the error path
}

}  // namespace BundleSolutionSDK

// The engine: set-up, file operations and the download.

namespace BundleSolutionSDK {

namespace {

constexpr int kFailedRequestsReport = 101;
constexpr int kHashBlocksPerFrame = 10;
const char* const kWriteError = "write error";
const char* const kBadUpdateInfo = "bad update info";
const char* const kFileCorrupted = "file corrupted";

struct EvpDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

UpdateManager* UpdateManager::Create(engine::GameObject* go, std::shared_ptr<FileSystem> fileSystem,
                                     std::shared_ptr<Http> http, EventListener* eventListener) {
    auto* m = go->AddComponent<UpdateManager>();
    m->fileSystem_ = std::move(fileSystem);
    m->http_ = std::move(http);
    m->eventListener_ = eventListener;
    // A listener that is also an engine object is watched through a reference, so that RaiseEvent
    // can tell a destroyed one from one that never was an engine object. A listener of the latter
    // kind must outlive this component.
    if (auto* obj = dynamic_cast<engine::Object*>(eventListener)) m->listenerObject_ = engine::Ref<engine::Object>(obj);
    return m;
}

void UpdateManager::RaiseEvent(EventId id) {
    if (!eventListener_) return;
    if (listenerObject_.raw() && !listenerObject_) return;  // the listener is gone
    eventListener_->OnEvent(id);
}

// Returns at once for Continue as well as for Quit, so a caller has to test for quitting after
// each wait.
engine::Routine UpdateManager::Hold() {
    while (controlFlag_ == ControlFlag::Wait) co_await engine::NextFrame{};
}

// Raises the Quit event, so it belongs where the whole run ends. Helpers such as HttpGet and
// GetFileHashString return silently on quit and leave the event to their caller; TransferFile and
// CopyFile raise it themselves, and their callers then return without another.
bool UpdateManager::EndedByQuit() {
    if (!quitting()) return false;
    RaiseEvent(EventId::Quit);
    return true;
}

void UpdateManager::DropStaleUpdateState() {
    try {
        // Either the info file or its signature is enough to trigger the deletion, so a signature
        // left alone does not stay behind.
        if (FileExists(infoFileLocator_) || FileExists(Location::Update, infoFileLocator_.filename + ".sign"))
            Utility::DeleteObject(*fileSystem_, infoFileLocator_);
        for (const std::string& name : GetFiles(Location::Update))
            if (name.size() > updateFileExtName.size() && name.ends_with(updateFileExtName))
                FileDelete(Location::Update, name);
    } catch (const std::exception& e) {
        // Left-overs take space but do no harm; the next update replaces them.
        engine::Debug::LogWarning(e.what());
    }
}

void UpdateManager::Fail(const std::string& message) {
    // The message is set before the event, so a listener can read it while handling the failure.
    // The calling routine has to return afterwards; nothing here stops it.
    errorMessage_ = message;
    RaiseEvent(EventId::DownloadFailed);
}

void UpdateManager::RefuseList(const ListFormatException& e) {
    engine::Debug::LogWarning(e.what());
    Fail(kBadUpdateInfo);
}

void UpdateManager::UpdateProgress() {
    // An update that just removes files has a total of 0 and counts as complete instead of
    // dividing by zero. The division is done in double because large byte counts lose digits in
    // float.
    progress_ = downloadSize_ == 0 ? 1.0f
                                   : static_cast<float>(static_cast<double>(bytesDownloaded_) /
                                                        static_cast<double>(downloadSize_));
}

void UpdateManager::CountFailedRequest() {
    // Successes do not reset the count, so the event comes with failures 101, 202 and so on of one
    // download. It is a report and does not end the retries.
    if (++numberOfFailedRequests_ >= kFailedRequestsReport) {
        numberOfFailedRequests_ = 0;
        RaiseEvent(EventId::FailedRequests);
    }
}

std::vector<std::string> UpdateManager::GetFiles(Location location) { return fileSystem_->GetFiles(location); }
bool UpdateManager::FileExists(Location location, const std::string& name) {
    return fileSystem_->Exists(location, name);
}
void UpdateManager::FileDelete(Location location, const std::string& name) { fileSystem_->Delete(location, name); }
int64_t UpdateManager::FileLength(Location location, const std::string& name) {
    return fileSystem_->GetLength(location, name);
}
std::unique_ptr<base::Stream> UpdateManager::FileOpenRead(Location location, const std::string& name) {
    return fileSystem_->Open(location, name, base::FileMode::Open, base::FileAccess::Read);
}
std::unique_ptr<base::Stream> UpdateManager::FileOpenReadWrite(Location location, const std::string& name) {
    return fileSystem_->Open(location, name, base::FileMode::Open, base::FileAccess::ReadWrite);
}
std::unique_ptr<base::Stream> UpdateManager::FileCreate(Location location, const std::string& name) {
    return fileSystem_->Open(location, name, base::FileMode::Create, base::FileAccess::Write);
}

bool UpdateManager::HasApplyFlag() { return FileExists(applyFileLocator_); }

void UpdateManager::ClearApplyFlag() {
    if (HasApplyFlag()) FileDelete(applyFileLocator_);
}

void UpdateManager::StartDownloadUpdate(const std::string& url) {
    progress_ = 0;
    downloadSize_ = bytesDownloaded_ = bytesTransferred_ = 0;
    numberOfSuccessfulRequests_ = numberOfFailedRequests_ = 0;
    errorMessage_.clear();
    // Clears a Quit left from an earlier run, which would end the new routine at its first check.
    controlFlag_ = ControlFlag::Continue;
    StartRoutine(DownloadUpdate(url));
}

engine::Routine UpdateManager::HttpGet(std::shared_ptr<Http> http, std::string url,
                                       OutPara<std::shared_ptr<HttpRequest>>* result) {
    // Retries until a request succeeds or the user quits; there is no limit on attempts. After a
    // quit, result may be empty or hold a failed request, so the caller must test for quitting
    // before it reads the reply.
    for (;;) {
        co_await Hold();
        if (quitting()) co_return;
        result->para = http->Get(url);
        co_await result->para->Send();
        if (!result->para->IsError()) {
            ++numberOfSuccessfulRequests_;
            co_return;
        }
        engine::Debug::LogWarning(result->para->ErrorMessage());
        CountFailedRequest();
    }
}

engine::Routine UpdateManager::GetFileHashString(FileLocator locator, OutPara<std::string>* result) {
    co_await GetFileHashString(locator.location, locator.filename, result);
}

engine::Routine UpdateManager::GetFileHashString(Location location, std::string name, OutPara<std::string>* result) {
    // The result stays empty when the user quits. That matches no listed hash, so callers must
    // test for quitting before they take a mismatch for damage. A file without content still gets
    // a real digest.
    result->para.clear();
    std::unique_ptr<base::Stream> stream = FileOpenRead(location, name);
    std::unique_ptr<EVP_MD_CTX, EvpDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw base::InvalidOperationException("MD5 is not available");
    std::vector<uint8_t> block(static_cast<size_t>(BundleSolution::Settings::chunkSize));
    for (int blocks = 0;;) {
        const int n = BundleSolution::Util::ReadFile(*stream, block, static_cast<int>(block.size()));
        if (n <= 0) break;
        co_await Hold();
        if (quitting()) {
            stream->Close();
            co_return;
        }
        EVP_DigestUpdate(ctx.get(), block.data(), static_cast<size_t>(n));
        // Spreads long files over frames: a file of 25 blocks pauses after blocks 10 and 20.
        if (++blocks % kHashBlocksPerFrame == 0) co_await engine::NextFrame{};
    }
    stream->Close();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    result->para = BundleSolution::Util::HashToString(std::span<const uint8_t>(digest, length));
}

engine::Routine UpdateManager::GenerateLists(std::vector<FileItem>* packageList, std::vector<FileItem>* downloadList) {
    // An optional rather than a string, so that an empty bad line still counts as a fault. After a
    // fault the routine returns without the end event and the caller reports the failure.
    listFault_.reset();
    progress_ = 0;
    RaiseEvent(EventId::GenerateListsBegin);
    const std::string& listName = BundleSolution::Settings::listFileName;
    try {
        if (FileExists(Location::Initial, listName)) {
            auto stream = FileOpenRead(Location::Initial, listName);
            auto items = ParseList(*stream);
            packageList->insert(packageList->end(), items.begin(), items.end());
        }
        if (verifyMode_ == VerifyMode::Relaxed && FileExists(Location::Download, listName)) {
            auto stream = FileOpenRead(Location::Download, listName);
            auto items = ParseList(*stream);
            downloadList->insert(downloadList->end(), items.begin(), items.end());
        }
    } catch (const ListFormatException& e) {
        listFault_ = e.line;
        engine::Debug::LogWarning(e.what());
        co_return;
    }
    // Relaxed takes the folder's entries from its stored list; Strict measures and hashes the
    // files that are really there, at the cost of reading them all.
    if (verifyMode_ == VerifyMode::Strict) {
        std::vector<std::string> names = GetFiles(Location::Download);
        std::erase(names, listName);
        for (size_t i = 0; i < names.size(); ++i) {
            const int64_t length = FileLength(Location::Download, names[i]);
            OutPara<std::string> hash;
            co_await GetFileHashString(Location::Download, names[i], &hash);
            co_await Hold();
            // Must come before the entry is added, because a quit leaves the hash empty.
            if (quitting()) co_return;
            downloadList->emplace_back(names[i], length, hash.para);
            progress_ = static_cast<float>(i + 1) / static_cast<float>(names.size());
            co_await engine::NextFrame{};
        }
    }
    progress_ = 1;
    RaiseEvent(EventId::GenerateListsEnd);
}

engine::Routine UpdateManager::VerifyDownloadedDataFiles(const std::vector<FileItem>* list, OutPara<int>* count,
                                                         OutPara<int64_t>* size) {
    progress_ = 0;
    RaiseEvent(EventId::VerifyDownloadedDataBegin);
    count->para = 0;
    size->para = 0;
    // Counts just the leading run of good files, because the transfer resumes at that index. With
    // A good, B damaged and C good, the count is 1 and both B and C are fetched again. The end
    // event follows on a break or a quit too.
    for (size_t i = 0; i < list->size(); ++i) {
        const FileItem& item = (*list)[i];
        const std::string name = item.name + updateFileExtName;
        // Existence and length are cheap to test and spare the hashing of a file that was cut
        // short.
        if (!FileExists(Location::Update, name) || FileLength(Location::Update, name) != item.size) break;
        OutPara<std::string> hash;
        co_await GetFileHashString(Location::Update, name, &hash);
        co_await Hold();
        if (quitting() || hash.para != item.hash) break;
        ++count->para;
        size->para += item.size;
        progress_ = static_cast<float>(i + 1) / static_cast<float>(list->size());
        co_await engine::NextFrame{};
    }
    progress_ = 1;
    RaiseEvent(EventId::VerifyDownloadedDataEnd);
}

std::string UpdateManager::CheckChunk(HttpRequestTask& task, const std::vector<uint8_t>& data) {
    // An empty return value means the chunk can be written. A server that ignores the range and
    // sends the whole file is caught here whenever the file is longer than the chunk.
    if (data.size() != static_cast<size_t>(task.length_))
        return base::Format("Chunk at {0} of {1}: {2} bytes instead of {3}", task.offset_, task.url_, data.size(),
                            task.length_);
    auto request = std::any_cast<std::shared_ptr<HttpRequest>>(task.result);
    if (auto* web = dynamic_cast<WebHttpRequest*>(request.get())) {
        const std::string range = web->web_->GetResponseHeader("Content-Range");
        // The dash keeps offset 40 from matching "bytes 400-499". For offset 100, "bytes
        // 100-199/250" passes and "bytes 0-99/250" is refused. An answer without the header passes
        // on its length alone.
        const std::string expected = "bytes " + std::to_string(task.offset_) + "-";
        if (!range.empty() && range.rfind(expected, 0) != 0)
            return base::Format("Chunk at {0} of {1}: answered with range {2}", task.offset_, task.url_, range);
    }
    return {};
}

engine::Routine UpdateManager::TransferFile(std::string url, const FileItem* item, int concurrent, OutPara<bool>* ok) {
    // When ok stays false, the event for the failure or the quit has already been raised, and the
    // caller just has to stop.
    ok->para = false;
    const std::string name = item->name + updateFileExtName;
    const int64_t chunkSize = BundleSolution::Settings::chunkSize;
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<base::Stream> file;
        try {
            file = FileCreate(Location::Update, name);
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(e.what());
            Fail(kWriteError);
            co_return;
        }
        // Rounds up. If chunks were 100 bytes, a file of 250 would take three, of 100, 100 and 50
        // bytes. Size 0 gives no chunks: the loop is skipped and the empty file goes straight to
        // the final check.
        const int64_t chunks = item->size / chunkSize + (item->size % chunkSize != 0 ? 1 : 0);
        int64_t next = 0, finished = 0;
        TaskManager tasks(this, concurrent);
        while (finished < chunks) {
            co_await Hold();
            if (quitting()) {
                tasks.set_cancel(true);
                // The first Update drops the pending tasks; running requests cannot be stopped, so
                // the loop waits for them to end before the file is closed and the routine
                // returns.
                while (tasks.count() > 0) {
                    tasks.Update();
                    if (tasks.count() > 0) co_await engine::NextFrame{};
                }
                RaiseEvent(EventId::Quit);
                file->Close();
                co_return;
            }
            // Fills the queue without giving up the frame. The queued tasks come on top of the
            // running ones, so Update can refill a slot in the same call in which it becomes free.
            if (tasks.pendingCount() < concurrent && next < chunks) {
                const int64_t offset = next * chunkSize;
                const auto length = static_cast<int32_t>(std::min(chunkSize, item->size - offset));
                auto task = std::make_shared<HttpRequestTask>(http_, url + "/" + item->name, offset, length);
                // Stored as int64_t, since the any_cast below demands exactly that type.
                task->userData = offset;
                tasks.Add(task);
                ++next;
                continue;
            }
            for (auto& done : tasks.FetchFinishedTasks()) {
                auto& task = static_cast<HttpRequestTask&>(*done);
                const auto request = std::any_cast<std::shared_ptr<HttpRequest>>(task.result);
                const std::vector<uint8_t> data = request->Data();
                const std::string fault = CheckChunk(task, data);
                if (!fault.empty()) {
                    engine::Debug::LogWarning(fault);
                    // The same task asks for the same range again and does not count as finished.
                    // Adding during the loop is fine because the loop walks a fetched list, not
                    // one inside the manager.
                    tasks.Add(done);
                    CountFailedRequest();
                    continue;
                }
                const int64_t offset = std::any_cast<int64_t>(task.userData);
                try {
                    // Chunks end in any order: the one at 200 may arrive before the one at 100, so
                    // each is written at its own offset.
                    if (file->Position() != offset) file->Seek(offset, base::SeekOrigin::Begin);
                    file->Write(data.data(), static_cast<int64_t>(data.size()));
                } catch (const std::exception& e) {
                    engine::Debug::LogWarning(e.what());
                    file->Close();
                    Fail(kWriteError);
                    co_return;
                }
                bytesDownloaded_ += static_cast<int64_t>(data.size());
                bytesTransferred_ += static_cast<int64_t>(data.size());
                ++numberOfSuccessfulRequests_;
                ++finished;
            }
            for (auto& failed : tasks.FetchFailedTasks()) {
                engine::Debug::LogWarning(failed->errorMessage);
                tasks.Add(failed);
                CountFailedRequest();
            }
            // Runs after both fetch loops, so chunks put back for a retry can start in this frame.
            tasks.Update();
            UpdateProgress();
            co_await engine::NextFrame{};
        }
        try {
            // Closed before the length and hash are read, so that they describe the finished file
            // and a failing close counts as a write error.
            file->Close();
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(e.what());
            Fail(kWriteError);
            co_return;
        }
        // The chunks each had the right length; the whole must also be the file listed.
        bool intact = FileLength(Location::Update, name) == item->size;
        if (intact) {
            OutPara<std::string> hash;
            co_await GetFileHashString(Location::Update, name, &hash);
            co_await Hold();
            // Has to precede the comparison: a quit leaves the hash empty, which would look like a
            // damaged file.
            if (EndedByQuit()) co_return;
            intact = hash.para == item->hash;
        }
        if (intact) {
            ok->para = true;
            co_return;
        }
        engine::Debug::LogWarning(base::Format("Downloaded {0} does not match its list entry (attempt {1})",
                                               item->name, attempt));
        // Takes the rejected file out of the progress, while bytesTransferred_ keeps it as traffic
        // that did take place. The second mismatch in a row ends the download.
        bytesDownloaded_ -= item->size;
        if (attempt >= 2) {
            Fail(kFileCorrupted);
            co_return;
        }
    }
}

engine::Routine UpdateManager::DownloadUpdate(std::string url) {
    RaiseEvent(EventId::DownloadCheck);
    co_await Hold();
    if (EndedByQuit()) co_return;
    // One trailing slash is dropped because the request addresses below add their own.
    if (!url.empty() && url.back() == '/') url.pop_back();
    if (const std::string refused = RefusedUpdateUrl(url); !refused.empty()) {
        engine::Debug::LogWarning(refused);
        Fail(refused);
        co_return;
    }
    OutPara<std::shared_ptr<HttpRequest>> reply;
    co_await HttpGet(http_, url + "/" + BundleSolution::Settings::listFileName, &reply);
    co_await Hold();
    if (EndedByQuit()) co_return;
    std::vector<FileItem> remote;
    try {
        remote = ParseList(reply.para->Text());
    } catch (const ListFormatException& e) {
        RefuseList(e);
        co_return;
    }

    std::vector<FileItem> packageList, folderList;
    co_await GenerateLists(&packageList, &folderList);
    if (listFault_) {
        Fail(kBadUpdateInfo);
        co_return;
    }
    co_await Hold();
    if (EndedByQuit()) co_return;

    std::vector<FileLocator> retained;
    std::vector<FileItem> download;
    // Example: the server lists A, B and C, the package has the same A, and the folder holds an
    // old A, the same B and an unlisted D. A is retained from the package, B from the folder, C is
    // downloaded, and the folder's A and D are removed. A changed file is in the download list
    // alone, as the apply overwrites it.
    for (const FileItem& item : remote) {
        if (std::find(packageList.begin(), packageList.end(), item) != packageList.end())
            retained.emplace_back(Location::Initial, item.name);
        else if (std::find(folderList.begin(), folderList.end(), item) != folderList.end())
            retained.emplace_back(Location::Download, item.name);
        else
            download.push_back(item);
    }
    std::vector<std::string> removed;
    for (const FileLocator& fl : retained)
        if (fl.location == Location::Initial && FileExists(Location::Download, fl.filename))
            removed.push_back(fl.filename);
    for (const std::string& name : GetFiles(Location::Download)) {
        // The server's list cannot contain this reserved name, so without the exception the
        // folder's own list would be marked for removal.
        if (name == BundleSolution::Settings::listFileName) continue;
        const bool listed =
            std::any_of(remote.begin(), remote.end(), [&](const FileItem& item) { return item.name == name; });
        if (!listed) removed.push_back(name);
    }
    if (download.empty() && removed.empty()) {
        DropStaleUpdateState();
        RaiseEvent(EventId::DownloadUptodate);
        co_return;
    }

    bool resuming = false;
    try {
        if (auto stored = Utility::LoadObjectFromFile(*fileSystem_, infoFileLocator_)) {
            UpdateInfo info = UpdateInfo::FromJson(*stored);
            // Earlier files are reused when the server's list and the split made from it are still
            // the same; otherwise their indexes would no longer fit.
            resuming = info.VerifyRemoteList(remote) && info.VerifyRetainedList(retained) &&
                       info.VerifyDownloadList(download);
        }
    } catch (const std::exception& e) {
        // A damaged state is no state: the update starts afresh.
        engine::Debug::LogWarning(e.what());
    }
    // Saved before the first transfer, so a download interrupted at any later point can find its
    // lists again.
    if (!resuming) {
        UpdateInfo info;
        info.SetRemoteList(remote);
        info.SetRetainedList(retained);
        info.SetDownloadList(download);
        info.SetRemovedList(removed);
        try {
            Utility::SaveObjectToFile(*fileSystem_, infoFileLocator_, info.ToJson());
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(e.what());
            Fail(kWriteError);
            co_return;
        }
    }
    // The full size is taken even when resuming. With 40 of 100 bytes already verified, progress
    // starts at 0.4.
    for (const FileItem& item : download) downloadSize_ += item.size;

    size_t index = 0;
    if (resuming) {
        OutPara<int> count;
        OutPara<int64_t> size;
        co_await VerifyDownloadedDataFiles(&download, &count, &size);
        co_await Hold();
        if (EndedByQuit()) co_return;
        index = static_cast<size_t>(count.para);
        bytesDownloaded_ += size.para;
        UpdateProgress();
    } else {
        // Needed because GenerateLists left progress_ at 1.
        progress_ = 0;
    }
    // A listener can set Wait while it handles this event; the Hold below then keeps the transfer
    // back until Continue or Quit is set.
    RaiseEvent(EventId::DownloadReady);
    co_await Hold();
    if (EndedByQuit()) co_return;

    // Skipped when all files were verified on resuming or there are only removals; the run then
    // ends with DownloadFinished without transfer events.
    if (index < download.size()) {
        RaiseEvent(EventId::TransferBegin);
        const int concurrent = concurrent_;
        for (; index < download.size(); ++index) {
            OutPara<bool> landed;
            co_await TransferFile(url, &download[index], concurrent, &landed);
            if (!landed.para) co_return;
        }
        co_await Hold();
        if (EndedByQuit()) co_return;
        progress_ = 1;
        RaiseEvent(EventId::TransferEnd);
    }
    co_await Hold();
    if (EndedByQuit()) co_return;
    RaiseEvent(EventId::DownloadFinished);
}

}  // namespace BundleSolutionSDK

// The apply.

namespace BundleSolutionSDK {

namespace {
const char* const kFileMissing = "file missing";
}  // namespace

void UpdateManager::FailApply(const std::string& message) {
    errorMessage_ = message;
    RaiseEvent(EventId::ApplyFailed);
}

void UpdateManager::StartApplyUpdate() {
    progress_ = 0;
    controlFlag_ = ControlFlag::Continue;
    errorMessage_.clear();
    StartRoutine(ApplyUpdate());
}

engine::Routine UpdateManager::Matches(Location location, std::string name, const FileItem* item,
                                       OutPara<bool>* matches) {
    // The answer is false after a quit as well, so callers test for quitting before they act on
    // it.
    matches->para = false;
    if (!FileExists(location, name) || FileLength(location, name) != item->size) co_return;
    OutPara<std::string> hash;
    co_await GetFileHashString(location, name, &hash);
    matches->para = hash.para == item->hash;
}

engine::Routine UpdateManager::CopyFile(std::string from, std::string to, OutPara<bool>* ok) {
    ok->para = false;
    std::unique_ptr<base::Stream> source, target;
    try {
        source = FileOpenRead(Location::Update, from);
        target = FileCreate(Location::Download, to);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(e.what());
        if (source) source->Close();
        FailApply(kWriteError);
        co_return;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(BundleSolution::Settings::chunkSize));
    for (;;) {
        co_await Hold();
        // May leave a partial copy in the Download folder. The source stays in the Update
        // location, so the next apply copies it again from the start.
        if (quitting()) {
            source->Close();
            target->Close();
            RaiseEvent(EventId::Quit);
            co_return;
        }
        for (int block = 0; block < kHashBlocksPerFrame; ++block) {
            try {
                const int64_t n = source->Read(buffer.data(), static_cast<int64_t>(buffer.size()));
                if (n == 0) {
                    // Closing the target inside the try turns a failing close into a write error;
                    // ok is set after both closes succeeded.
                    target->Close();
                    source->Close();
                    ok->para = true;
                    co_return;
                }
                target->Write(buffer.data(), n);
            } catch (const std::exception& e) {
                engine::Debug::LogWarning(e.what());
                try {
                    target->Close();
                } catch (...) {
                    // The write already failed; that is the error reported.
                }
                source->Close();
                FailApply(kWriteError);
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine UpdateManager::ApplyUpdate() {
    RaiseEvent(EventId::ApplyCheck);
    std::optional<UpdateInfo> info;
    try {
        if (auto stored = Utility::LoadObjectFromFile(*fileSystem_, infoFileLocator_))
            info = UpdateInfo::FromJson(*stored);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(e.what());
    }
    co_await Hold();
    if (EndedByQuit()) co_return;
    if (!info) {
        FailApply(kBadUpdateInfo);
        co_return;
    }
    const std::vector<FileItem> download = info->GetDownloadList();
    const std::vector<FileLocator> retained = info->GetRetainedList();

    // Checked before the apply flag is written and before any file changes, so a missing or
    // damaged retained file leaves the installed files as they were.
    if (verifyMode_ == VerifyMode::Strict && !retained.empty()) {
        progress_ = 0;
        RaiseEvent(EventId::VerifyLocalFilesBegin);
        for (size_t i = 0; i < retained.size(); ++i) {
            if (!FileExists(retained[i])) {
                FailApply(kFileMissing);
                co_return;
            }
            OutPara<std::string> hash;
            co_await GetFileHashString(retained[i], &hash);
            co_await Hold();
            if (EndedByQuit()) co_return;
            std::optional<FileItem> listed;
            try {
                listed = info->FindInRemoteList(retained[i].filename);
            } catch (const std::exception& e) {
                engine::Debug::LogWarning(e.what());
                FailApply(kBadUpdateInfo);
                co_return;
            }
            if (!listed || listed->hash != hash.para) {
                FailApply(kFileCorrupted);
                co_return;
            }
            progress_ = static_cast<float>(i + 1) / static_cast<float>(retained.size());
            co_await engine::NextFrame{};
        }
        co_await Hold();
        if (EndedByQuit()) co_return;
        progress_ = 1;
        RaiseEvent(EventId::VerifyLocalFilesEnd);
    }

    RaiseEvent(EventId::ApplyReady);
    co_await Hold();
    if (EndedByQuit()) co_return;
    try {
        // The flag is written before the first change to the Download folder and deleted after the
        // last. While it exists, an apply is unfinished, and HasApplyFlag lets the next start
        // resume it.
        FileCreate(applyFileLocator_)->Close();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(e.what());
        FailApply(kWriteError);
        co_return;
    }
    progress_ = 0;
    RaiseEvent(EventId::PatchBegin);

    for (size_t i = 0; i < download.size(); ++i) {
        const FileItem& item = download[i];
        const std::string updateName = item.name + updateFileExtName;
        OutPara<bool> matches;
        if (FileExists(Location::Update, updateName)) {
            // Checked in both modes: a damaged download must not replace a good file.
            co_await Matches(Location::Update, updateName, &item, &matches);
            co_await Hold();
            if (EndedByQuit()) co_return;
            if (!matches.para) {
                FailApply(kFileCorrupted);
                co_return;
            }
            OutPara<bool> copied;
            co_await CopyFile(updateName, item.name, &copied);
            if (!copied.para) co_return;
            // Strict reads the copy back while the source still exists, so a bad copy can be made
            // again by another apply.
            if (verifyMode_ == VerifyMode::Strict) {
                co_await Matches(Location::Download, item.name, &item, &matches);
                co_await Hold();
                if (EndedByQuit()) co_return;
                if (!matches.para) {
                    FailApply(kWriteError);
                    co_return;
                }
            }
            // The source is deleted last because its absence tells a resumed apply that this file
            // was already copied.
            FileDelete(Location::Update, updateName);
            progress_ = static_cast<float>(i + 1) / static_cast<float>(download.size());
            co_await engine::NextFrame{};
        } else {
            // Applied by an interrupted apply: the target must be complete.
            co_await Matches(Location::Download, item.name, &item, &matches);
            co_await Hold();
            if (EndedByQuit()) co_return;
            if (!matches.para) {
                FailApply(kFileMissing);
                co_return;
            }
        }
    }

    // The existence test lets a resumed apply pass over names that an earlier run has deleted.
    for (const std::string& name : info->GetRemovedList())
        if (FileExists(Location::Download, name)) FileDelete(Location::Download, name);

    // The new list describes just the Download folder, so files retained from the package are left
    // out. In the example of A from the package, B retained and C downloaded, it holds B and C; a
    // later relaxed check relies on it.
    std::vector<FileItem> folderList;
    for (const FileItem& item : info->GetRemoteList()) {
        const bool fromPackage =
            std::find(retained.begin(), retained.end(), FileLocator(Location::Initial, item.name)) != retained.end();
        if (!fromPackage) folderList.push_back(item);
    }
    try {
        auto stream = FileCreate(Location::Download, BundleSolution::Settings::listFileName);
        WriteList(*stream, folderList);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(e.what());
        FailApply(kWriteError);
        co_return;
    }
    // The flag goes before the info. A stop between the two leaves just an old info file, which a
    // later download replaces or drops; the other order would leave a flag without info, and each
    // resumed apply would fail.
    FileDelete(applyFileLocator_);
    Utility::DeleteObject(*fileSystem_, infoFileLocator_);
    progress_ = 1;
    RaiseEvent(EventId::PatchEnd);
    co_await Hold();
    if (EndedByQuit()) co_return;
    RaiseEvent(EventId::ApplyFinished);
}

}  // namespace BundleSolutionSDK
