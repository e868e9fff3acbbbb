#pragma once
// The update engine. This header holds, for now, the "_list" format and the
// locators of the files the engine keeps.
//
// "_list": one line per file, "<name>/<size>/<md5>", each line (the last
// included) ended by "\r\n" when written; read with any line end. A list is
// refused as a whole (base::FormatException naming the line, no partial
// list) when a line has fewer than three parts or a size that does not parse,
// and, since names become paths and sizes become requests, when a name is
// unsafe as a file name or reserved ("_list", ".apply"), a name repeats, a
// size is negative or above 2^40, or a hash is not 32 lowercase hex digits.
// Parts after the third are ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bundles/file_locator.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "platform/base/text_reader.h"
#include "platform/engine/component.h"
#include "update/file_item.h"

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
};

}  // namespace BundleSolutionSDK
