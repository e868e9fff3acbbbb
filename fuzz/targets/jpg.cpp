// JPG loading into a texture from outside bytes. A texture that loads is
// encoded as PNG and loaded again to the same size and pixels.
#include "fuzz/fuzz_support.h"
#include "platform/engine/texture2d.h"

using engine::Texture2D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Texture2D* texture = Texture2D::Create(2, 3);
    if (!texture->LoadImage(std::span<const uint8_t>(data, size))) {
        qorv_fuzz::Check(texture->width() == 2 && texture->height() == 3 && texture->pixels().size() == 24,
                         "a refused image changed the texture");
        engine::DestroyImmediate(texture);
        return 0;
    }
    qorv_fuzz::Check(texture->pixels().size() ==
                         static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4,
                     "the pixels do not fill the texture");
    Texture2D* copy = Texture2D::Create(1, 1);
    qorv_fuzz::Check(copy->LoadImage(texture->EncodeToPNG()), "an encoded texture does not load");
    qorv_fuzz::Check(copy->width() == texture->width() && copy->height() == texture->height() &&
                         copy->pixels() == texture->pixels(),
                     "an encoded texture loads differently");
    engine::DestroyImmediate(copy);
    engine::DestroyImmediate(texture);
    return 0;
}
