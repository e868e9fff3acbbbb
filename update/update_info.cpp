/*
 * Holds the four lists of an update, converts them to and from JSON, and finds remote items by
 * name. The lookup map is derived from remoteList_ and built on demand, so it has to be emptied
 * whenever that list changes; SetRemoteList does so.
 */
#include "update/update_info.h"

#include "platform/base/errors.h"

namespace BundleSolutionSDK {

void UpdateInfo::SetRemoteList(std::vector<FileItem> list) {
    remoteList_ = std::move(list);
    remoteListCache_.clear();  // the lookup follows the list it was built from
}

std::optional<BundleSolution::FileItem> UpdateInfo::FindInRemoteList(const std::string& name) {
    // An empty map means "not built yet". With an empty remote list there is nothing to build, and
    // the search below simply finds nothing.
    if (remoteListCache_.empty() && !remoteList_.empty()) {
        // Filled in a local map, because a half-filled member would pass for a finished lookup on
        // the next call.
        std::map<std::string, FileItem> cache;
        for (const FileItem& item : remoteList_)
            if (!cache.emplace(item.name, item).second)
                throw base::DuplicateKeyException("An item with the same key has already been added. Key: " +
                                                  item.name);
        remoteListCache_ = std::move(cache);
    }
    auto it = remoteListCache_.find(name);
    if (it == remoteListCache_.end()) return std::nullopt;
    return it->second;
}

base::Json UpdateInfo::ToJson() const {
    return base::Json{{"remoteList", remoteList_},
                      {"retainedList", retainedList_},
                      {"downloadList", downloadList_},
                      {"removedList", removedList_}};
}

UpdateInfo UpdateInfo::FromJson(const base::Json& j) {
    try {
        // A fresh object has an empty lookup, so its lists can be assigned directly. Exceptions
        // other than the JSON ones leave unchanged.
        UpdateInfo info;
        info.remoteList_ = j.at("remoteList").get<std::vector<FileItem>>();
        info.retainedList_ = j.at("retainedList").get<std::vector<FileLocator>>();
        info.downloadList_ = j.at("downloadList").get<std::vector<FileItem>>();
        info.removedList_ = j.at("removedList").get<std::vector<std::string>>();
        return info;
    } catch (const base::Json::exception& e) {
        throw base::FormatException(std::string("Bad update info: ") + e.what());
    }
}

}  // namespace BundleSolutionSDK
