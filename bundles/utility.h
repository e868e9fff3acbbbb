#pragma once
// File helpers over a FileSystem: opening, text, and object files guarded by
// ".sign" files (the raw 16-byte MD5 of the file they sign).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bundles/file_locator.h"
#include "bundles/file_system.h"
#include "platform/base/json.h"
#include "platform/base/text_reader.h"

namespace BundleSolutionSDK {

class Utility {
public:
    static std::unique_ptr<base::Stream> Create(FileSystem& fs, const FileLocator& fl);
    static std::unique_ptr<base::Stream> OpenWrite(FileSystem& fs, const FileLocator& fl);
    static std::unique_ptr<base::Stream> OpenRead(FileSystem& fs, const FileLocator& fl);
    // The whole file, decoded (BOM aware); the stream is closed before returning.
    static std::unique_ptr<base::TextReader> OpenText(FileSystem& fs, const FileLocator& fl);
    static bool Exists(FileSystem& fs, const FileLocator& fl);
    static void WriteAllText(FileSystem& fs, const FileLocator& fl, const std::string& text);

    static std::array<uint8_t, 16> SignFile(FileSystem& fs, const FileLocator& fl);
    static void SignFile(FileSystem& fs, const FileLocator& fl, const FileLocator& fl2);
    // Never throw: any error gives false.
    static bool VerifyFile(FileSystem& fs, const FileLocator& fl, std::span<const uint8_t> hash);
    static bool VerifyFile(FileSystem& fs, const FileLocator& fl, const FileLocator& fl2);

    // Object files hold a self-describing binary form (CBOR) of a JSON value,
    // nested at most base::kMaxJsonDepth levels. A deeper value throws
    // base::ArgumentException before anything is written.
    static void SaveObjectToFile(FileSystem& fs, const FileLocator& fl, const base::Json& obj);
    // Nothing unless the ".sign" file verifies; a damaged but correctly
    // signed body, or one nested deeper than base::kMaxJsonDepth levels,
    // throws base::FormatException.
    static std::optional<base::Json> LoadObjectFromFile(FileSystem& fs, const FileLocator& fl);
    static void DeleteObject(FileSystem& fs, const FileLocator& fl);

private:
    static FileLocator SignLocator(const FileLocator& fl) { return FileLocator(fl.location, fl.filename + ".sign"); }
};

}  // namespace BundleSolutionSDK
