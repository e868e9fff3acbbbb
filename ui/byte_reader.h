#pragma once
// Reads lines, key = value dictionaries and comma-separated records out of a
// byte buffer (UTF-8; invalid sequences become U+FFFD). The reader copies
// the bytes it is given. ReadCSV hands back the shared list mTemp, which the
// next ReadCSV of any reader clears: copy what must outlive it.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/bundle_file.h"
#include "ui/better_list.h"

class ByteReader {
public:
    explicit ByteReader(std::vector<uint8_t> bytes) : mBuffer(std::move(bytes)) {}
    // A null asset gives a reader without a buffer (it reads nothing).
    explicit ByteReader(const engine::TextAsset* asset);

    // The whole file; base::FileNotFoundException (or the file error) when it
    // cannot be read.
    static ByteReader Open(const std::string& path);

    bool canRead() const { return mBuffer && static_cast<size_t>(mOffset) < mBuffer->size(); }
    int offset() const { return mOffset; }

    std::optional<std::string> ReadLine() { return ReadLine(true); }
    // With the flag, control bytes (below 32) before the line are skipped.
    // None at the end of the buffer.
    std::optional<std::string> ReadLine(bool skipEmptyLines);
    static std::string ReadLine(std::span<const uint8_t> buffer, int start, int count);

    // Lines "key = value" ("//" lines and lines without both parts skipped;
    // a "\n" pair in a value is a line break; a later key wins).
    std::map<std::string, std::string> ReadDictionary();
    // One record, or null at the end. A quoted field left open at the end
    // of the buffer ends there.
    BetterList<std::string>* ReadCSV();

    static BetterList<std::string>& mTemp();

private:
    std::optional<std::vector<uint8_t>> mBuffer;
    int mOffset = 0;
};
