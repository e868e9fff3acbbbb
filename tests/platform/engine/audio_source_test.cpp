/*
 * Drives audio playback, spectrum reading and microphone capture by stepping a player through
 * frames of fixed length, with no need for audio hardware. Sources and scripted microphones move
 * their positions by the frame time, so each expected position is frames / 60 * frequency. The
 * audio system is shared by the whole process, which is why the fixture resets it before and after
 * each test. Microphone tests install a scripted device, record into a clip, and in places let a
 * source play that same clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "platform/base/errors.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/microphone.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::FFTWindow;

namespace {

// At the 100 Hz of the short test clips a frame is 1.67 samples, so positions are compared after
// numbers of frames that give whole samples, such as 6 for 10.
constexpr double kFrame = 1.0 / 60;

class AudioSourceTest : public ::testing::Test {
protected:
    // Installed devices and a paused listener would otherwise carry over from one test to the
    // next. TearDown runs before the fixture's members are destroyed, so the player still exists
    // during the last reset.
    void SetUp() override { engine::AudioSystem::ResetForTests(); }
    void TearDown() override { engine::AudioSystem::ResetForTests(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(kFrame);
    }
    AudioSource* NewSource() { return engine::GameObject::Create("speaker")->AddComponent<AudioSource>(); }
    // `seconds` long at 100 Hz, mono.
    AudioClip* Clip(float seconds) {
        // The product is rounded, because truncating a float just below a whole number would lose
        // a frame.
        return AudioClip::Create("tone", static_cast<int>(std::lround(seconds * 100)), 1, 100, false);
    }

    engine::Player player;
};

TEST_F(AudioSourceTest, DefaultsOfANewSource) {
    AudioSource* s = NewSource();
    EXPECT_EQ(s->clip(), nullptr);
    EXPECT_EQ(s->volume(), 1.0f);
    EXPECT_FALSE(s->loop());
    EXPECT_FALSE(s->mute());
    EXPECT_EQ(s->spatialBlend(), 0.0f);
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(s->minDistance(), 1.0f);
    EXPECT_EQ(s->maxDistance(), 500.0f);
    EXPECT_FALSE(s->isPlaying());
    // NaN fails every comparison, so a plain clamp could let it through; the volume must come out
    // as 0.
    s->set_volume(NAN);
    EXPECT_EQ(s->volume(), 0.0f);
    s->set_spatialBlend(3);
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    s->Play();  // no clip: nothing plays
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlaybackFollowsUnscaledFrameTimeAndStopsAtTheEnd) {
    AudioSource* s = NewSource();
    s->set_clip(Clip(0.5f));
    s->Play();
    engine::Time::set_timeScale(0.25f);  // scaled time does not matter
    // 15 frames are 0.25 s, which is 25 samples at 100 Hz. Scaled by 0.25 it would be about 6.
    Frames(15);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 25);
    EXPECT_NEAR(s->time(), 0.25, 1e-6);
    Frames(14);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);  // 30 frames: 0.5 s, the clip's end
    EXPECT_FALSE(s->isPlaying());
    // Reaching the end puts the position back to 0, so it can't be told from a source that never
    // started.
    EXPECT_EQ(s->timeSamples(), 0);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPauseHolds) {
    AudioSource* s = NewSource();
    s->set_clip(Clip(0.5f));
    s->set_loop(true);
    s->Play();
    Frames(36);  // 0.6 s
    EXPECT_TRUE(s->isPlaying());
    // 60 samples played of a 50-sample clip leave 10 after the wrap.
    EXPECT_EQ(s->timeSamples(), 10);
    s->Pause();
    Frames(6);
    // A paused source doesn't count as playing but keeps its position, unlike a stopped one.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 10);
    s->UnPause();
    engine::AudioListener::set_pause(true);  // a paused listener holds every source
    Frames(6);
    EXPECT_EQ(s->timeSamples(), 10);
    // The source was resumed while the listener was paused, so the 10 samples of the next 6 frames
    // show that both holds are gone.
    engine::AudioListener::set_pause(false);
    Frames(6);
    EXPECT_EQ(s->timeSamples(), 20);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
}

TEST_F(AudioSourceTest, DelayedStartAndOneShots) {
    AudioSource* s = NewSource();
    s->set_clip(Clip(5));
    // The delay is 15 frames long: after 14 the source is still waiting and doesn't count as
    // playing, after 16 it has begun.
    s->PlayDelayed(0.25f);
    Frames(14);
    EXPECT_FALSE(s->isPlaying());
    Frames(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->timeSamples(), 0);
    s->Stop();

    // One-shots overlap and each runs to its own end: the first is over after 30 frames, the
    // second after 60. They make the source count as playing although its own clip was stopped.
    s->PlayOnce(Clip(0.5f));
    s->PlayOnce(Clip(1));
    s->PlayOnce(nullptr);  // plays nothing
    EXPECT_EQ(s->playingOnceCount(), 2u);
    EXPECT_TRUE(s->isPlaying());
    Frames(30);
    EXPECT_EQ(s->playingOnceCount(), 1u);
    Frames(30);
    EXPECT_EQ(s->playingOnceCount(), 0u);
    EXPECT_FALSE(s->isPlaying());

    s->PlayOnce(Clip(1));
    s->Stop();  // ends one-shots too
    EXPECT_EQ(s->playingOnceCount(), 0u);
}

TEST_F(AudioSourceTest, ADestroyedClipStopsTheSource) {
    AudioSource* s = NewSource();
    AudioClip* c = Clip(2);
    s->set_clip(c);
    s->Play();
    engine::DestroyImmediate(c);
    // The frame after the destruction is where the source has to cope with a clip that is gone.
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip(), nullptr);
}

// A sine of amplitude 0.5 with `cycles` cycles per 2048 samples.
std::vector<float> Sine(size_t n, double cycles) {
    std::vector<float> v(n);
    // Eight whole cycles fit in 2048 samples, so a window of that size has no cut-off cycle to
    // smear over other bins.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) / 2048));
    return v;
}

TEST_F(AudioSourceTest, SpectrumOfASine) {
    AudioSource* s = NewSource();
    AudioClip* c = AudioClip::Create("sine", 44100, 1, 44100, false);
    c->SetData(Sine(44100, 8), 0);
    s->set_clip(c);
    s->Play();
    // The spectrum looks back from the playing position, so at least 2048 samples must have been
    // played for the window to be full.
    Frames(6);  // 4410 samples in
    std::vector<float> bins(1024);
    s->GetSpectrum(bins, 0, FFTWindow::Rectangular);
    // 1024 bins come from a window of twice as many samples. A sine's magnitude divided by the
    // window's length is half its amplitude: 0.5 / 2 = 0.25.
    EXPECT_NEAR(bins[8], 0.25f, 1e-5);
    for (size_t k = 0; k < bins.size(); ++k)
        if (k != 8) {
            EXPECT_LT(bins[k], 1e-6) << k;
        }

    // Windows shape the peak; each keeps it at bin 8.
    for (FFTWindow w : {FFTWindow::Triangle, FFTWindow::Hamming, FFTWindow::Blackman}) {
        SCOPED_TRACE(static_cast<int>(w));
        s->GetSpectrum(bins, 0, w);
        EXPECT_EQ(std::max_element(bins.begin(), bins.end()) - bins.begin(), 8);
        // The textbook windows average about 0.5, 0.54 and 0.42, which would put the peak between
        // 0.10 and 0.14, well inside both bounds.
        EXPECT_LT(bins[8], 0.25f);
        EXPECT_GT(bins[8], 0.05f);
    }

    // 1000 is not a power of two. Of the sizes further down, 32 and 16384 are powers of two but
    // lie outside the accepted range.
    std::vector<float> bad(1000);
    EXPECT_THROW(s->GetSpectrum(bad, 0, FFTWindow::Rectangular), base::ArgumentException);
    // The clip is mono, so channel 0 is its last one.
    EXPECT_THROW(s->GetSpectrum(bins, 1, FFTWindow::Rectangular), base::ArgumentOutOfRangeException);
    for (size_t n : {32u, 16384u}) {
        std::vector<float> v(n);
        EXPECT_THROW(s->GetSpectrum(v, 0, FFTWindow::Rectangular), base::ArgumentException) << n;
    }
}

TEST_F(AudioSourceTest, SpectrumHasZerosBeforeTheStartAndNothingWhenStopped) {
    AudioSource* s = NewSource();
    // The rate of 60000 Hz makes one short frame exactly 32 samples long.
    AudioClip* c = AudioClip::Create("dc", 1000, 1, 60000, false);
    c->SetData(std::vector<float>(1000, 1.0f), 0);
    s->set_clip(c);
    // The bins start at -1, so the zeros prove that a stopped source overwrites the buffer and
    // doesn't leave it as it was.
    std::vector<float> bins(64, -1);
    s->GetSpectrum(bins, 0, FFTWindow::Rectangular);
    EXPECT_EQ(bins, std::vector<float>(64, 0.0f));
    s->Play();
    player.Frame(32.0 / 60000);  // 32 samples played of a window of 128
    s->GetSpectrum(bins, 0, FFTWindow::Rectangular);
    // Bin 0 is the mean of the window: 32 ones and 96 zeros give 0.25.
    EXPECT_NEAR(bins[0], 32.0 / 128, 1e-6);
}

// ---- microphone ---------------------------------------------------------------

class MicrophoneTest : public AudioSourceTest {
protected:
    // The test keeps a share of the device, so it can go on scripting it and ask whether it is
    // active after handing it over.
    std::shared_ptr<engine::ScriptedMicrophoneDevice> Install(std::string name = "Mic") {
        auto d = std::make_shared<engine::ScriptedMicrophoneDevice>(std::move(name));
        engine::Microphone::InstallDevice(d);
        return d;
    }
};

TEST_F(MicrophoneTest, NoDeviceGivesNoBuffer) {
    enginetest::LogCapture log;
    EXPECT_TRUE(engine::Microphone::devices().empty());
    EXPECT_EQ(engine::Microphone::Start(std::nullopt, false, 10, 44100), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, engine::LogType::Error);
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    EXPECT_EQ(engine::Microphone::GetPosition(std::nullopt), 0);
    // Both start at -1 to show that the call writes 0 when there is no device.
    int lo = -1, hi = -1;
    engine::Microphone::GetDeviceCaps(std::nullopt, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

TEST_F(MicrophoneTest, CaptureFollowsFrameTimeWithoutDrift) {
    auto d = Install();
    // The sign depends on the sample's index, so the first three samples read back show that
    // capture began at index 0 and skipped none.
    d->SetGenerator([](int64_t i, int) { return i % 2 ? 0.5f : -0.5f; });
    AudioClip* buf = engine::Microphone::Start(std::nullopt, false, 10, 44100);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(buf->samples(), 441000);
    EXPECT_EQ(buf->channels(), 1);
    EXPECT_TRUE(engine::Microphone::IsRecording("Mic"));
    AudioSource* s = NewSource();
    s->set_clip(AudioClip::Create("long", 441000, 1, 44100, false));
    s->Play();
    Frames(180);
    // 180 frames are 3 s, or 735 samples each. A step of 1/60 is not exact in binary, so cutting
    // every frame's share to whole samples could fall behind; the exact total rules that out.
    EXPECT_EQ(engine::Microphone::GetPosition(std::nullopt), 132300);
    EXPECT_EQ(s->timeSamples(), 132300);  // sources count the same way
    std::vector<float> head(3);
    buf->GetData(head, 0);
    EXPECT_EQ(head, (std::vector<float>{-0.5f, 0.5f, -0.5f}));
    engine::Microphone::End(std::nullopt);
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    EXPECT_EQ(engine::Microphone::GetPosition(std::nullopt), 0);
    EXPECT_FALSE(d->active());
    // A device is installed at this point, so the exceptions can come from the arguments alone.
    EXPECT_THROW(engine::Microphone::Start(std::nullopt, false, 0, 44100), base::ArgumentException);
    EXPECT_THROW(engine::Microphone::Start(std::nullopt, false, 1, 0), base::ArgumentException);
}

TEST_F(MicrophoneTest, BuffersStopAtTheirEndOrWrap) {
    // The buffer holds 1 s at 100 Hz, so 100 samples. 90 frames capture 150: without a loop the
    // position stops at 100, with one it is 150 - 100 = 50.
    struct Case {
        bool loop;
        int framesRun;
        int position;
        bool recording;
    } cases[] = {
        {false, 90, 100, false},  // 150 frames of capture into 100: stops, position stays at the length
        {true, 90, 50, true},     // wraps
        {true, 60, 0, true},      // exactly one length: back at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loop) + " " + std::to_string(c.framesRun));
        // The reset drops the device and recording of the case before, so a new device is
        // installed each round.
        engine::AudioSystem::ResetForTests();
        auto d = Install();
        d->SetSamples(std::vector<float>(1000, 0.25f));
        AudioClip* buf = engine::Microphone::Start("Mic", c.loop, 1, 100);
        Frames(c.framesRun);
        EXPECT_EQ(engine::Microphone::GetPosition("Mic"), c.position);
        EXPECT_EQ(engine::Microphone::IsRecording("Mic"), c.recording);
        std::vector<float> last(1);
        // The last sample is filled in all three cases, so stopping or wrapping must not lose the
        // end of the buffer.
        buf->GetData(last, 99);
        EXPECT_EQ(last[0], 0.25f);
    }
}

TEST_F(MicrophoneTest, DelayedAndSilentDevices) {
    auto late = Install("Late");
    late->SetFirstSampleDelay(0.5).SetSamples({0.1f, 0.2f, 0.3f});
    auto mute = Install("Mute");
    mute->SetNeverDelivers(true).SetCaps(8000, 48000);
    EXPECT_EQ(engine::Microphone::devices(), (std::vector<std::string>{"Late", "Mute"}));
    int lo = 0, hi = 0;
    engine::Microphone::GetDeviceCaps("Mute", lo, hi);
    EXPECT_EQ(lo, 8000);
    EXPECT_EQ(hi, 48000);

    AudioClip* buf = engine::Microphone::Start("Late", false, 2, 100);
    engine::Microphone::Start("Mute", false, 2, 100);
    // 29 frames are 0.483 s, just short of the 0.5 s delay.
    Frames(29);
    EXPECT_EQ(engine::Microphone::GetPosition("Late"), 0);
    Frames(7);  // 0.6 s: 10 frames after the delay
    EXPECT_EQ(engine::Microphone::GetPosition("Late"), 10);
    std::vector<float> head(4);
    buf->GetData(head, 0);
    EXPECT_EQ(head, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));  // then silence
    EXPECT_EQ(engine::Microphone::GetPosition("Mute"), 0);
    // A device that delivers nothing still counts as recording; a position staying at 0 is the
    // sign of its silence.
    EXPECT_TRUE(engine::Microphone::IsRecording("Mute"));

    // Waiting inside a frame follows the real time spent.
    late->SetFirstSampleDelay(0.02);
    engine::Microphone::Start("Late", false, 2, 1000);
    // No frame runs here, so the call itself has to let the 20 ms pass and move the position. The
    // silent device runs into its time limit and gives false.
    EXPECT_TRUE(engine::Microphone::WaitForFirstSample("Late", 5.0));
    EXPECT_GE(engine::Microphone::GetPosition("Late"), 1);
    EXPECT_FALSE(engine::Microphone::WaitForFirstSample("Mute", 0.05));
}

TEST_F(MicrophoneTest, ASourceOnTheBufferReadsWhatTheDeviceWrote) {
    auto d = Install();
    d->SetGenerator([](int64_t i, int) {
        return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 8 * static_cast<double>(i) / 2048));
    });
    AudioClip* buf = engine::Microphone::Start(std::nullopt, false, 10, 44100);
    AudioSource* s = NewSource();
    s->set_clip(buf);
    s->Play();
    // Four frames are 2940 samples, enough for the 2048-sample window. Buffer and source move on
    // together, so what the window looks back on has already been recorded.
    Frames(4);
    std::vector<float> bins(1024);
    s->GetSpectrum(bins, 0, FFTWindow::Rectangular);
    EXPECT_NEAR(bins[8], 0.25f, 1e-5);
    engine::DestroyImmediate(buf);  // ends the recording
    Frames(1);
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    EXPECT_FALSE(d->active());
}

}  // namespace
