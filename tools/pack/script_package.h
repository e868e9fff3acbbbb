#pragma once
// The script package: the project's Lua scripts as a password zip.
#include <string>
#include <vector>

namespace pack {

// The regular files under `luaDir` as relative names ('/' separated, sorted),
// each named by its place in the tree (a linked file by the link's name). A
// name the host would refuse to unpack (backslash, NUL) fails with InputError.
// A missing folder gives none.
std::vector<std::string> ScriptFiles(const std::string& luaDir);

// Writes the files of ScriptFiles(luaDir) into the zip `zipPath`, deflated
// and, when `password` is not empty, encrypted with the zip format's
// traditional password protection. A missing or empty `luaDir` gives a valid
// archive without entries. The archive is written to a new, uniquely named
// file beside `zipPath` and renamed over it. The password appears in no message.
void WriteScriptPackage(const std::string& luaDir, const std::string& zipPath, const std::string& password);

}  // namespace pack
