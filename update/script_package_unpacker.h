#pragma once
// Unpacks the script package: a zip archive, usually password protected
// (traditional PKWARE or AES, whatever libzip supports), into a folder.
#include <cstdint>
#include <span>
#include <string>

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
    // Throws base::FileNotFoundException for a missing archive and
    // base::IOException for everything else (not a zip, damaged archive,
    // bad entry name, wrong or missing password, write failure); files
    // written before a failure stay.
    static ScriptPackageUnpackResult Unpack(const std::string& zipPath, std::string target,
                                            const std::string& password, std::span<uint8_t> buffer);
};
