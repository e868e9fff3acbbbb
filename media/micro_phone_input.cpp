/*
 * Records from the default microphone, cuts the take to its real length, saves it as a WAV file
 * and plays it back. StartRecord puts the device's buffer in audioClip, and StopRecord replaces it
 * with a trimmed copy before Save encodes it. Playback uses the clip in memory if there is one,
 * else the saved file. The shared instance and the last device list live in one function-local
 * static.
 */
#include "media/micro_phone_input.h"

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/application.h"
#include "platform/engine/audio/microphone.h"
#include "platform/engine/audio/wav_file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace {

using engine::Debug;

constexpr char kNoSource[] = "MicroPhoneInput.PlayAudioFromFile() audio is null";

struct Statics {
    // A Ref, so it tests as empty once the component is destroyed, and getInstance then makes a
    // new one.
    engine::Ref<MicroPhoneInput> m_instance;
    std::vector<std::string> micArray;
};
Statics& S() {
    static Statics s;
    return s;
}

}  // namespace

// Relies on AddComponent running Awake before it returns, because the last line reads what Awake
// has set.
MicroPhoneInput* MicroPhoneInput::getInstance() {
    if (!S().m_instance) {
        (void)GetMicLength();
        // Awake makes the new component the shared instance.
        engine::GameObject::Create("MicObj")->AddComponent<MicroPhoneInput>();
    }
    return S().m_instance.get();
}

bool MicroPhoneInput::GetMicLength() {
    S().micArray = engine::Microphone::devices();
    if (!S().micArray.empty()) return true;
    Debug::Log("Microphone.devices is null");
    return false;
}

const std::vector<std::string>& MicroPhoneInput::devicesSeen() { return S().micArray; }

void MicroPhoneInput::ResetForTests() { S() = Statics{}; }

// Overwrites unconditionally: the component that wakes last is the shared one.
void MicroPhoneInput::Awake() { S().m_instance = this; }

engine::AudioSource* MicroPhoneInput::audio() {
    // Looked up on first use and again if the held source has been destroyed. The result can still
    // be null, which the callers check.
    if (!_audio) _audio = GetComponent<engine::AudioSource>();
    return _audio.get();
}

std::string MicroPhoneInput::GetSaveFilePath() const {
    return engine::Application::persistentDataPath() + "/" + _saveFilePath;
}

void MicroPhoneInput::StartRecord() {
    isRecording = true;
    if (!GetMicLength()) return;
    audioClip = engine::Microphone::Start(std::nullopt, false, kRecordSeconds, kFrequency);
    Debug::Log("StartRecord");
}

void MicroPhoneInput::StopRecord() {
    Debug::Log("read StopRecord");
    if (!isRecording) return;
    // Lowered before the device check, so a microphone that has disappeared does not leave the
    // recorder marked as recording.
    isRecording = false;
    if (!GetMicLength()) return;

    // Read before End, while the recording it refers to still exists.
    const int position = engine::Microphone::GetPosition(std::nullopt);
    engine::AudioClip* buffer = audioClip.get();
    if (position <= 0 || !buffer) {
        // A clip of 0 frames cannot be made: nothing is kept or written.
        engine::Microphone::End(std::nullopt);
        if (buffer) engine::Destroy(buffer);
        audioClip.Reset();
        Debug::LogWarning("MicroPhoneInput.StopRecord: nothing was recorded");
        return;
    }
    const int channels = buffer->channels();
    std::vector<float> all(buffer->data().begin(), buffer->data().end());
    // position counts frames, and a frame has one sample per channel. Stopping after 2 s at 44,100
    // Hz gives 88,200 frames, so a stereo buffer keeps its first 176,400 floats and the unrecorded
    // rest is cut off.
    all.resize(static_cast<size_t>(position) * static_cast<size_t>(channels));
    engine::AudioClip* take = engine::AudioClip::Create(buffer->name(), position, channels, buffer->frequency(), false);
    take->SetData(all, 0);
    audioClip = take;
    // The device stops before its buffer is destroyed, and audioClip already points at the trimmed
    // copy that Save encodes.
    engine::Microphone::End(std::nullopt);
    engine::Destroy(buffer);  // the device's buffer is no longer needed
    Save();
    Debug::Log("excute StopRecord");
}

// Needs a clip in audioClip, which StopRecord has just set. On failure the take stays in memory
// and can still be played.
void MicroPhoneInput::Save() {
    try {
        // With an empty folder the path would be "/" plus the file name, which is the root of the
        // file system.
        if (engine::Application::persistentDataPath().empty())
            throw base::IOException("There is no persistent-data folder to save the recording in");
        base::file::WriteAllBytes(GetSaveFilePath(), engine::wav::Encode(*audioClip));
    } catch (const std::exception& e) {
        Debug::LogError("MicroPhoneInput.Save: " + std::string(e.what()));
    }
}

void MicroPhoneInput::PlayRecord() {
    if (!audioClip) {
        PlayAudioFromFile();
        return;
    }
    Debug::Log("MicroPhoneInput.PlayRecord");
    engine::AudioSource* source = audio();
    if (!source) {
        Debug::LogWarning(kNoSource);
        return;
    }
    source->set_clip(audioClip.get());
    source->set_mute(false);
    source->set_loop(false);
    source->Play();
}

void MicroPhoneInput::PlayAudioFromFile() {
    try {
        engine::AudioClip* clip = engine::wav::ReadClip(GetSaveFilePath());
        engine::AudioSource* source = audio();
        if (!source) {
            Debug::LogWarning(kNoSource);
            // No source has taken the clip, so it is destroyed here.
            engine::Destroy(clip);
            return;
        }
        source->set_clip(clip);
        source->Play();
    } catch (const std::exception& e) {
        Debug::LogWarning("MicroPhoneInput.PlayAudioFromFile: " + std::string(e.what()));
    }
}

// Besides measuring, this leaves the loaded clip on the audio source without playing it.
float MicroPhoneInput::GetAudioFromFileLenth() {
    try {
        engine::AudioClip* clip = engine::wav::ReadClip(GetSaveFilePath());
        engine::AudioSource* source = audio();
        if (!source) {
            engine::Destroy(clip);
            // Caught just below, so a missing source ends in the log line and -1 like a file that
            // cannot be read.
            throw base::NullReferenceException("There is no audio source to load the recording onto.");
        }
        source->set_clip(clip);
        return clip->length();
    } catch (const std::exception& e) {
        Debug::LogWarning("GetAudioFromFileLenth:" + std::string(e.what()));
        return -1;
    }
}

engine::Routine MicroPhoneInput::TimeDown() {
    Debug::Log("IEnumerator TimeDown()");
    co_await engine::WaitForSeconds{static_cast<float>(kRecordSeconds)};
    StopRecord();
}
