/*
 * Publishes the audio source and listener to the class registry, binding each source setting to
 * its getter and setter rather than to a raw field, so the setters' clamping stays in the path.
 */
#include "platform/engine/audio/audio_classes.h"

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/class_registry.h"

namespace engine {

void RegisterAudioClasses() {
    auto& r = ClassRegistry::Instance();
    // The source is registered first, so finding it means an earlier call already ran.
    if (r.Find("engine.AudioSource")) return;
    r.RegisterComponent<AudioSource>("engine.AudioSource")
        .Property("volume", &AudioSource::volume, &AudioSource::set_volume)
        .Property("loop", &AudioSource::loop, &AudioSource::set_loop)
        .Property("mute", &AudioSource::mute, &AudioSource::set_mute)
        .Property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::set_spatialBlend)
        .Property("rolloffMode", &AudioSource::rolloffMode, &AudioSource::set_rolloffMode)
        .Property("minDistance", &AudioSource::minDistance, &AudioSource::set_minDistance)
        .Property("maxDistance", &AudioSource::maxDistance, &AudioSource::set_maxDistance);
    r.RegisterComponent<AudioListener>("engine.AudioListener");
}

}  // namespace engine
