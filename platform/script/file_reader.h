#pragma once
// The reader through which the runtime reads every script file it runs or
// requires. One reader is current per process (the last one created that is
// still alive); the runtime falls back to a plain one when there is none.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace script {

class FileReader {
public:
    FileReader();
    virtual ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    static FileReader* Current();
    // The current reader, or a process-wide plain one.
    static FileReader& Get();

    // Stores "folder/?.lua" (backslashes turned into '/', '/' added unless
    // present); a template already present changes nothing.
    void AddSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return templates_; }
    void ClearSearchPaths() { templates_.clear(); }

    // First existing file of the templates for `fileName` (a trailing ".lua"
    // is dropped first); empty when none.
    std::string FindFile(const std::string& fileName) const;

    // The file's bytes; when missing, logs "File can't find.filename:X" and one
    // "searchPath:" line per template to the engine log and returns nothing.
    virtual std::optional<std::vector<uint8_t>> ReadFile(const std::string& fileName);

    // Scripts read out of bundles instead of plain files (not supported: the
    // reader always reads plain files; kept for the host's switch).
    bool bundleMode = false;

private:
    std::vector<std::string> templates_;
    FileReader* previous_ = nullptr;
};

}  // namespace script
