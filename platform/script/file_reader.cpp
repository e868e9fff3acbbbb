/*
 * Finds script files through an ordered list of folder templates and reads their bytes.
 * Constructing a reader makes it current, and destroying the current one hands the role back to
 * the reader before it. Folders are tried in the order they were added, so an earlier one hides a
 * file of the same name in a later one.
 */
#include "platform/script/file_reader.h"

#include "platform/base/file.h"
#include "platform/base/text.h"
#include "platform/engine/log.h"

namespace script {

namespace {
FileReader* g_current = nullptr;
}

FileReader::FileReader() : previous_(g_current) { g_current = this; }

FileReader::~FileReader() {
    if (g_current == this) {
        g_current = previous_;
    } else {
        // Unlink from the middle of the chain.
        for (FileReader* r = g_current; r; r = r->previous_)
            if (r->previous_ == this) {
                r->previous_ = previous_;
                break;
            }
    }
}

FileReader* FileReader::Current() { return g_current; }

FileReader& FileReader::Get() {
    if (g_current) return *g_current;
    // Plain fallback, outside the chain of current readers.
    static struct Plain {
        // The FileReader constructor has just made this reader current, so the old head is put
        // back and the link cut. Current() therefore still returns null while Get() hands out the
        // fallback.
        Plain() : reader(new FileReader) { g_current = reader->previous_; reader->previous_ = nullptr; }
        FileReader* reader;
    } plain;
    return *plain.reader;
}

void FileReader::AddSearchPath(const std::string& folder) {
    std::string t = base::text::Replace(folder, "\\", "/");
    if (t.empty() || t.back() != '/') t += '/';
    t += "?.lua";
    for (const auto& e : templates_)
        if (e == t) return;
    templates_.push_back(std::move(t));
}

std::string FileReader::FindFile(const std::string& fileName) const {
    std::string name = fileName;
    if (base::text::EndsWith(name, ".lua")) name.resize(name.size() - 4);
    for (const auto& t : templates_) {
        // For "scripts/?.lua" and "ui/main.lua", the name is already cut to "ui/main" and the
        // template loses its last 5 characters, which gives "scripts/ui/main.lua".
        std::string path = t.substr(0, t.size() - 5) + name + ".lua";  // "?.lua" replaced
        if (base::file::Exists(path)) return path;
    }
    return {};
}

std::optional<std::vector<uint8_t>> FileReader::ReadFile(const std::string& fileName) {
    std::string path = FindFile(fileName);
    if (!path.empty()) return base::file::ReadAllBytes(path);
    engine::Debug::LogError("File can't find.filename:" + fileName);
    for (const auto& t : templates_) engine::Debug::LogError("searchPath:" + t);
    return std::nullopt;
}

}  // namespace script
