#pragma once
// Audio clips: interleaved float PCM (frame f, channel c at f * channels + c).
//
// Clips made with Create are owned by the engine until Destroy /
// DestroyImmediate; clips loaded from a bundle belong to it (see
// AssetBundle). Callers hold Ref<AudioClip>. A destroyed clip reads as empty
// (0 frames) and GetData / SetData on it throw base::NullReferenceException.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/bundle_file.h"

namespace engine {

class AudioClip : public Asset {
public:
    // Values <= 0 throw base::ArgumentException, as does a clip whose
    // samples would not fit 2^31-1 values. All samples 0.
    static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency, bool stream);

    // A bundle's audio entry: decoded now. Null, with an engine error, for a
    // payload that is no readable audio file.
    static std::unique_ptr<AudioClip> FromAsset(std::string path, std::vector<uint8_t> bytes);

    int samples() const { return frames_; }  // frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0; }
    bool stream() const { return stream_; }

    // Copies data.size() values starting at frame `offsetSamples`. Outside
    // the clip: false and an engine error, `data` untouched.
    bool GetData(std::span<float> data, int offsetSamples) const;
    bool SetData(std::span<const float> data, int offsetSamples);

    // The samples themselves (engine side: microphones write here).
    std::span<float> data() { return data_; }
    std::span<const float> data() const { return data_; }

    // Destroys every clip made by Create (bundle clips stay with their bundles).
    static void ResetForTests();

    // Takes decoded samples (frames * channels values; checked by the caller).
    AudioClip(std::string path, std::vector<uint8_t> bytes, int frames, int channels, int frequency,
              std::vector<float> samples);

protected:
    void OnObjectDestroyed() override;

private:
    bool InRange(size_t count, int offsetSamples, const char* what) const;
    void CheckAlive() const;

    int frames_;
    int channels_;
    int frequency_;
    bool stream_ = false;
    std::vector<float> data_;
};

}  // namespace engine
