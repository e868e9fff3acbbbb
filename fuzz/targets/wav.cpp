// Audio files decoded from outside bytes (bundle payloads, the saved
// recording, the host's microphone file). A file that decodes holds whole
// frames; written back as a WAV file it decodes to the same shape.
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/engine/audio/wav_file.h"

namespace wav = engine::wav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::DecodedAudio d;
    try {
        d = wav::Decode(std::span<const uint8_t>(data, size));
    } catch (const base::IOException&) {
        return 0;  // not a readable audio file, or no sample frame: the promised failure
    }
    qorv_fuzz::Check(d.frames > 0 && d.channels > 0 && d.frequency > 0, "a decoded file without frames, channels or rate");
    qorv_fuzz::Check(d.samples.size() == static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels),
                     "the samples are not whole frames");
    std::vector<uint8_t> again;
    try {
        again = wav::Encode(d.samples, d.channels, d.frequency);
    } catch (const base::ArgumentException&) {
        return 0;  // more channels or a higher rate than the 16-bit layout can carry
    }
    qorv_fuzz::Check(again.size() == 44 + d.samples.size() * 2, "the written file is not 44 + 2 x values bytes");
    const engine::DecodedAudio back = wav::Decode(again);
    qorv_fuzz::Check(back.frames == d.frames && back.channels == d.channels && back.frequency == d.frequency,
                     "a written file decodes to another shape");
    return 0;
}
