// MicroPhoneInput: the shared recorder, its take, the WAV file and playback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <optional>

#include "media/bind.h"
#include "media/micro_phone_input.h"
#include "media_test_support.h"
#include "platform/engine/audio/wav_file.h"
#include "platform/engine/game_object.h"
#include "platform/script/runtime.h"

namespace {

using engine::LogType;

// Two choices set up each case. WithSource gives a recorder with an audio source, while
// getInstance alone creates MicObj without one; Install provides a microphone, and tests that
// leave it out run the path without a device.
class MicroPhoneInputTest : public mediatest::MediaTest {
protected:
    // The shared instance on an object that has an audio source.
    MicroPhoneInput* WithSource() {
        auto* go = engine::GameObject::Create("Recorder");
        // The source is added first, so it is already on the object when the recorder's Awake
        // runs.
        source = go->AddComponent<engine::AudioSource>();
        return go->AddComponent<MicroPhoneInput>();
    }
    // Stays null until WithSource has been called.
    engine::AudioSource* source = nullptr;
};

// Follows the shared instance through its life: created on demand, created again after its object
// is destroyed, and replaced by a component placed on another object.
TEST_F(MicroPhoneInputTest, SharedInstanceOnMicObj) {
    MicroPhoneInput* m = MicroPhoneInput::getInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "MicObj");
    EXPECT_EQ(m->gameObject()->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(m->audio(), nullptr);
    EXPECT_EQ(MicroPhoneInput::getInstance(), m);
    EXPECT_EQ(Count("Microphone.devices is null"), 1);  // the device list was read once

    engine::GameObject* old = m->gameObject();
    engine::DestroyImmediate(old);
    MicroPhoneInput* again = MicroPhoneInput::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject()->name(), "MicObj");

    MicroPhoneInput* mine = WithSource();  // Awake makes it the shared one
    EXPECT_EQ(MicroPhoneInput::getInstance(), mine);
    EXPECT_EQ(mine->audio(), source);
    engine::AudioSource* other = engine::GameObject::Create("Other")->AddComponent<engine::AudioSource>();
    mine->set_audio(other);  // ignored
    EXPECT_EQ(mine->audio(), source);
    // Writing the field does take effect, and audio() returns it, whereas the setter above left
    // the value alone.
    mine->_audio = other;
    EXPECT_EQ(mine->audio(), other);
}

// recordingNow follows the start and stop calls, not the device: it turns true even though nothing
// can be recorded. No take, file or StartRecord log results.
TEST_F(MicroPhoneInputTest, WithoutADeviceOnlyTheMarkChanges) {
    MicroPhoneInput* m = WithSource();
    m->StartRecord();
    EXPECT_TRUE(m->recordingNow());
    EXPECT_GE(Count("Microphone.devices is null"), 1);
    Frames(10);
    m->StopRecord();
    EXPECT_FALSE(m->recordingNow());
    EXPECT_EQ(m->recording(), nullptr);
    EXPECT_FALSE(base::file::Exists(m->GetSaveFilePath()));
    EXPECT_EQ(Count("StartRecord"), 0);
}

TEST_F(MicroPhoneInputTest, ThreeSecondsGiveATrimmedClipAndItsFile) {
    auto d = Install();
    d->SetGenerator([](int64_t i, int) { return static_cast<float>(std::sin(static_cast<double>(i) * 0.01)); });
    MicroPhoneInput* m = WithSource();
    m->StartRecord();
    EXPECT_EQ(Count("StartRecord"), 1);
    // At 60 frames a second this is three seconds, and 3 * 44100 gives the 132300 samples expected
    // below.
    Frames(180);
    m->StopRecord();
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    engine::AudioClip* take = m->recording();
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->samples(), 132300);
    EXPECT_EQ(take->channels(), 1);
    EXPECT_EQ(take->frequency(), 44100);
    EXPECT_EQ(take->name(), "Microphone");
    EXPECT_EQ(m->GetSaveFilePath(), (dir_ / "qorv_microPhoneInput.wav").string());
    // A 44-byte header plus two bytes for each of the 132300 mono samples: 132300 * 2 = 264600.
    EXPECT_EQ(base::file::Length(m->GetSaveFilePath()), 44 + 264600);
    // The first text is logged on each stop call, the second only when a recording is really
    // ended; the repeated stop below tells them apart.
    EXPECT_EQ(Count("read StopRecord"), 1);
    EXPECT_EQ(Count("excute StopRecord"), 1);

    // Measuring the length loads the file and leaves the loaded clip on the source. PlayRecord
    // then swaps in the take held in memory.
    EXPECT_FLOAT_EQ(m->GetAudioFromFileLenth(), 3.0f);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->samples(), 132300);

    // Mute and loop are switched on first so that the checks after PlayRecord prove it resets
    // them.
    source->set_mute(true);
    source->set_loop(true);
    m->PlayRecord();  // from memory
    EXPECT_EQ(source->clip(), take);
    EXPECT_FALSE(source->mute());
    EXPECT_FALSE(source->loop());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Count("MicroPhoneInput.PlayRecord"), 1);

    // A second stop only logs.
    m->StopRecord();
    EXPECT_EQ(Count("read StopRecord"), 2);
    EXPECT_EQ(Count("excute StopRecord"), 1);
    EXPECT_EQ(m->recording(), take);
}

// Stopping before any frame has run leaves the recording position at 0, so there are no samples to
// keep. The device must still be released, and a warning takes the place of the normal completion
// log.
TEST_F(MicroPhoneInputTest, AStopAtPositionZeroKeepsNothing) {
    auto d = Install();
    MicroPhoneInput* m = WithSource();
    m->StartRecord();
    m->StopRecord();  // no frame has passed
    EXPECT_FALSE(engine::Microphone::IsRecording(std::nullopt));
    EXPECT_FALSE(d->active());
    EXPECT_EQ(m->recording(), nullptr);
    EXPECT_FALSE(base::file::Exists(m->GetSaveFilePath()));
    EXPECT_TRUE(AnyStartsWith("MicroPhoneInput.StopRecord", LogType::Warning));
    EXPECT_EQ(Count("excute StopRecord"), 0);
}

// Each bad file must give a length of -1 and a warning, leave the source without a clip, and not
// let an exception escape from either call.
TEST_F(MicroPhoneInputTest, FileFailuresAreLoggedAsWarnings) {
    MicroPhoneInput* m = WithSource();
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> file;
    } cases[] = {
        {"no file", std::nullopt},
        {"no sample frames", engine::wav::Encode(std::vector<float>{}, 1, 44100)},
        {"not audio", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case wrote; std::filesystem::remove simply returns false if
        // there is no such file.
        std::filesystem::remove(m->GetSaveFilePath());
        if (c.file) base::file::WriteAllBytes(m->GetSaveFilePath(), *c.file);
        // Cleared per case, so a warning left by an earlier case cannot satisfy the checks.
        log_.clear();
        EXPECT_EQ(m->GetAudioFromFileLenth(), -1.0f);
        EXPECT_TRUE(AnyStartsWith("GetAudioFromFileLenth:", LogType::Warning));
        EXPECT_EQ(source->clip(), nullptr);
        m->PlayRecord();  // from the file: logged, swallowed
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(AnyStartsWith("MicroPhoneInput.PlayAudioFromFile", LogType::Warning));
    }

    // A header claiming more data than the file holds: only what is there.
    auto bytes = engine::wav::Encode(std::vector<float>(4410, 0.5f), 1, 44100);
    // Bytes 40 to 43 hold the data size, low byte first. They now claim 0x00FFFFFF = 16777215
    // bytes, while the file holds 4410 * 2 = 8820.
    bytes[40] = 0xFF;
    bytes[41] = 0xFF;
    bytes[42] = 0xFF;
    bytes[43] = 0x00;
    base::file::WriteAllBytes(m->GetSaveFilePath(), bytes);
    // 4410 samples at 44100 a second last 0.1 s, so the length comes from the data present and not
    // from the header's claim.
    EXPECT_FLOAT_EQ(m->GetAudioFromFileLenth(), 0.1f);
    m->PlayRecord();
    EXPECT_TRUE(source->isPlaying());
}

// Recording works without an audio source, since the take is kept on the recorder. Only playback
// and the length check need a source, and both answer with a warning.
TEST_F(MicroPhoneInputTest, NoSourceIsAWarningNotACrash) {
    Install();
    MicroPhoneInput* m = MicroPhoneInput::getInstance();  // MicObj has no source
    m->StartRecord();
    Frames(30);
    m->StopRecord();
    ASSERT_NE(m->recording(), nullptr);
    log_.clear();
    m->PlayRecord();
    EXPECT_EQ(Count("MicroPhoneInput.PlayAudioFromFile() audio is null", LogType::Warning), 1);
    EXPECT_EQ(m->GetAudioFromFileLenth(), -1.0f);
    EXPECT_TRUE(AnyStartsWith("GetAudioFromFileLenth:", LogType::Warning));
}

TEST_F(MicroPhoneInputTest, AFailedSaveKeepsThePreviousRecording) {
    Install();
    MicroPhoneInput* m = WithSource();
    m->StartRecord();
    Frames(6);  // 4410 frames
    m->StopRecord();
    const auto before = base::file::ReadAllBytes(m->GetSaveFilePath());
    // Six frames are 0.1 s, so 4410 samples or 8820 bytes follow the header.
    ASSERT_EQ(before.size(), 44u + 8820u);

    // Files may not grow past 64 KiB: the longer take cannot be written.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // The second take needs 44 + 44100 * 2 = 88244 bytes, more than the 65536 allowed. Only the
    // soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 64 * 1024;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    m->StartRecord();
    Frames(60);
    // Set only around the stop, which is what writes the file, and lifted before the checks, so
    // that a failing check cannot leave the limit in place.
    setrlimit(RLIMIT_FSIZE, &small);
    m->StopRecord();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(AnyStartsWith("MicroPhoneInput.Save", LogType::Error));
    // The old file must be unchanged byte for byte, so a failed write may neither truncate it nor
    // leave part of the new take in it.
    EXPECT_EQ(base::file::ReadAllBytes(m->GetSaveFilePath()), before);
    EXPECT_EQ(m->recording()->samples(), 44100);  // the take itself is kept in memory
}

TEST_F(MicroPhoneInputTest, ScriptsSeeTheBoundMembers) {
    RegisterMediaBindings();
    script::Runtime rt;
    rt.BindClasses();
    rt.Start();
    // Gives the script a source to find by name, because the shared recorder is created on MicObj
    // without one.
    engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    // Repeats the setter and field difference from the script side: assigning audio changes
    // nothing, assigning _audio does. No microphone is installed, so start and stop leave no file
    // and the length is -1.
    auto r = rt.DoString(
        "local m = MicroPhoneInput.getInstance()\n"
        "assert(m == MicroPhoneInput.getInstance())\n"
        "assert(m.audio == nil)\n"
        "local s = GameObject.Find('Speaker'):GetComponent('engine.AudioSource')\n"
        "m.audio = s\n"
        "assert(m.audio == nil and m._audio == nil)\n"
        "m._audio = s\n"
        "assert(m.audio == s)\n"
        "assert(MicroPhoneInput.GetMicLength() == false)\n"
        "m:StartRecord()\n"
        "m:StopRecord()\n"
        "assert(m:GetAudioFromFileLenth() == -1)\n"
        "return m:GetSaveFilePath()\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsString(), (dir_ / "qorv_microPhoneInput.wav").string());
}

}  // namespace
