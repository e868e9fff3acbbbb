#pragma once
// AudioRecorder: a recorder with voice detection for scene objects and
// templates. At creation it takes the audio source on its object and starts
// listening on the first microphone; each frame it measures the level of the
// microphone buffer (the source plays it, so its spectrum can be read),
// starts keeping sound when the level passes `noiseMin`, and stops after more
// than 2 s of silence once the buffer position has passed `timeForSilence`
// seconds, raising OnRecordingEnd with the kept sound (which ends one second
// before the position at the stop).
//
// StartRecording waits at most 1 s of real time for the device's first
// sample; without one it logs a warning, ends the recording, returns to Stop
// and gives false. The object needs an audio source: without one the members
// that use it throw base::NullReferenceException (the player logs it).
#include <array>
#include <string>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

using AudioRecorderEvent = engine::Event<>;
using AudioRecorderClipEvent = engine::Event<engine::AudioClip*>;

class AudioRecorder : public engine::GameBehaviour {
public:
    enum class RecordingState : int { Stop = 0, Prepare = 1, Sleep = 2, Record = 3 };

    static constexpr int kSpectrumSize = 1024;
    static constexpr float kSilenceSeconds = 2.0f;
    static constexpr double kFirstSampleTimeout = 1.0;

    float noiseMin = 0.1f;
    int frequency = 44100;
    int timeForRecording = 600;
    float timeForSilence = 2.0f;
    AudioRecorderEvent OnRecordingStart;
    AudioRecorderClipEvent OnRecordingEnd;

    void Awake() override;
    void Update() override;

    bool StartRecording();
    void StopRecording();
    float GetCurrentFrameAverage();

    RecordingState State() const { return _state; }
    float currentFrameAverage() const { return currentFrameAverage_; }
    int sampleRate() const { return _frequency; }
    int startSample() const { return _startSample; }

private:
    engine::AudioSource& Source() const;

    float currentFrameAverage_ = 0;
    engine::Ref<engine::AudioSource> _sourceRecording;
    RecordingState _state = RecordingState::Stop;
    std::array<float, kSpectrumSize> _clipSampleData{};
    float _time = 0;
    int _frequency = 16000;
    int _startSample = 0;
    std::string _micName;
};
