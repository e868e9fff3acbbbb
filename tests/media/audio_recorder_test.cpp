// AudioRecorder: listening from creation, the level from the spectrum, voice
// and silence, and the kept sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "media/audio_recorder.h"
#include "media/bind.h"
#include "media_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/script/runtime.h"

namespace {

using engine::LogType;
using State = AudioRecorder::RecordingState;

// Amplitude 0.5, 8 cycles per 2048 samples, for `voiced(i)` samples; silence otherwise.
engine::ScriptedMicrophoneDevice::Generator Voice(std::function<bool(int64_t)> voiced) {
    return [voiced = std::move(voiced)](int64_t i, int) -> float {
        if (!voiced(i)) return 0.0f;
        return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 8 * static_cast<double>(i) / 2048));
    };
}

class AudioRecorderTest : public mediatest::MediaTest {
protected:
    // A recorder on an object with an audio source; its events recorded.
    AudioRecorder* NewRecorder() {
        auto* go = engine::GameObject::Create("Ear");
        source = go->AddComponent<engine::AudioSource>();
        AudioRecorder* r = go->AddComponent<AudioRecorder>();
        return r;
    }
    void Watch(AudioRecorder* r) {
        r->OnRecordingStart.Add([this] { ++started; });
        r->OnRecordingEnd.Add([this](engine::AudioClip* clip) {
            ended = clip;
            endPosition = source->timeSamples();
        });
    }
    // Runs frames until `done` or `limit` frames.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return limit;
    }

    engine::AudioSource* source = nullptr;
    int started = 0;
    engine::Ref<engine::AudioClip> ended;
    int endPosition = -1;
};

TEST_F(AudioRecorderTest, VoiceThenSilenceGivesTheKeptSound) {
    const int64_t voicedUntil = 44100 * 3;  // three seconds of voice, then silence
    Install()->SetCaps(8000, 48000).SetGenerator(Voice([=](int64_t i) { return i < voicedUntil; }));
    AudioRecorder* r = NewRecorder();
    EXPECT_EQ(r->State(), State::Sleep);
    EXPECT_EQ(r->sampleRate(), 44100);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->samples(), 44100 * 600);
    Watch(r);

    Frames(5);  // past the first 2048 samples
    EXPECT_NEAR(r->currentFrameAverage(), 0.244141, 1e-5);
    // The sum starts from the field (the frame step resets it to 0 first).
    EXPECT_NEAR(r->GetCurrentFrameAverage(), (0.244141 + 0.25) / 1024 * 1000, 1e-5);
    EXPECT_EQ(r->State(), State::Record);
    EXPECT_GE(r->startSample(), 0);

    const int frames = FramesUntil([&] { return r->State() == State::Stop; }, 60 * 10);
    ASSERT_LT(frames, 60 * 10);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->name(), "audio");
    EXPECT_EQ(ended->frequency(), 44100);
    EXPECT_EQ(ended->samples(), endPosition - 44100 - r->startSample());
    // More than 2 s of silence after the voice ended.
    EXPECT_GT(endPosition, voicedUntil + 2 * 44100 - 44100 / 30);
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    EXPECT_FALSE(source->isPlaying());
    Frames(1);  // the buffer clip goes at the end of the frame
    EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioRecorderTest, ShortPausesKeepRecordingAndEarlyVoiceWaitsForTheMark) {
    // Words of 0.5 s with pauses of 1.5 s for 6 s, then silence; silence
    // may only end it once the position passes 10 s.
    Install()->SetCaps(8000, 48000).SetGenerator(Voice([](int64_t i) {
        const int64_t t = i % (2 * 44100);
        return i < 6 * 44100 && t < 44100 / 2;
    }));
    auto* go = engine::GameObject::Create("Ear");
    source = go->AddComponent<engine::AudioSource>();
    go->SetActive(false);  // Awake waits for the fields
    AudioRecorder* r = go->AddComponent<AudioRecorder>();
    r->timeForSilence = 10;
    go->SetActive(true);
    Watch(r);
    Frames(60 * 9);  // 9 s: pauses were short, then 3 s of silence but before the mark
    EXPECT_EQ(r->State(), State::Record);
    EXPECT_FALSE(ended);
    FramesUntil([&] { return r->State() == State::Stop; }, 60 * 3);
    EXPECT_EQ(r->State(), State::Stop);
    EXPECT_GT(endPosition, 10 * 44100);
    ASSERT_TRUE(ended);
}

TEST_F(AudioRecorderTest, RateFromTheDeviceCaps) {
    struct Case {
        int min, max, asked, used;
    } cases[] = {
        {0, 0, 44100, 100},       // any rate reported as 0 and 0: raised to 100
        {8000, 16000, 44100, 16000},
        {8000, 48000, 50, 8000},
        {48000, 8000, 44100, 48000},  // a maximum below the minimum takes the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        engine::AudioSystem::ResetForTests();
        Install()->SetCaps(c.min, c.max).SetSamples(std::vector<float>(10, 0.1f));
        AudioRecorder* r = NewRecorder();
        r->frequency = c.asked;
        EXPECT_TRUE(r->StartRecording());
        EXPECT_EQ(r->sampleRate(), c.used);
        EXPECT_EQ(source->clip()->frequency(), c.used);
    }
}

TEST_F(AudioRecorderTest, NoDeviceOrNoSampleLeavesItStopped) {
    AudioRecorder* quiet = NewRecorder();
    EXPECT_EQ(quiet->State(), State::Stop);
    EXPECT_EQ(Count("Microphone was not find", LogType::Warning), 1);
    quiet->StopRecording();  // no device: nothing
    Frames(2);
    EXPECT_EQ(quiet->State(), State::Stop);

    auto d = Install();
    d->SetNeverDelivers(true);
    const auto t0 = std::chrono::steady_clock::now();
    AudioRecorder* r = NewRecorder();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(r->State(), State::Stop);
    EXPECT_TRUE(AnyStartsWith("AudioRecorder: no sample", LogType::Warning));
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    EXPECT_FALSE(d->active());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioRecorderTest, ScriptsSeeStateFieldsAndEvents) {
    RegisterMediaBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    Install()->SetCaps(8000, 48000).SetGenerator(Voice([](int64_t) { return true; }));
    AudioRecorder* r = NewRecorder();
    rt.DoString("function watch(r) ends = 0; r.OnRecordingEnd:Add(function(clip) ends = clip.samples end) end");
    const script::Value arg = script::ValueOf<AudioRecorder*>::To(r);
    rt.GetFunction("watch").Invoke(std::span<const script::Value>(&arg, 1));
    Frames(90);
    rt.DoString("function check(r) return r.State, AudioRecorder.RecordingState.Record, r.noiseMin, r.currentFrameAverage end");
    auto out = rt.GetFunction("check").Invoke(std::span<const script::Value>(&arg, 1));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].ToInt64(), out[1].ToInt64());
    EXPECT_NEAR(out[2].ToDouble(), 0.1, 1e-6);
    EXPECT_NEAR(out[3].ToDouble(), 0.244141, 1e-5);
    r->StopRecording();
    auto ends = rt.DoString("return ends");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GT(ends[0].ToInt64(), 0);
}

}  // namespace
