#pragma once
// The script package: the project's Lua scripts as a password zip.
#include <string>

namespace pack {

// Writes every regular file under `luaDir` (relative names, '/' separated,
// sorted) into the zip `zipPath`, deflated and, when `password` is not
// empty, encrypted with the zip format's traditional password protection.
// A missing or empty `luaDir` gives a valid archive without entries. The
// archive is written to a temporary file and renamed over `zipPath`. A name
// the host would refuse to unpack (backslash, NUL) fails with InputError.
// The password appears in no message.
void WriteScriptPackage(const std::string& luaDir, const std::string& zipPath, const std::string& password);

}  // namespace pack
