/*
 * Builds, reads, writes and empties clips of interleaved samples. Create makes a silent clip kept
 * in a file-local list, while FromAsset decodes a payload and hands the clip to its caller.
 * GetData and SetData share one bounds check, which answers a bad range with a logged error and
 * false but throws on a destroyed clip. Destruction only empties a clip: the object of a created
 * one stays listed until a later Create or ResetForTests drops it.
 */
#include "platform/engine/audio/audio_clip.h"

#include <algorithm>
#include <limits>

#include "platform/base/errors.h"
#include "platform/engine/audio/wav_file.h"
#include "platform/engine/log.h"

namespace engine {

namespace {

// Clips made by Create; destroyed ones are dropped on the next Create, never
// from inside the destroy call.
std::vector<std::unique_ptr<AudioClip>>& Clips() {
    // The list holds owning pointers, so its growth never moves a clip and the raw pointers Create
    // hands out stay valid.
    static std::vector<std::unique_ptr<AudioClip>> v;
    return v;
}

void Purge() {
    auto& c = Clips();
    c.erase(std::remove_if(c.begin(), c.end(), [](const auto& p) { return !p->IsAlive(); }), c.end());
}

constexpr int64_t kMaxValues = std::numeric_limits<int32_t>::max();

}  // namespace

AudioClip::AudioClip(std::string path, std::vector<uint8_t> bytes, int frames, int channels, int frequency,
                     std::vector<float> samples)
    : Asset(std::move(path), AssetType::Audio, std::move(bytes)),
      frames_(frames),
      channels_(channels),
      frequency_(frequency),
      data_(std::move(samples)) {}

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency, bool stream) {
    if (lengthSamples <= 0) throw base::ArgumentException("Length of created clip must be larger than 0");
    if (channels <= 0) throw base::ArgumentException("Number of channels in created clip must be greater than 0");
    if (frequency <= 0) throw base::ArgumentException("Frequency in created clip must be greater than 0");
    // Multiplied in 64 bits because two ints can overflow: 2000000000 frames of 2 channels give
    // 4000000000, which is refused instead of wrapping.
    if (static_cast<int64_t>(lengthSamples) * channels > kMaxValues)
        throw base::ArgumentException("Created clip is too large");
    Purge();
    std::vector<float> zeros(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
    auto clip = std::unique_ptr<AudioClip>(new AudioClip({}, {}, lengthSamples, channels, frequency, std::move(zeros)));
    clip->set_name(std::move(name));
    clip->stream_ = stream;
    Clips().push_back(std::move(clip));
    return Clips().back().get();
}

void AudioClip::ResetForTests() {
    // Moved out first, so code that reaches Clips() while the clips are being destroyed finds an
    // empty list, not one half torn down.
    auto all = std::move(Clips());
    Clips().clear();
    all.clear();  // their Refs test null from here on
}

std::unique_ptr<AudioClip> AudioClip::FromAsset(std::string path, std::vector<uint8_t> bytes) {
    DecodedAudio d;
    try {
        d = wav::Decode(bytes);
    } catch (const std::exception& e) {
        Debug::LogError("Failed to decode audio clip " + path + ": " + e.what());
        return nullptr;
    }
    // path and bytes are given away only after decoding succeeded; the error message above still
    // needs path.
    return std::make_unique<AudioClip>(std::move(path), std::move(bytes), d.frames, d.channels, d.frequency,
                                       std::move(d.samples));
}

void AudioClip::OnObjectDestroyed() {
    MarkDestroyed();
    frames_ = 0;
    data_.clear();
    // The emptied object may stay listed for a while, so its sample memory is offered back now.
    data_.shrink_to_fit();
}

void AudioClip::CheckAlive() const {
    if (!IsAlive()) throw base::NullReferenceException("The AudioClip has been destroyed.");
}

// The offset counts frames, the count single values. In a stereo clip of 100 frames (200 values),
// offset 90 starts at value 180, so 20 values fit and 21 fail. Offset 100 passes only with a count
// of 0.
bool AudioClip::InRange(size_t count, int offsetSamples, const char* what) const {
    CheckAlive();
    const int64_t start = static_cast<int64_t>(offsetSamples) * channels_;
    // The offset tests must come first: they keep start between 0 and the data size, so the
    // unsigned subtraction cannot wrap to a huge number.
    if (offsetSamples < 0 || offsetSamples > frames_ || static_cast<uint64_t>(count) > data_.size() - start) {
        Debug::LogError(std::string(what) + " of " + std::to_string(count) + " values at frame " +
                        std::to_string(offsetSamples) + " is outside the clip " + name() + " (" +
                        std::to_string(frames_) + " frames of " + std::to_string(channels_) + " channels)");
        return false;
    }
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (!InRange(out.size(), offsetSamples, "AudioClip.GetData")) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
    return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
    if (!InRange(in.size(), offsetSamples, "AudioClip.SetData")) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    std::copy(in.begin(), in.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

}  // namespace engine
