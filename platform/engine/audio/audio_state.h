#pragma once
// The audio system's shared state, in one place (internal to this folder).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/microphone.h"

namespace engine::audio_detail {

struct Recording {
    std::shared_ptr<MicrophoneDevice> device;
    Ref<AudioClip> buffer;
    bool loop = false;
    int frequency = 0;
    double elapsed = 0;    // seconds of capture
    int64_t asked = 0;     // frames of capture time handed to the device
    int position = 0;      // next frame of the buffer to write
    bool recording = false;
};

struct State {
    float listenerVolume = 1;
    bool listenerPaused = false;
    std::vector<AudioSource*> sources;
    std::vector<std::shared_ptr<MicrophoneDevice>> devices;
    std::vector<Recording> recordings;  // one per device that was started
};

State& S();

}  // namespace engine::audio_detail
