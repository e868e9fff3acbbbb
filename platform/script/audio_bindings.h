#pragma once
// Script bindings of the engine's audio (AudioClip, AudioSource,
// AudioListener, Microphone, the enums) and of the preferences store as
// `Prefs`. Idempotent; the folders whose members take these types call it.
namespace script {
void RegisterAudioBindings();
}
