/*
 * Unpacks a zip archive into a folder, or opens a single entry of one as a stream. Unpack works in
 * two passes: the first reads and checks the whole entry list, the second creates folders and
 * copies data through the caller's buffer. OpenEntry hands the open archive over to the stream it
 * returns, so the data can be read after the call. Failures reported by the zip library become
 * base::IOException through Fail, with a text chosen by the Describe functions; a missing archive
 * or entry is a base::FileNotFoundException instead.
 */
#include "update/script_package_unpacker.h"

#include <zip.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/stream.h"
#include "platform/base/zip_handles.h"

namespace {

using base::zip::Archive;
using base::zip::EntryFile;

// What a libzip error means for the person reading the log.
std::string Describe(const zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_WRONGPASSWD: return "wrong password";
        case ZIP_ER_NOPASSWD: return "the archive is encrypted and no password is set";
        case ZIP_ER_ENCRNOTSUPP: return "unsupported encryption method";
        case ZIP_ER_COMPNOTSUPP: return "unsupported compression method";
        case ZIP_ER_CRC: return "damaged archive (CRC error)";
        case ZIP_ER_NOZIP: return "not a zip archive";
        case ZIP_ER_INCONS: return "damaged archive (inconsistent)";
        // The library builds the text inside the error object, hence the cast away from const; the
        // returned std::string is a copy of it.
        default: return zip_error_strerror(const_cast<zip_error_t*>(error));
    }
}

// The traditional zip password check is one byte: about one wrong password
// in 256 passes it and the entry then decrypts to garbage.
std::string DescribeRead(const zip_error_t* error, bool encrypted) {
    const int code = zip_error_code_zip(error);
    // With an encrypted entry these three codes cannot tell a wrong password from real damage, so
    // the text names both. A CRC error then reads "wrong password or damaged archive (damaged
    // archive (CRC error))"; for a plain entry it is just the inner part.
    if (encrypted && (code == ZIP_ER_CRC || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_ZLIB))
        return "wrong password or damaged archive (" + Describe(error) + ")";
    return Describe(error);
}

// For calls that return a bare code, such as zip_open and zip_fclose. A temporary error object is
// built around the code, and the text is copied out before zip_error_fini frees what the object
// holds.
std::string DescribeCode(int code, bool encrypted = false) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string why = DescribeRead(&error, encrypted);
    zip_error_fini(&error);
    return why;
}

// Being noreturn, it may end a function that has to return a value, as in Open below.
[[noreturn]] void Fail(const std::string& zipPath, const std::string& why) {
    throw base::IOException("Cannot unpack '" + zipPath + "': " + why + ".");
}

Archive Open(const std::string& zipPath) {
    int code = 0;
    // ZIP_CHECKCONS makes the library run extra consistency checks on the archive and refuse it on
    // opening if they fail.
    zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (za) return Archive(za);
    if (code == ZIP_ER_NOENT)
        throw base::FileNotFoundException("Could not find file '" + zipPath + "'.");
    Fail(zipPath, DescribeCode(code));
}

// The zip library reports an entry flagged with strong encryption
// (general-purpose bit 6) as of unknown method. Opening one fails and leaks
// inside the library, so such an entry is refused before it is opened.
bool UnsupportedEncryption(const zip_stat_t& st) {
    // The method field means something only when its valid bit is set, so the bit is tested first.
    return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_UNKNOWN;
}

std::string UnsupportedEncryptionText(const std::string& name) {
    return "entry '" + name + "' uses strong encryption or an unknown encryption method, which is not supported";
}

// One entry's data as a forward-only stream; holds the archive open.
class EntryStream : public base::Stream {
public:
    EntryStream(Archive archive, EntryFile entry, std::string zipPath, std::string name, zip_uint64_t size)
        : archive_(std::move(archive)), entry_(std::move(entry)), zipPath_(std::move(zipPath)),
          name_(std::move(name)), size_(size) {}

    int64_t Read(uint8_t* buffer, int64_t count) override {
        if (!entry_) throw base::ObjectDisposedException();
        // Asking for nothing must not look like the end of the data, which would set off the size
        // check below.
        if (count <= 0) return 0;
        const zip_int64_t n = zip_fread(entry_.get(), buffer, static_cast<zip_uint64_t>(count));
        if (n < 0) Fail(zipPath_, "cannot read entry '" + name_ + "': " + Describe(zip_file_get_error(entry_.get())));
        read_ += static_cast<zip_uint64_t>(n);
        // Zero bytes mean the end of the entry. With a listed size of 10 and only 8 bytes read,
        // this throws where the caller would otherwise see a normal end. A reader that stops
        // earlier never gets this check.
        if (n == 0 && read_ != size_) Fail(zipPath_, "damaged entry '" + name_ + "' (size differs)");
        return n;
    }
    bool CanRead() const override { return static_cast<bool>(entry_); }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return false; }
    void Close() override {
        // Same order as in destruction: the entry is closed while its archive is still open.
        entry_.reset();
        archive_.reset();
    }

private:
    Archive archive_;  // declared first: the entry goes before its archive
    EntryFile entry_;
    std::string zipPath_;
    std::string name_;
    zip_uint64_t size_;
    zip_uint64_t read_ = 0;
};

struct Entry {
    zip_uint64_t index = 0;
    std::string name;
    std::string path;  // under the target
    bool directory = false;
    bool encrypted = false;
    zip_uint64_t size = 0;
    zip_uint64_t compressedSize = 0;
};

}  // namespace

ScriptPackageUnpackResult ScriptPackageUnpacker::Unpack(const std::string& zipPath, std::string target,
                                                        const std::string& password,
                                                        std::span<uint8_t> buffer) {
    if (buffer.empty()) throw base::ArgumentException("The copy buffer is empty. (Parameter 'buffer')");
    while (!target.empty() && target.back() == '\\') target.pop_back();
    // Trailing backslashes are already gone, so a target made only of backslashes is refused here
    // too.
    if (target.empty()) throw base::ArgumentException("Empty path name is not legal. (Parameter 'target')");

    Archive za = Open(zipPath);
    // Set once for the archive, before any entry is opened; an empty password sets none, and
    // encrypted entries then fail to open.
    if (!password.empty() && zip_set_default_password(za.get(), password.c_str()) != 0)
        Fail(zipPath, "cannot set the password");

    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0) Fail(zipPath, "cannot read the entry list");

    // Every name is checked before the first byte is written: an archive
    // with one bad name leaves the disk as it was.
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without a valid name is refused as well, since the name is read from st just
        // below.
        if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            Fail(zipPath, "cannot read entry " + std::to_string(i) + ": " + Describe(zip_get_error(za.get())));
        Entry e;
        e.index = i;
        e.name = st.name;
        // Zip archives mark a folder by a trailing slash: "a/" is a folder, "a" a file.
        e.directory = !e.name.empty() && e.name.back() == '/';
        try {
            e.path = base::SafeJoin(target, e.name);
        } catch (const base::ArgumentException& bad) {
            // Turned into the IOException of the other archive errors, because the bad name comes
            // from the archive and not from the caller's arguments.
            Fail(zipPath, "bad entry name (" + std::string(bad.what()) + ")");
        }
        // A size the library does not report counts as 0, and the copy pass compares against that
        // value.
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (UnsupportedEncryption(st)) Fail(zipPath, UnsupportedEncryptionText(e.name));
        entries.push_back(std::move(e));
    }

    ScriptPackageUnpackResult result;
    base::file::CreateDirectories(target);
    // Remembers only the last folder made, which spares repeated calls for neighbouring entries.
    // Files in folders a, a, b, a cause three calls: a, b and a again.
    std::string lastDir = target;
    auto ensureDir = [&](const std::string& dir) {
        if (dir == lastDir) return;
        base::file::CreateDirectories(dir);
        lastDir = dir;
    };

    for (const Entry& e : entries) {
        if (e.directory) {
            ensureDir(e.path);
            ++result.directories;
            continue;
        }
        // Archives need not list their folders, so the parent is made for each file too;
        // result.directories counts only listed ones.
        ensureDir(base::path::GetDirectoryName(e.path));

        // Create replaces a file already there. From here on a failure leaves the files written so
        // far on disk.
        base::FileStream out(e.path, base::FileMode::Create, base::FileAccess::Write);
        // An empty entry has no data to decrypt; it is written as an empty
        // file and the unpack goes on with the next entry.
        if (e.compressedSize == 0) {
            // Listed size 0 gives an empty file, listed size 5 without data is an error. An empty
            // file whose entry does hold compressed bytes takes the normal path below and ends
            // with written equal to 0.
            if (e.size != 0) Fail(zipPath, "damaged entry '" + e.name + "' (no data for its size)");
            out.Close();
            ++result.files;
            continue;
        }

        EntryFile in(zip_fopen_index(za.get(), e.index, 0));
        if (!in) Fail(zipPath, "cannot open entry '" + e.name + "': " + Describe(zip_get_error(za.get())));
        zip_uint64_t written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                Fail(zipPath, "cannot read entry '" + e.name + "': " + DescribeRead(zip_file_get_error(in.get()), e.encrypted));
            if (n == 0) break;
            out.Write(buffer.data(), n);
            written += static_cast<zip_uint64_t>(n);
        }
        // Closed by hand because the handle's own clean-up could not report the code; release()
        // gives up ownership first, so the entry is not closed twice.
        const int closeCode = zip_fclose(in.release());
        if (closeCode != 0) Fail(zipPath, "cannot read entry '" + e.name + "': " + DescribeCode(closeCode, e.encrypted));
        // Checked after the loop, so a file of the wrong length is already on disk when this
        // throws.
        if (written != e.size) Fail(zipPath, "damaged entry '" + e.name + "' (size differs)");
        // Closed before it is counted, so a file whose closing throws is not counted.
        out.Close();
        ++result.files;
        result.bytes += written;
    }
    return result;
}

std::unique_ptr<base::Stream> ScriptPackageUnpacker::OpenEntry(const std::string& zipPath,
                                                               const std::string& entryName) {
    Archive za = Open(zipPath);
    // Letter case is ignored: "Main.txt" also finds "main.txt".
    const zip_int64_t index = zip_name_locate(za.get(), entryName.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw base::FileNotFoundException("Could not find '" + entryName + "' in '" + zipPath + "'.");
    const auto at = static_cast<zip_uint64_t>(index);
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is required here, unlike in Unpack, because EntryStream checks the end of the data
    // against it.
    if (zip_stat_index(za.get(), at, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        Fail(zipPath, "cannot read entry '" + entryName + "': " + Describe(zip_get_error(za.get())));
    if (UnsupportedEncryption(st)) Fail(zipPath, UnsupportedEncryptionText(entryName));
    // No password is set on this path, so an encrypted entry fails to open.
    EntryFile in(zip_fopen_index(za.get(), at, 0));
    if (!in) Fail(zipPath, "cannot open entry '" + entryName + "': " + Describe(zip_get_error(za.get())));
    // The archive moves into the stream along with the entry; if it stayed local it would be
    // closed on return, under an entry still in use.
    return std::make_unique<EntryStream>(std::move(za), std::move(in), zipPath, entryName, st.size);
}
