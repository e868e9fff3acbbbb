#pragma once
// Audio sources and the listener.
//
// Playback is a model: nothing is heard. A playing source's position follows
// the unscaled frame time (AudioSystem::Advance, called once per frame after
// step 5 of Player::Frame), counted from when it started, so no rounding
// accumulates. The end of the clip stops the source (position back to 0)
// unless it loops; a paused listener holds every source. A source reads its
// clip's samples as they are at the time, so one playing a microphone's
// buffer sees what the device wrote.
//
// Sources hold their clip by Ref: a destroyed clip stops the source at the
// next advance.
#include <span>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/spectrum.h"
#include "platform/engine/component.h"

namespace engine {

enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.get(); }
    // Changing the clip stops the source.
    void set_clip(AudioClip* clip);

    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to 0..1, NaN -> 0
    bool loop() const { return loop_; }
    void set_loop(bool v) { loop_ = v; }
    bool mute() const { return mute_; }
    void set_mute(bool v) { mute_ = v; }
    float spatialBlend() const { return spatialBlend_; }
    void set_spatialBlend(float v);  // clamped to 0..1, NaN -> 0
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void set_rolloffMode(AudioRolloffMode m) { rolloffMode_ = m; }
    float minDistance() const { return minDistance_; }
    void set_minDistance(float v);  // at least 0
    float maxDistance() const { return maxDistance_; }
    void set_maxDistance(float v);  // at least 0

    // The clip (or a one-shot) is sounding: not while paused, not during a
    // delay before the start.
    bool isPlaying() const;
    // Position in the clip: seconds and frames. Setting clamps into the clip.
    float time() const;
    void set_time(float seconds);
    int timeSamples() const;
    void set_timeSamples(int frames);

    // From the start; with no clip, nothing plays.
    void Play();
    // Starts after `delaySeconds` of unscaled time (<= 0 or NaN: now).
    void PlayDelayed(float delaySeconds);
    // Ends the clip and every one-shot; position back to 0.
    void Stop();
    void Pause();
    void UnPause();
    // Mixed over whatever plays, live until the clip's length has passed;
    // null plays nothing.
    void PlayOnce(AudioClip* clip);
    size_t playingOnceCount() const { return oneShots_.size(); }

    // Magnitude spectrum of `channel` at the play position (see spectrum.h):
    // the N = 2 * out.size() samples ending there, zeros before the clip's
    // start. Zeros when nothing plays. base::ArgumentException for a bad
    // size, base::ArgumentOutOfRangeException for a channel the clip lacks.
    void GetSpectrum(std::span<float> out, int channel, FFTWindow window) const;

    // A disabled source stops.
    void OnDisable() override;

    // One step of `dt` seconds (AudioSystem only).
    void Advance(double dt);

private:
    struct OneShot {
        Ref<AudioClip> clip;
        double elapsed = 0;
    };
    void ResetPosition() { elapsed_ = 0; }

    Ref<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    float spatialBlend_ = 0;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    float minDistance_ = 1;
    float maxDistance_ = 500;

    bool playing_ = false;
    bool paused_ = false;
    double delay_ = 0;      // > 0: waiting to start
    bool scheduled_ = false;
    double elapsed_ = 0;    // seconds into the clip
    std::vector<OneShot> oneShots_;
};

// The ears of the scene. Volume and pause are global, as there is one
// listener; the component carries no state of its own.
class AudioListener : public Behaviour {
public:
    static float volume();
    static void set_volume(float v);  // clamped to 0..1, NaN -> 0
    static bool pause();
    static void set_pause(bool p);
};

// The per-frame audio step and its shared state.
struct AudioSystem {
    // Microphones capture, then sources advance, by `unscaledDt` seconds.
    static void Advance(double unscaledDt);
    // Live sources, creation order.
    static const std::vector<AudioSource*>& sources();
    // Listener settings back to their defaults, microphones removed and
    // their recordings ended, created clips destroyed.
    static void ResetForTests();
};

}  // namespace engine
