#pragma once
// Image loading into a texture from outside bytes, shared by the PNG and JPG
// targets. A refused image leaves the texture as it was; one that loads is
// encoded as PNG and loaded again to the same size and pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "platform/engine/texture2d.h"

namespace qorv_fuzz {

inline void CheckImageRoundTrip(const uint8_t* data, size_t size) {
    using engine::Texture2D;
    Texture2D* texture = Texture2D::Create(2, 3);
    if (!texture->LoadImage(std::span<const uint8_t>(data, size))) {
        Check(texture->width() == 2 && texture->height() == 3 && texture->pixels().size() == 24,
              "a refused image changed the texture");
        engine::DestroyImmediate(texture);
        return;
    }
    Check(texture->pixels().size() == static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4,
          "the pixels do not fill the texture");
    Texture2D* copy = Texture2D::Create(1, 1);
    Check(copy->LoadImage(texture->EncodeToPNG()), "an encoded texture does not load");
    Check(copy->width() == texture->width() && copy->height() == texture->height() && copy->pixels() == texture->pixels(),
          "an encoded texture loads differently");
    engine::DestroyImmediate(copy);
    engine::DestroyImmediate(texture);
}

}  // namespace qorv_fuzz
