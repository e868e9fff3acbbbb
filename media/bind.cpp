// Script bindings of the media folder.
#include "media/bind.h"

#include "media/audio_recorder.h"
#include "media/micro_phone_input.h"
#include "platform/script/audio_bindings.h"
#include "platform/script/class.h"

void RegisterMediaBindings() {
    if (!script::Registry::Global().FirstTime("media")) return;
    script::RegisterAudioBindings();
    RegisterGifBindings();
    RegisterMeshMediaBindings();

    // Engine objects keep one script object each, so == compares identity.
    script::Class<MicroPhoneInput, engine::GameBehaviour>("MicroPhoneInput")
        .StaticMethod("getInstance", &MicroPhoneInput::getInstance)
        .StaticMethod("GetMicLength", &MicroPhoneInput::GetMicLength)
        .Method("Awake", &MicroPhoneInput::Awake)
        .Method("StartRecord", &MicroPhoneInput::StartRecord)
        .Method("StopRecord", &MicroPhoneInput::StopRecord)
        .Method("PlayRecord", &MicroPhoneInput::PlayRecord)
        .Method("GetAudioFromFileLenth", &MicroPhoneInput::GetAudioFromFileLenth)
        .Method("GetSaveFilePath", &MicroPhoneInput::GetSaveFilePath)
        .Property("audio", &MicroPhoneInput::audio, &MicroPhoneInput::set_audio)
        .Field("_audio", &MicroPhoneInput::_audio);

    script::Enum<AudioRecorder::RecordingState>("AudioRecorder.RecordingState")
        .Value("Stop", AudioRecorder::RecordingState::Stop)
        .Value("Prepare", AudioRecorder::RecordingState::Prepare)
        .Value("Sleep", AudioRecorder::RecordingState::Sleep)
        .Value("Record", AudioRecorder::RecordingState::Record);
    script::Class<AudioRecorder, engine::GameBehaviour>("AudioRecorder")
        .Field("noiseMin", &AudioRecorder::noiseMin)
        .Field("frequency", &AudioRecorder::frequency)
        .Field("timeForRecording", &AudioRecorder::timeForRecording)
        .Field("timeForSilence", &AudioRecorder::timeForSilence)
        .Event("OnRecordingStart", &AudioRecorder::OnRecordingStart)
        .Event("OnRecordingEnd", &AudioRecorder::OnRecordingEnd)
        .Method("StartRecording", &AudioRecorder::StartRecording)
        .Method("StopRecording", &AudioRecorder::StopRecording)
        .Method("GetCurrentFrameAverage", &AudioRecorder::GetCurrentFrameAverage)
        .Property("State", &AudioRecorder::State)
        .Property("currentFrameAverage", &AudioRecorder::currentFrameAverage);
}
