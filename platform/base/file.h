#pragma once
// File and folder helpers. Missing files throw FileNotFoundException, missing
// folders DirectoryNotFoundException, other failures IOException.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base::file {

bool Exists(const std::string& path);           // a regular file (links followed)
bool DirectoryExists(const std::string& path);

std::vector<uint8_t> ReadAllBytes(const std::string& path);
std::string ReadAllText(const std::string& path);  // BOM-decoded to UTF-8

// Atomic: written to a temporary file in the same folder, synced, then renamed
// over the target. On failure the old file is kept.
void WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
void WriteAllText(const std::string& path, std::string_view text);
void AppendAllText(const std::string& path, std::string_view text);

bool Delete(const std::string& path);  // false if there was nothing to delete
void CreateDirectories(const std::string& path);
bool DeleteDirectory(const std::string& path, bool recursive);  // false if absent

// Full paths (dir + "/" + name) of the regular files / folders directly in
// `dir`, sorted by name. Names without a dot are included.
std::vector<std::string> ListFiles(const std::string& dir);
std::vector<std::string> ListDirectories(const std::string& dir);

int64_t Length(const std::string& path);
// Copies atomically; an existing target without `overwrite` is an IOException.
void Copy(const std::string& from, const std::string& to, bool overwrite);
// An existing target is an IOException.
void Move(const std::string& from, const std::string& to);

}  // namespace base::file
