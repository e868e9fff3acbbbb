#pragma once
// MicroPhoneInput: the scripts' voice recorder. Records up to 10 s from the
// default microphone at 44,100 Hz, trims the take to what was captured,
// saves it as "qorv_microPhoneInput.wav" in the persistent-data folder and
// plays it back from memory or from that file.
//
// One shared instance (getInstance makes "MicObj" when there is none; the
// object is not kept across scene loads). Nothing here throws out of a
// member: file and decode failures are logged. The save goes through a
// temporary file renamed over the old one, so a failed save keeps the
// previous recording. Clips are engine objects held by Ref.
#include <string>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class MicroPhoneInput : public engine::GameBehaviour {
public:
    static constexpr int kRecordSeconds = 10;
    static constexpr int kFrequency = 44100;

    static MicroPhoneInput* getInstance();
    // Refreshes the device list; false (and a log line) when there is none.
    static bool GetMicLength();

    void Awake() override;

    void StartRecord();
    void StopRecord();
    void PlayRecord();
    // Loads the file onto the audio source; its length in seconds, -1 on failure.
    float GetAudioFromFileLenth();
    std::string GetSaveFilePath() const;

    // Reading takes the source on this object when `_audio` is empty; writing
    // is ignored (scripts assign `_audio`).
    engine::AudioSource* audio();
    void set_audio(engine::AudioSource*) {}

    engine::Ref<engine::AudioSource> _audio;

    // For tests and the binding's reflection: the state the members act on.
    engine::AudioClip* recording() const { return audioClip.get(); }
    bool recordingNow() const { return isRecording; }
    static const std::vector<std::string>& devicesSeen();
    static void ResetForTests();

private:
    void PlayAudioFromFile();
    void Save();
    // Stops the recording after 10 s; nothing starts it.
    engine::Routine TimeDown();

    engine::Ref<engine::AudioClip> audioClip;
    bool isRecording = false;
    std::string _saveFilePath = "qorv_microPhoneInput.wav";
};
