#pragma once
// AppFramework.SoundManager: three channels on the manager's own object
// (music, interface, voice), positional sounds on any object, and two
// switches in the preferences store that the scripts write.
//
// The channels are made when the component starts; a call before that finds
// no channel and throws base::NullReferenceException. Clips are held by
// Ref: a destroyed clip reads as null and plays nothing. The `sounds` table
// only keeps the handed-in clips referenced; nothing reads it but Get.
#include <string>
#include <unordered_map>

#include "core/manager.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/game_object.h"

namespace AppFramework {

class SoundManager : public Manager {
public:
    static constexpr const char* kBackSoundKey = "AppFramework_BackSound";
    static constexpr const char* kSoundEffectKey = "AppFramework_SoundEffect";
    static constexpr float kMusicVolume = 0.2f;
    static constexpr float kInterfaceVolume = 0.042f;
    static constexpr float kVoiceVolume = 0.042f;

    void Start() override;

    // Each switch is on only when its value is exactly 1 (absent: 1).
    bool CanPlayBackSound();
    bool CanPlaySoundEffect();

    // Keeps the music going while `name` contains the playing clip's name and
    // `canPlay` is set; otherwise loops `clip` from the start, or with
    // `canPlay` unset stops the channel and clears its clip.
    void PlayBacksound(const std::string& name, bool canPlay, engine::AudioClip* clip);
    void StopBackGround();
    // One-shots over whatever the channel plays; Play and PlayVoice only while
    // the effect switch is on.
    void Play(engine::AudioClip* clip);
    void PlayVoice(engine::AudioClip* clip);
    void PlayClip(engine::AudioClip* clip);
    void PlayVoiceClip(engine::AudioClip* clip);
    void StopEffect();
    void StopVoice();
    // Positional sound on `target`'s audio source (added when it has none).
    // A null or destroyed target does nothing.
    void Play3D(engine::AudioClip* clip, engine::GameObject* target, bool loop, float delay);
    void Stop3D(engine::GameObject* target);
    void ProLoadingSoundAssetBound(const std::string& path, engine::AudioClip* oclip);

    engine::AudioSource* musicChannel() const { return _audio_bgm.get(); }
    engine::AudioSource* interfaceChannel() const { return _audio_ui.get(); }
    engine::AudioSource* voiceChannel() const { return _audio_voice.get(); }

private:
    friend class SoundManagerTestPeer;
    void Add(const std::string& key, engine::AudioClip* value);
    engine::AudioClip* Get(const std::string& key) const;
    engine::AudioClip* LoadAudioClip(const std::string& path) const;

    engine::Ref<engine::AudioSource> _audio_bgm;
    engine::Ref<engine::AudioSource> _audio_ui;
    engine::Ref<engine::AudioSource> _audio_voice;
    std::unordered_map<std::string, engine::Ref<engine::AudioClip>> sounds;
};

}  // namespace AppFramework
