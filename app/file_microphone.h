#pragma once
// The host's microphone: a device fed with the samples of a WAV file, mixed
// to mono, then silence. It takes only the file's rate.
#include <memory>
#include <string>

#include "platform/engine/audio/microphone.h"

namespace qorv_host {

// base::FileNotFoundException / base::IOException when the file cannot be
// read or holds no audio.
std::shared_ptr<engine::ScriptedMicrophoneDevice> FileMicrophone(const std::string& path);

}  // namespace qorv_host
