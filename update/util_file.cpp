/*
 * Stateless wrappers over the platform's file calls; Copy runs CreateDirectory on the target
 * first, so the copy has a folder to land in.
 */
#include "update/util_file.h"

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/engine/texture2d.h"

void UtilFile::Copy(const std::string& source, const std::string& target) {
    CreateDirectory(target);
    base::file::Copy(source, target, true);
}

// Takes the path of a file, not of a folder: for "a/b" only "a" is created, as the last part
// counts as the file name.
void UtilFile::CreateDirectory(const std::string& filePath) {
    const std::string folder = base::path::GetDirectoryName(filePath);
    if (!folder.empty() && !base::file::DirectoryExists(folder)) base::file::CreateDirectories(folder);
}

std::vector<uint8_t> UtilFile::ReadAllBytes(const std::string& path) { return base::file::ReadAllBytes(path); }

bool UtilFile::Texture2DLoadImage(engine::Texture2D& texture, const std::string& path) {
    return texture.LoadImage(base::file::ReadAllBytes(path));
}

void UtilFile::Delete(const std::string& path) { base::file::Delete(path); }

bool UtilFile::Exists(const std::string& path) { return base::file::Exists(path); }
