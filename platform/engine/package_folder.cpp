/*
 * Indexes the files of a zip below a prefix and reads single entries through libzip. Open and
 * IndexBytes differ in where the archive comes from; both pass it to IndexOf, which groups file
 * names by folder. FilesIn answers from that index alone, while Read does not consult it: it opens
 * the package afresh and looks up prefix_ plus the given path, so it sees the file as it is at
 * that moment.
 */
#include "platform/engine/package_folder.h"

#include <zip.h>

#include <string_view>
#include <utility>

#include "platform/base/errors.h"
#include "platform/base/zip_handles.h"

namespace engine {

namespace {

using base::zip::Archive;
using base::zip::EntryFile;
using base::zip::ErrorText;

Archive OpenFile(const std::string& package) {
    int code = 0;
    Archive za(zip_open(package.c_str(), ZIP_RDONLY, &code));
    if (!za) throw base::IOException(package + ": not a readable package (" + ErrorText(code) + ")");
    return za;
}

// A name a cleaned request path can be: no empty, "." or ".." segment.
bool Askable(std::string_view name) {
    // Walks the name segment by segment. "/a", "a//b" and "a/" each hold an empty segment and are
    // refused, as is an empty name.
    for (size_t at = 0;;) {
        const size_t slash = name.find('/', at);
        const std::string_view seg = name.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

PackageFolder::Index IndexOf(zip_t* za, const std::string& prefix) {
    PackageFolder::Index index;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        std::string_view name(raw);
        // Leaves out the prefix's own entry and folder entries, which end in '/'. The prefix is
        // matched as plain text and needs its closing '/': without it the rest would start with
        // '/', and Askable would refuse it.
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix || name.back() == '/') continue;
        name.remove_prefix(prefix.size());
        if (!Askable(name)) continue;
        // "ui/icons/a.png" goes under "ui/icons" as "a.png", and "a.png" goes under "". A folder's
        // list therefore holds its direct files, not those of its subfolders.
        const size_t slash = name.rfind('/');
        std::string folder = slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
        index[std::move(folder)].emplace_back(slash == std::string_view::npos ? name : name.substr(slash + 1));
    }
    return index;
}

}  // namespace

std::shared_ptr<const PackageFolder> PackageFolder::Open(const std::string& package, std::string prefix) {
    Archive za = OpenFile(package);
    auto f = std::make_shared<PackageFolder>();
    f->package_ = package;
    f->index_ = IndexOf(za.get(), prefix);
    f->prefix_ = std::move(prefix);
    return f;
}

PackageFolder::Index PackageFolder::IndexBytes(std::span<const uint8_t> bytes, const std::string& prefix) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads the caller's bytes in place, so they
    // must stay valid until this call returns.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        throw base::IOException("cannot read the package bytes");
    }
    Archive za(zip_open_from_source(src, ZIP_RDONLY, &error));
    if (!za) {
        zip_source_free(src);  // still ours when the open failed
        // Copied before zip_error_fini, which may free the text the error holds.
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw base::IOException("not a readable package (" + text + ")");
    }
    zip_error_fini(&error);
    return IndexOf(za.get(), prefix);
}

const std::vector<std::string>* PackageFolder::FilesIn(const std::string& folder) const {
    auto it = index_.find(folder);
    return it == index_.end() ? nullptr : &it->second;
}

std::vector<uint8_t> PackageFolder::Read(const std::string& relative) const {
    Archive za = OpenFile(package_);
    const std::string name = prefix_ + relative;
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip flags which fields it filled in; both are needed, the size for the buffer and the
    // index to open this same entry below.
    if (zip_stat(za.get(), name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_INDEX))
        throw base::IOException(package_ + ": no entry " + name);
    // Tested before the buffer is allocated, so an oversized entry costs no memory. Exactly
    // MaxEntryBytes is still accepted.
    if (st.size > MaxEntryBytes) throw base::IOException(package_ + ": " + name + " is too large");
    EntryFile file(zip_fopen_index(za.get(), st.index, 0));
    if (!file) throw base::IOException(package_ + ": cannot open " + name + " (" + zip_strerror(za.get()) + ")");
    std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
    zip_uint64_t got = 0;
    // zip_fread may return less than asked for, so reading goes on until the size is reached or
    // the data ends.
    while (got < st.size) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, st.size - got);
        if (n < 0) throw base::IOException(package_ + ": cannot read " + name + " (" + zip_file_strerror(file.get()) + ")");
        if (n == 0) break;
        got += static_cast<zip_uint64_t>(n);
    }
    // A short entry is damage the directory did not show; the checksum is
    // checked once the whole entry has gone through.
    if (got != st.size) throw base::IOException(package_ + ": " + name + " ends early");
    // The loop stops at the last byte without meeting the end of the data, which is where libzip
    // compares the checksum. This extra read gets there, and a mismatch shows as a negative
    // result.
    char probe;
    if (zip_fread(file.get(), &probe, 1) < 0)
        throw base::IOException(package_ + ": cannot read " + name + " (" + zip_file_strerror(file.get()) + ")");
    return bytes;
}

}  // namespace engine
