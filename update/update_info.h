#pragma once
// The state of one update between its download and the end of its apply:
// the server's list, the files kept where they are, the files to download
// and the names to delete. Stored as a signed object file ("info" in the
// Update location) through Utility::SaveObjectToFile.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bundles/file_locator.h"
#include "platform/base/json.h"
#include "update/file_item.h"

namespace BundleSolutionSDK {

class UpdateInfo {
public:
    using FileItem = BundleSolution::FileItem;

    UpdateInfo() = default;

    void SetRemoteList(std::vector<FileItem> list);
    const std::vector<FileItem>& GetRemoteList() const { return remoteList_; }
    void SetRetainedList(std::vector<FileLocator> list) { retainedList_ = std::move(list); }
    const std::vector<FileLocator>& GetRetainedList() const { return retainedList_; }
    void SetDownloadList(std::vector<FileItem> list) { downloadList_ = std::move(list); }
    const std::vector<FileItem>& GetDownloadList() const { return downloadList_; }
    void SetRemovedList(std::vector<std::string> list) { removedList_ = std::move(list); }
    const std::vector<std::string>& GetRemovedList() const { return removedList_; }

    // Same length and equal elements in the same order.
    bool VerifyRemoteList(const std::vector<FileItem>& list) const { return remoteList_ == list; }
    bool VerifyRetainedList(const std::vector<FileLocator>& list) const { return retainedList_ == list; }
    bool VerifyDownloadList(const std::vector<FileItem>& list) const { return downloadList_ == list; }

    // Builds the name lookup on first use; two remote items with one name
    // throw base::DuplicateKeyException (and leave no lookup behind).
    std::optional<FileItem> FindInRemoteList(const std::string& name);

    // Stored form: the four lists, in order. FromJson throws
    // base::FormatException on anything else.
    base::Json ToJson() const;
    static UpdateInfo FromJson(const base::Json& j);

    std::vector<FileItem> remoteList_;
    std::vector<FileLocator> retainedList_;
    std::vector<FileItem> downloadList_;
    std::vector<std::string> removedList_;
    std::map<std::string, FileItem> remoteListCache_;
};

}  // namespace BundleSolutionSDK
