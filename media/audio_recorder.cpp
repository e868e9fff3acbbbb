#include "media/audio_recorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/errors.h"
#include "platform/engine/audio/microphone.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

using engine::Debug;
using engine::Microphone;

namespace {
constexpr int kMinimumRate = 100;
}

void AudioRecorder::Awake() {
    _sourceRecording = GetComponent<engine::AudioSource>();
    StartRecording();
}

engine::AudioSource& AudioRecorder::Source() const {
    if (!_sourceRecording) throw base::NullReferenceException("AudioRecorder needs an audio source on its object.");
    return *_sourceRecording;
}

bool AudioRecorder::StartRecording() {
    const std::vector<std::string> devices = Microphone::devices();
    if (devices.empty()) {
        Debug::LogWarning("Microphone was not find");
        return false;
    }
    engine::AudioSource& source = Source();  // before the device starts, so a missing source leaves it idle
    _micName = devices.front();
    _state = RecordingState::Prepare;

    int minFreq = 0, maxFreq = 0;
    Microphone::GetDeviceCaps(_micName, minFreq, maxFreq);
    minFreq = std::max(minFreq, kMinimumRate);
    maxFreq = std::max(maxFreq, minFreq);  // a device reporting max < min gets its minimum
    _frequency = std::clamp(frequency, minFreq, maxFreq);

    engine::AudioClip* buffer = Microphone::Start(_micName, false, timeForRecording, _frequency);
    source.set_clip(buffer);

    if (!Microphone::WaitForFirstSample(_micName, kFirstSampleTimeout)) {
        Debug::LogWarning("AudioRecorder: no sample came from the microphone " + _micName + " within 1 s");
        Microphone::End(_micName);
        _state = RecordingState::Stop;
        return false;
    }
    _state = RecordingState::Sleep;
    source.Play();
    OnRecordingStart.Invoke();
    return true;
}

float AudioRecorder::GetCurrentFrameAverage() {
    if (!_sourceRecording) return 0;
    _sourceRecording->GetSpectrum(_clipSampleData, 0, engine::FFTWindow::Rectangular);
    float sum = currentFrameAverage_;
    for (float v : _clipSampleData) sum += std::fabs(v);
    currentFrameAverage_ = sum / kSpectrumSize * 1000;
    return currentFrameAverage_;
}

void AudioRecorder::Update() {
    currentFrameAverage_ = 0;
    if (_state == RecordingState::Stop) return;
    const float level = GetCurrentFrameAverage();
    if (_state == RecordingState::Sleep) {
        if (!(level > noiseMin)) return;
        _state = RecordingState::Record;
        _startSample = std::max(0, Source().timeSamples());
    }
    if (_state != RecordingState::Record) return;
    if (level > noiseMin) {
        _time = 0;
        return;
    }
    _time += engine::Time::deltaTime();
    if (_time > kSilenceSeconds && static_cast<double>(Source().timeSamples()) >
                                       static_cast<double>(timeForSilence) * _frequency)
        StopRecording();
}

void AudioRecorder::StopRecording() {
    if (Microphone::devices().empty()) return;
    _state = RecordingState::Stop;
    _time = 0;
    engine::AudioSource& source = Source();
    engine::AudioClip* buffer = source.clip();
    // The kept sound ends one second before the current position.
    const int64_t k = static_cast<int64_t>(source.timeSamples()) - _frequency - _startSample;
    if (k >= 1 && buffer) {
        const int channels = buffer->channels();
        std::vector<float> data(static_cast<size_t>(k) * static_cast<size_t>(channels));
        if (buffer->GetData(data, _startSample)) {
            engine::AudioClip* clip = engine::AudioClip::Create("audio", static_cast<int>(k), channels, _frequency, false);
            clip->SetData(data, 0);
            OnRecordingEnd.Invoke(clip);
        }
    }
    Microphone::End(_micName);
    source.Stop();
    if (buffer) engine::Destroy(buffer);
}
