#include "platform/engine/audio/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/engine/audio/audio_clip.h"

namespace engine::wav {

namespace {

void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& o, const char (&tag)[5]) { o.insert(o.end(), tag, tag + 4); }

int16_t ToPcm16(float s) {
    if (!(s == s)) return 0;  // NaN
    const float c = std::clamp(s, -1.0f, 1.0f);
    // The default rounding mode rounds half to even; the clamp keeps the
    // product inside int16.
    return static_cast<int16_t>(std::nearbyint(static_cast<double>(c) * 32767.0));
}

// Read-only memory file for libsndfile's virtual I/O: every read is bounded
// by the buffer, so a header claiming more data than there is cannot make
// the decoder read past it.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : size;
    if (offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset) return -1;
    const sf_count_t to = base + offset;
    if (to < 0) return -1;
    f->pos = std::min(to, size);
    return f->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    if (count <= 0 || f->pos >= size) return 0;
    const sf_count_t n = std::min(count, size - f->pos);
    std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

}  // namespace

std::vector<uint8_t> Encode(std::span<const float> samples, int channels, int frequency) {
    if (channels <= 0 || channels > 0xFFFF / 2) throw base::ArgumentException("Bad channel count for a WAV file");
    if (frequency <= 0) throw base::ArgumentException("Bad sample rate for a WAV file");
    const uint64_t dataSize = static_cast<uint64_t>(samples.size()) * 2;
    const uint64_t byteRate = static_cast<uint64_t>(frequency) * static_cast<uint64_t>(channels) * 2;
    constexpr uint64_t kMax = std::numeric_limits<int32_t>::max();
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw base::ArgumentException("Sample count is not a whole number of frames");
    if (dataSize > kMax - 36 || byteRate > kMax) throw base::ArgumentException("Audio too large for a WAV file");

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(44 + dataSize));
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(36 + dataSize));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(frequency));
    Put32(out, static_cast<uint32_t>(byteRate));
    Put16(out, static_cast<uint32_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(dataSize));
    for (float s : samples) Put16(out, static_cast<uint16_t>(ToPcm16(s)));
    return out;
}

std::vector<uint8_t> Encode(const AudioClip& clip) {
    if (!clip.IsAlive()) throw base::NullReferenceException("The AudioClip has been destroyed.");
    return Encode(clip.data(), clip.channels(), clip.frequency());
}

namespace {
// The decoding library loops for ever on a RIFF chunk whose size runs past
// the end of the file, before the samples or after them, and on such an
// entry inside a "LIST" chunk, so such a file is refused before it sees it.
// Only "data" may claim more than there is: its samples are read up to the
// end, and nothing follows them.
void CheckRiffChunks(std::span<const uint8_t> b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return;
    auto sizeAt = [b](size_t at) {
        return uint64_t{b[at + 4]} | uint64_t{b[at + 5]} << 8 | uint64_t{b[at + 6]} << 16 | uint64_t{b[at + 7]} << 24;
    };
    auto pastEnd = [b](size_t at, uint64_t size) { return size > b.size() - at - 8; };
    auto refuse = [] { throw base::IOException("Not a readable audio file: a chunk runs past its end"); };
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint64_t size = sizeAt(at);
        if (pastEnd(at, size)) {
            if (std::memcmp(b.data() + at, "data", 4) == 0) return;
            refuse();
        }
        if (std::memcmp(b.data() + at, "LIST", 4) == 0) {
            // Its entries follow the four bytes of the list's type.
            const size_t end = at + 8 + static_cast<size_t>(size);
            for (size_t in = at + 12; in + 8 <= end;) {
                const uint64_t entry = sizeAt(in);
                if (pastEnd(in, entry)) refuse();
                in += 8 + static_cast<size_t>(entry) + (entry & 1);
            }
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
}
}  // namespace

DecodedAudio Decode(std::span<const uint8_t> bytes) {
    CheckRiffChunks(bytes);
    MemoryFile mem{bytes};
    SF_VIRTUAL_IO io{&MemLength, &MemSeek, &MemRead, &MemWrite, &MemTell};
    SF_INFO info{};
    SndfilePtr f(sf_open_virtual(&io, SFM_READ, &info, &mem));
    if (!f) throw base::IOException(std::string("Not a readable audio file: ") + sf_strerror(nullptr));
    if (info.channels <= 0 || info.samplerate <= 0)
        throw base::IOException("Audio file without channels or sample rate");

    DecodedAudio d;
    d.channels = info.channels;
    d.frequency = info.samplerate;
    // The header's frame count is not trusted for the allocation: read in
    // blocks until the decoder stops.
    constexpr sf_count_t kBlock = 4096;
    constexpr size_t kMaxValues = std::numeric_limits<int32_t>::max();
    std::vector<float> block(static_cast<size_t>(kBlock) * static_cast<size_t>(info.channels));
    for (;;) {
        const sf_count_t n = sf_readf_float(f.get(), block.data(), kBlock);
        if (n <= 0) break;
        const size_t values = static_cast<size_t>(n) * static_cast<size_t>(info.channels);
        if (d.samples.size() + values > kMaxValues) throw base::IOException("Audio file too large");
        d.samples.insert(d.samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(values));
    }
    d.frames = static_cast<int>(d.samples.size() / static_cast<size_t>(info.channels));
    if (d.frames == 0) throw base::IOException("Audio file without sample frames");
    return d;
}

AudioClip* ReadClip(const std::string& path) {
    const std::vector<uint8_t> bytes = base::file::ReadAllBytes(path);
    DecodedAudio d = Decode(bytes);
    AudioClip* clip = AudioClip::Create(base::path::GetFileNameWithoutExtension(path), d.frames, d.channels,
                                        d.frequency, false);
    clip->SetData(d.samples, 0);
    return clip;
}

}  // namespace engine::wav
