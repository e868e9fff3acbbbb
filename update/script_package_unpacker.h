#pragma once
// Unpacks the script package: a zip archive, usually password protected
// (traditional PKWARE or AES, whatever libzip supports), into a folder.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/base/stream.h"

struct ScriptPackageUnpackResult {
    size_t files = 0;
    size_t directories = 0;
    uint64_t bytes = 0;
};

class ScriptPackageUnpacker {
public:
    // Extracts every entry of `zipPath` under `target` (created when missing;
    // trailing backslashes are dropped first) in archive order, reading
    // through `buffer` (2,048 bytes in the start-up step). `password` is
    // applied when not empty and never appears in a message.
    //
    // Every entry name is checked with base::SafeJoin before anything is
    // written, so a bad name ("../x", "/x", "a\\b") fails the unpack without
    // touching the disk. An entry of compressed size 0 becomes an empty file.
    //
    // An entry with strong encryption (or another method the zip library
    // does not know) is refused by name with the names, before anything is
    // written or any entry is opened.
    //
    // Throws base::FileNotFoundException for a missing archive and
    // base::IOException for everything else (not a zip, damaged archive,
    // bad entry name, unsupported encryption, wrong or missing password,
    // write failure); files written before a failure stay.
    static ScriptPackageUnpackResult Unpack(const std::string& zipPath, std::string target,
                                            const std::string& password, std::span<uint8_t> buffer);

    // Opens the entry `entryName` (found ignoring case) of the archive
    // `zipPath` for reading its data whole, stored or compressed. The stream
    // owns the archive: closing or destroying it releases both. It reads
    // forward only; damaged data (CRC, size) throws base::IOException from
    // Read. Throws base::FileNotFoundException for a missing archive or
    // entry, base::IOException for an unreadable archive or an entry it
    // cannot open (encrypted, strong encryption refused before opening).
    static std::unique_ptr<base::Stream> OpenEntry(const std::string& zipPath, const std::string& entryName);
};
