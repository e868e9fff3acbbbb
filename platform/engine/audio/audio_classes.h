#pragma once
// Registers the audio components for scenes and templates
// ("engine.AudioSource", "engine.AudioListener") with their fields.
// Idempotent.
namespace engine {
void RegisterAudioClasses();
}
