#pragma once
// Static file helpers beside the update flow; nothing calls them.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

class UtilFile {
public:
    // Creates the target's folder when missing, then copies, overwriting.
    static void Copy(const std::string& source, const std::string& target);
    // Creates the folder part of `filePath` when it has one and it is missing.
    static void CreateDirectory(const std::string& filePath);
    static std::vector<uint8_t> ReadAllBytes(const std::string& path);
    // The file's bytes decoded into the texture; false when they do not decode.
    static bool Texture2DLoadImage(engine::Texture2D& texture, const std::string& path);
    static void Delete(const std::string& path);
    static bool Exists(const std::string& path);
    static void Test(const void* image, const void* sprite) {
        (void)image;
        (void)sprite;
    }
};
