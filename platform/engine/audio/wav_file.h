#pragma once
// WAV writing (16-bit PCM, the fixed 44-byte header below) and decoding of
// audio files (WAV, OGG, FLAC, MP3 ... through libsndfile, from memory).
//
// Header, little-endian: "RIFF", 36 + data size, "WAVE", "fmt ", 16,
// format 1, channels, rate, rate * channels * 2, channels * 2, 16, "data",
// data size = 2 * frames * channels; then interleaved int16 samples.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

struct DecodedAudio {
    int frames = 0;
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved, frames * channels
};

namespace wav {

// Each sample is clamped to [-1, 1] (NaN -> 0), times 32767, rounded to the
// nearest integer, ties to even. base::ArgumentException when the data would
// not fit the header's 32-bit sizes.
std::vector<uint8_t> Encode(std::span<const float> samples, int channels, int frequency);
std::vector<uint8_t> Encode(const AudioClip& clip);

// Decodes a whole audio file held in memory. Reads never go past `bytes`,
// whatever sizes the file's header claims. base::IOException for data that
// is no readable audio file or holds no sample frame.
DecodedAudio Decode(std::span<const uint8_t> bytes);

// Reads `path` and decodes it into a new clip named after the file (without
// extension). Missing file: base::FileNotFoundException; others as Decode.
AudioClip* ReadClip(const std::string& path);

}  // namespace wav
}  // namespace engine
