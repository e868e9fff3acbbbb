#pragma once
// JPEG bytes to and from RGBA pixels (bottom row first, as textures keep
// them). libjpeg reports failures by long jump; those jumps stay inside
// texture_jpeg.cpp, where no C++ object lives across them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::jpeg {

bool LooksLikeJpeg(std::span<const uint8_t> bytes);

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};
// Nullopt for data that is not a readable JPEG or whose pixels would pass
// `maxBytes`.
std::optional<Decoded> Decode(std::span<const uint8_t> bytes, uint64_t maxBytes);

// Quality is clamped to 1..100; alpha is dropped. Empty on failure.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& rgba, int width, int height, int quality);

}  // namespace engine::jpeg
