/*
 * Models playback as a small state machine per source: playing, scheduled and paused flags plus a
 * position in seconds, moved on by a per-frame step. Sources enter the shared list when
 * constructed and leave it when destroyed, so the system walks them without owning them.
 * Microphones advance before sources, so a source playing a recording's buffer sees that frame's
 * capture; a paused listener holds the sources but not the capture.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/engine/audio/audio_state.h"

namespace engine {

namespace audio_detail {
State& S() {
    static State s;
    return s;
}
}  // namespace audio_detail

using audio_detail::S;

namespace {

float Unit(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN -> 0
// NaN fails the comparison and becomes 0 as well.
float NonNegative(float v) { return v > 0 ? v : 0.0f; }

// Frames of `seconds` at `frequency`; the margin keeps sums of frame times
// from landing a hair below a whole frame.
int64_t FramesOf(double seconds, int frequency) {
    // Adding 0.1 ten times gives 0.9999999999999999; at 10 frames per second that would floor to
    // 9, and with the margin it is 10.
    return static_cast<int64_t>(std::floor(seconds * frequency + 1e-6));
}

}  // namespace

// ---- source -----------------------------------------------------------------

AudioSource::AudioSource() { S().sources.push_back(this); }

AudioSource::~AudioSource() {
    auto& v = S().sources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void AudioSource::set_clip(AudioClip* clip) {
    // Setting the current clip again leaves playback running; a real change also drops the
    // one-shots, through Stop.
    if (clip_.get() == clip) return;
    Stop();
    clip_ = Ref<AudioClip>(clip);
}

void AudioSource::set_volume(float v) { volume_ = Unit(v); }
void AudioSource::set_spatialBlend(float v) { spatialBlend_ = Unit(v); }
void AudioSource::set_minDistance(float v) { minDistance_ = NonNegative(v); }
void AudioSource::set_maxDistance(float v) { maxDistance_ = NonNegative(v); }

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    // A scheduled source has playing_ false, so during its delay only a live one-shot can make
    // this true.
    if (playing_ && clip_) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return bool(o.clip); });
}

float AudioSource::time() const { return clip_ ? static_cast<float>(elapsed_) : 0.0f; }

void AudioSource::set_time(float seconds) {
    AudioClip* c = clip_.get();
    // Written as a negated comparison so that NaN also goes to the start.
    if (!c || !(seconds > 0)) {
        elapsed_ = 0;
        return;
    }
    elapsed_ = std::min<double>(seconds, c->length());
}

int AudioSource::timeSamples() const {
    AudioClip* c = clip_.get();
    if (!c) return 0;
    // The position may sit at the very end, so the result can equal samples(), one past the last
    // frame, but never exceeds it.
    return static_cast<int>(std::min<int64_t>(FramesOf(elapsed_, c->frequency()), c->samples()));
}

void AudioSource::set_timeSamples(int frames) {
    AudioClip* c = clip_.get();
    if (!c || frames <= 0) {
        elapsed_ = 0;
        return;
    }
    elapsed_ = static_cast<double>(std::min(frames, c->samples())) / c->frequency();
}

// Restarts from 0 even when paused or waiting, and cancels a pending delay. One-shots carry on,
// unlike in Stop.
void AudioSource::Play() {
    scheduled_ = false;
    delay_ = 0;
    paused_ = false;
    ResetPosition();
    playing_ = static_cast<bool>(clip_);
}

void AudioSource::PlayDelayed(float delaySeconds) {
    // An infinite delay also starts now, since counting it down would never end.
    if (!(delaySeconds > 0) || !std::isfinite(delaySeconds)) {
        Play();
        return;
    }
    playing_ = false;
    paused_ = false;
    ResetPosition();
    scheduled_ = static_cast<bool>(clip_);
    delay_ = delaySeconds;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    scheduled_ = false;
    delay_ = 0;
    ResetPosition();
    oneShots_.clear();
}

void AudioSource::OnDisable() { Stop(); }

// Only the flag changes. Advance returns early on it, so position, remaining delay and one-shots
// all freeze and resume where they were.
void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOnce(AudioClip* clip) {
    if (!clip || !clip->IsAlive()) return;
    // The pause covers the whole source, so lifting it for the one-shot lets a paused main clip go
    // on too.
    paused_ = false;
    oneShots_.push_back({Ref<AudioClip>(clip), 0});
}

void AudioSource::Advance(double dt) {
    if (paused_ || !(dt > 0)) return;
    // One-shots: each lives for its clip's length.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [dt](OneShot& o) {
                                       AudioClip* c = o.clip.get();
                                       if (!c) return true;
                                       // The predicate also ages the one-shot, which works because
                                       // remove_if applies it exactly once to each element.
                                       o.elapsed += dt;
                                       return FramesOf(o.elapsed, c->frequency()) >= c->samples();
                                   }),
                    oneShots_.end());
    AudioClip* c = clip_.get();
    if (!c) {
        // Losing the main clip cancels a pending start too; one-shots were handled above and do
        // not depend on it.
        playing_ = scheduled_ = false;
        return;
    }
    double run = dt;
    if (scheduled_) {
        delay_ -= dt;
        // A remainder this small is rounding residue and counts as elapsed, otherwise the start
        // would slip by a frame.
        if (delay_ > 1e-9) return;
        // With 0.05 s of delay left and a step of 0.08 s, delay_ becomes -0.03 and the clip gets
        // 0.03 s. The clamp below covers a tiny positive remainder.
        run = -delay_;  // the part of the frame after the start
        if (run < 0) run = 0;
        scheduled_ = false;
        delay_ = 0;
        playing_ = true;
    }
    if (!playing_) return;
    elapsed_ += run;
    if (FramesOf(elapsed_, c->frequency()) < c->samples()) return;
    if (loop_) {
        // fmod rather than one subtraction, because a step can span several loops: a 1 s clip at
        // 2.5 s continues at 0.5 s.
        elapsed_ = std::fmod(elapsed_, static_cast<double>(c->samples()) / c->frequency());
    } else {
        playing_ = false;
        elapsed_ = 0;
    }
}

void AudioSource::GetSpectrum(std::span<float> out, int channel, FFTWindow window) const {
    // A bad size throws even when nothing plays; the channel can only be checked further down,
    // once there is a clip.
    if (!spectrum::IsValidBinCount(out.size()))
        throw base::ArgumentException("Length of the spectrum array must be a power of two between 64 and 8192");
    AudioClip* c = clip_.get();
    if (!c || !playing_ || paused_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    if (channel < 0 || channel >= c->channels())
        throw base::ArgumentOutOfRangeException("channel " + std::to_string(channel) + ": the clip has " +
                                                 std::to_string(c->channels()) + " channels");
    const int64_t n = static_cast<int64_t>(out.size()) * 2;
    const int64_t end = timeSamples();
    std::vector<float> signal(static_cast<size_t>(n), 0.0f);
    std::span<const float> data = c->data();
    const int channels = c->channels();
    for (int64_t i = 0; i < n; ++i) {
        // With 64 bins n is 128; at end 100 the window begins at frame -28, so the first 28
        // entries stay zero and the last one read is frame 99. Since end never exceeds the clip's
        // frames, reads stay inside it.
        const int64_t frame = end - n + i;
        if (frame >= 0) signal[static_cast<size_t>(i)] = data[static_cast<size_t>(frame * channels + channel)];
    }
    spectrum::Compute(signal, out, window);
}

// ---- listener ---------------------------------------------------------------

float AudioListener::volume() { return S().listenerVolume; }
void AudioListener::set_volume(float v) { S().listenerVolume = Unit(v); }
bool AudioListener::pause() { return S().listenerPaused; }
void AudioListener::set_pause(bool p) { S().listenerPaused = p; }

// ---- system -----------------------------------------------------------------

void AudioSystem::Advance(double unscaledDt) {
    if (!(unscaledDt > 0) || !std::isfinite(unscaledDt)) return;
    Microphone::Advance(unscaledDt);
    if (S().listenerPaused) return;
    // A copy, in case a source goes away during the walk.
    const std::vector<AudioSource*> sources = S().sources;
    for (AudioSource* s : sources)
        if (s->IsAlive()) s->Advance(unscaledDt);
}

// This is the live list, so creating or destroying a source while iterating over it invalidates
// the iteration.
const std::vector<AudioSource*>& AudioSystem::sources() { return S().sources; }

void AudioSystem::ResetForTests() {
    // Recordings end before the created clips, their buffers among them, are destroyed. Sources
    // stay registered.
    Microphone::RemoveAllDevices();
    S().listenerVolume = 1;
    S().listenerPaused = false;
    AudioClip::ResetForTests();
}

}  // namespace engine
