// Audio decoding from memory (WAV and the other formats the decoder reads),
// then a WAV round trip of what it decoded: the shape must survive and each
// sample come back within 16-bit precision.
#include <algorithm>
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/engine/audio/wav_file.h"

using namespace engine;

namespace {

// Larger decoded files are only checked for their shape: MPEG frames turn a
// few bytes into hundreds of samples, and the round trip of them all would be
// the whole cost of the run.
constexpr size_t kMaxRoundTrip = 1 << 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedAudio d;
    try {
        d = wav::Decode(std::span(data, size));
    } catch (const base::IOException&) {
        return 0;  // no readable audio file
    }
    qorv_fuzz::Check(d.frames > 0 && d.channels > 0 && d.frequency > 0, "decoded audio without frames, channels or rate");
    qorv_fuzz::Check(d.samples.size() == static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels),
                     "the decoded samples are not frames times channels");
    if (d.samples.size() > kMaxRoundTrip || d.channels > 0xFFFF / 2) return 0;

    std::vector<uint8_t> file;
    try {
        file = wav::Encode(d.samples, d.channels, d.frequency);
    } catch (const base::ArgumentException&) {
        return 0;  // a rate too high for the WAV header's byte rate
    }
    const DecodedAudio back = wav::Decode(file);
    qorv_fuzz::Check(back.frames == d.frames && back.channels == d.channels && back.frequency == d.frequency,
                     "a written WAV file reads back with another shape");
    for (size_t i = 0; i < d.samples.size(); ++i) {
        const float s = d.samples[i];
        const float expected = s == s ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        qorv_fuzz::Check(std::fabs(back.samples[i] - expected) <= 2.0f / 32768.0f,
                         "a written WAV sample reads back changed");
    }
    return 0;
}
