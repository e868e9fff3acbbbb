/*
 * Plays music, interface sounds and voices on three sources that Start adds to this object, and 3D
 * sounds on sources of their target objects. Start must run before any call that uses the three
 * channels. Play and PlayVoice obey the saved effect setting, while PlayClip and PlayVoiceClip
 * play regardless.
 */
#include "services/sound_manager.h"

#include "platform/base/text.h"
#include "platform/engine/prefs.h"

namespace AppFramework {

namespace {

engine::AudioSource* NewChannel(engine::GameObject* go, float volume) {
    engine::AudioSource* s = go->AddComponent<engine::AudioSource>();
    if (s) s->set_volume(volume);
    return s;
}

}  // namespace

void SoundManager::Start() {
    engine::GameObject* go = gameObject();
    _audio_bgm = NewChannel(go, kMusicVolume);
    _audio_ui = NewChannel(go, kInterfaceVolume);
    _audio_voice = NewChannel(go, kVoiceVolume);
}

// An unset preference counts as 1, so music is allowed until another value is stored.
bool SoundManager::CanPlayBackSound() { return engine::Prefs::GetInt(kBackSoundKey, 1) == 1; }

bool SoundManager::CanPlaySoundEffect() { return engine::Prefs::GetInt(kSoundEffectKey, 1) == 1; }

// The saved music setting is not read here; the caller's canPlay decides.
void SoundManager::PlayBacksound(const std::string& name, bool canPlay, engine::AudioClip* clip) {
    engine::AudioSource& music = *_audio_bgm;
    engine::AudioClip* playing = music.clip();
    // The clip's name need only occur within name, so a path works: "music/theme" matches a clip
    // called "theme", which plays on without restarting.
    if (playing && name.find(playing->name()) != std::string::npos) {
        if (!canPlay) StopBackGround();
        return;
    }
    if (!canPlay) {
        StopBackGround();
        return;
    }
    music.set_loop(true);
    music.set_clip(clip);
    music.Play();
}

void SoundManager::StopBackGround() {
    _audio_bgm->Stop();
    // PlayBacksound takes a set clip for the one playing. Were it left in place, asking for the
    // same music after a stop would return without starting it.
    _audio_bgm->set_clip(nullptr);
}

void SoundManager::Play(engine::AudioClip* clip) {
    if (CanPlaySoundEffect()) PlayClip(clip);
}

void SoundManager::PlayVoice(engine::AudioClip* clip) {
    if (CanPlaySoundEffect()) PlayVoiceClip(clip);
}

void SoundManager::PlayClip(engine::AudioClip* clip) { _audio_ui->PlayOnce(clip); }

void SoundManager::PlayVoiceClip(engine::AudioClip* clip) { _audio_voice->PlayOnce(clip); }

void SoundManager::StopEffect() { _audio_ui->Stop(); }

void SoundManager::StopVoice() { _audio_voice->Stop(); }

void SoundManager::Play3D(engine::AudioClip* clip, engine::GameObject* target, bool loop, float delay) {
    if (!target || !target->IsAlive()) return;
    // An existing source is reused, so a new 3D sound on the same target replaces the clip and
    // loop setting of the one before.
    engine::AudioSource* s = target->GetComponent<engine::AudioSource>();
    if (!s) s = target->AddComponent<engine::AudioSource>();
    if (!s) return;
    s->set_spatialBlend(1);
    s->set_rolloffMode(engine::AudioRolloffMode::Logarithmic);
    s->set_minDistance(0.5f);
    s->set_maxDistance(15);
    s->set_loop(loop);
    s->set_clip(clip);
    s->PlayDelayed(delay);
}

void SoundManager::Stop3D(engine::GameObject* target) {
    if (!target || !target->IsAlive()) return;
    if (engine::AudioSource* s = target->GetComponent<engine::AudioSource>()) s->Stop();
}

void SoundManager::ProLoadingSoundAssetBound(const std::string& path, engine::AudioClip* oclip) {
    const std::string lower = base::text::AsciiLower(path);
    auto it = sounds.find(lower);
    if (it != sounds.end() && it->second) sounds.erase(it);
    Add(path, oclip);
}

void SoundManager::Add(const std::string& key, engine::AudioClip* value) {
    // The first clip stored under a key stays; null or destroyed clips are not stored.
    if (!value || !value->IsAlive() || sounds.contains(key)) return;
    sounds.emplace(key, engine::Ref<engine::AudioClip>(value));
}

engine::AudioClip* SoundManager::Get(const std::string& key) const {
    auto it = sounds.find(key);
    // Keys compare exactly, including letter case.
    return it == sounds.end() ? nullptr : it->second.get();
}

engine::AudioClip* SoundManager::LoadAudioClip(const std::string& path) const { return Get(path); }

}  // namespace AppFramework
