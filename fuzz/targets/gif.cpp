// GIF decoding from outside bytes: every frame the decoder composes fills the
// screen, stays inside the size limits, has a positive delay and only opaque
// or transparent pixels; a failure is one of the two documented texts.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/gif_decoder.h"

using engine::GifDecoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GifDecoder decoder(std::span<const uint8_t>(data, size));
    int frames = 0;
    while (decoder.Next()) {
        ++frames;
        const int64_t w = decoder.width(), h = decoder.height();
        qorv_fuzz::Check(w > 0 && h > 0 && w <= GifDecoder::kMaxSide && h <= GifDecoder::kMaxSide,
                         "a frame of a screen outside the limits");
        qorv_fuzz::Check(w * h * frames <= GifDecoder::kMaxComposedPixels, "more composed pixels than the limit");
        qorv_fuzz::Check(decoder.pixels().size() == static_cast<size_t>(w * h * 4), "a frame does not fill the screen");
        qorv_fuzz::Check(decoder.delay() > 0, "a frame delay of 0 or less");
        for (size_t i = 3; i < decoder.pixels().size(); i += 4)
            qorv_fuzz::Check(decoder.pixels()[i] == 0 || decoder.pixels()[i] == 255, "a pixel neither opaque nor clear");
    }
    qorv_fuzz::Check(decoder.frameCount() == frames, "frames counted apart from those composed");
    if (decoder.failed()) {
        const std::string& e = decoder.error();
        qorv_fuzz::Check(e == GifDecoder::kDataSetError || e == GifDecoder::kDecodeError, "an undocumented failure");
    } else {
        qorv_fuzz::Check(frames > 0, "a decode without frames reported as success");
    }
    return 0;
}
