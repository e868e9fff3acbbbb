/*
 * Decodes the whole WAV file up front and averages the channels of each frame, so the returned
 * device holds its own mono samples.
 */
#include "app/file_microphone.h"

#include <vector>

#include "platform/base/file.h"
#include "platform/engine/audio/wav_file.h"

namespace qorv_host {

std::shared_ptr<engine::ScriptedMicrophoneDevice> FileMicrophone(const std::string& path) {
    engine::DecodedAudio audio = engine::wav::Decode(base::file::ReadAllBytes(path));
    std::vector<float> mono(static_cast<size_t>(audio.frames));
    const size_t channels = static_cast<size_t>(audio.channels);
    for (size_t f = 0; f < mono.size(); ++f) {
        double sum = 0;
        // Samples are interleaved by frame: with two channels, mono[3] is the mean of samples 6
        // and 7.
        for (size_t c = 0; c < channels; ++c) sum += audio.samples[f * channels + c];
        mono[f] = static_cast<float>(sum / static_cast<double>(channels));
    }
    auto device = std::make_shared<engine::ScriptedMicrophoneDevice>("File Microphone");
    device->SetSamples(std::move(mono)).SetCaps(audio.frequency, audio.frequency);
    return device;
}

}  // namespace qorv_host
