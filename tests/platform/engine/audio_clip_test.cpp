/*
 * Checks audio data on its way from float samples to WAV bytes and back, and the clips that hold
 * it. The Wav tests encode small inputs and compare bytes at fixed offsets of the 44-byte header,
 * then damage encoded files to see that decoding ends with an exception or with just the samples
 * present. The AudioClipTest cases create clips, copy data in and out by frame offset, and load
 * clips from a bundle and from disk. Those need a player and a log capture, which the fixture
 * holds; the Wav tests need neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/wav_file.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/player.h"

using engine::AudioClip;
namespace wav = engine::wav;

namespace {

// Bytes are printed in memory order with a space after every fourth, so a little-endian number
// reads backwards: 40 appears as 28000000.
std::string Hex(const std::vector<uint8_t>& b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i && i % 4 == 0) s += ' ';
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

// Samples start at byte 44, low byte first. The cast to 16 bits restores the sign: bytes 01 80
// form 0x8001, which becomes -32767. The buffer must hold at least 46 + 2 * i bytes, as nothing is
// checked here.
int16_t SampleAt(const std::vector<uint8_t>& w, size_t i) {
    return static_cast<int16_t>(w[44 + 2 * i] | (w[45 + 2 * i] << 8));
}

// The top byte is made unsigned before its shift, because a byte of 128 or more shifted by 24 as
// an int would run into the sign bit.
uint32_t U32(const std::vector<uint8_t>& w, size_t at) {
    return w[at] | (w[at + 1] << 8) | (w[at + 2] << 16) | (static_cast<uint32_t>(w[at + 3]) << 24);
}

// Overwrites four existing bytes, low byte first, and doesn't grow the buffer.
void Put32(std::vector<uint8_t>& w, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) w[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(Wav, HeaderAndSamplesOfTheFixedLayout) {
    // Two mono 16-bit samples are 4 bytes of data, so the size at byte 4 is 36 + 4 = 40, or 0x28.
    // The byte rate is 44100 * 2 = 88200, or 0x15888. The samples are 0x4000 = 16384 and 0x8001 =
    // -32767.
    EXPECT_EQ(Hex(wav::Encode(std::vector<float>{0.5f, -1.0f}, 1, 44100)),
              "52494646 28000000 57415645 666D7420 10000000 01000100 44AC0000 88580100 02001000 64617461 "
              "04000000 00400180");
    // Six values are three stereo frames of 4 bytes: 12 bytes of data, 44 + 12 = 56 in all, 36 +
    // 12 = 48 in the outer size, and 8000 * 4 = 32000 bytes per second.
    const std::vector<uint8_t> stereo = wav::Encode(std::vector<float>(6, 0.25f), 2, 8000);
    EXPECT_EQ(stereo.size(), 56u);
    EXPECT_EQ(U32(stereo, 4), 48u);
    EXPECT_EQ(U32(stereo, 28), 32000u);  // byte rate
    EXPECT_EQ(stereo[32], 4);            // block align
    EXPECT_EQ(U32(stereo, 40), 12u);
}

TEST(Wav, SamplesAreClampedAndRoundedHalfToEven) {
    // The scale is 32767 on both sides of zero, so -1 gives -32767 and not -32768. NaN has no
    // place in the range and becomes silence.
    struct Case {
        float in;
        int16_t out;
    } cases[] = {
        {1.0f, 32767},  {-1.0f, -32767}, {0.5f, 16384},  // 16383.5 rounds to the even 16384
        {-0.5f, -16384}, {0.0f, 0},
        {2.0f, 32767},  // outside [-1, 1]: clamped, no 16-bit overflow
        {-7.5f, -32767}, {INFINITY, 32767}, {-INFINITY, -32767}, {NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto w = wav::Encode(std::vector<float>{c.in}, 1, 100);
        EXPECT_EQ(SampleAt(w, 0), c.out);
    }
}

TEST(Wav, DecodeReadsBackWhatWasWritten) {
    std::vector<float> in = {0.0f, 0.25f, -0.25f, 0.5f, -0.5f, 0.75f};
    const auto w = wav::Encode(in, 2, 22050);
    engine::DecodedAudio d = wav::Decode(w);
    EXPECT_EQ(d.frames, 3);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.frequency, 22050);
    ASSERT_EQ(d.samples.size(), in.size());
    // The tolerance is two steps of 1/32768, which leaves room for the rounding to 16 bits.
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(d.samples[i], in[i], 1.0 / 16384) << i;
}

TEST(Wav, DecodeNeverReadsPastTheData) {
    std::vector<float> in(100, 0.5f);
    const auto good = wav::Encode(in, 1, 8000);

    // The header claims more data than the file holds: only what is there.
    auto longer = good;
    // Byte 40 holds the data size and byte 4 the outer size, which is 36 larger. Both claim far
    // more than the 200 bytes of samples that follow.
    Put32(longer, 40, 1000000);
    Put32(longer, 4, 1000036);
    engine::DecodedAudio d = wav::Decode(longer);
    EXPECT_EQ(d.frames, 100);

    // Cut in the middle of the samples.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 44 + 20);
    // The header still promises 200 bytes, but 20 are left: 10 samples of 2 bytes.
    EXPECT_EQ(wav::Decode(cut).frames, 10);

    // A "LIST" chunk before the samples whose one entry, of a kind the
    // decoding library does not know, claims a size of -13: the library
    // would step back over it for ever.
    auto listed = good;
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 12, 0, 0, 0, 'I', 'N', 'F', 'O',
                                       'Z', 'Z', 'Z', 'Z', 0xF3, 0xFF, 0xFF, 0xFF};
    // Byte 36 is where the data chunk's header begins, so the list lands between the format and
    // the samples.
    listed.insert(listed.begin() + 36, list.begin(), list.end());
    // The outer size grows with the 20 inserted bytes, which leaves the entry's own size as the
    // one wrong number.
    Put32(listed, 4, U32(listed, 4) + static_cast<uint32_t>(list.size()));

    // After the samples, an "INFO" chunk claiming 4 GiB, on bytes the
    // library goes on reading as chunk headers without end.
    auto trailed = good;
    const std::vector<uint8_t> info = {'I', 'N', 'F', 'O', 0xFF, 0xFF, 0xFF, 0xFF};
    trailed.insert(trailed.end(), info.begin(), info.end());
    trailed.insert(trailed.end(), 68, 0xFF);
    trailed.push_back(0xDF);
    trailed.insert(trailed.end(), 30, 0xFF);
    // The outer size doesn't count the first 8 bytes of the file.
    Put32(trailed, 4, static_cast<uint32_t>(trailed.size() - 8));

    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Encoding no samples gives a complete header with a data size of 0, which decoding still
    // refuses. The cut at 30 bytes falls inside the format chunk, which runs to byte 36.
    std::vector<Bad> bad = {
        {"a list entry runs past the end", listed},
        {"a chunk after the samples runs past the end", trailed},
        {"empty", {}},
        {"not audio", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"no sample frames", wav::Encode(std::vector<float>{}, 1, 8000)},
        {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_THROW(wav::Decode(b.bytes), base::IOException);
    }
}

class AudioClipTest : public ::testing::Test {
protected:
    engine::Player player;
    enginetest::LogCapture log;
};

TEST_F(AudioClipTest, CreateRefusesSizesOfZeroOrLess) {
    struct Case {
        int frames, channels, frequency;
    } cases[] = {{0, 1, 100}, {-1, 1, 100}, {10, 0, 100}, {10, -2, 100}, {10, 1, 0}, {10, 1, -44100},
                 {1 << 30, 4, 100}};  // more values than 2^31 - 1
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + "/" + std::to_string(c.channels) + "/" + std::to_string(c.frequency));
        // One value is out of range in each of the first six cases, so each check is reached on
        // its own. In the last, every value is valid and just the product is too large: 2^30 * 4 =
        // 2^32.
        EXPECT_THROW(AudioClip::Create("x", c.frames, c.channels, c.frequency, false), base::ArgumentException);
    }
    AudioClip* clip = AudioClip::Create("voice", 44100, 2, 22050, false);
    EXPECT_EQ(clip->name(), "voice");
    // The sample count is per channel: 44100 frames at 22050 Hz last 2 s, though the clip holds
    // 88200 values.
    EXPECT_EQ(clip->samples(), 44100);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    EXPECT_EQ(clip->type(), engine::AssetType::Audio);
}

TEST_F(AudioClipTest, DataAtAFrameOffsetAndRefusedOutsideTheClip) {
    AudioClip* clip = AudioClip::Create("c", 4, 2, 100, false);
    // The offset counts frames, not values. With two channels, frame 1 begins at index 2, so the
    // four values fill indices 2 to 5 and the rest stays 0.
    EXPECT_TRUE(clip->SetData(std::vector<float>{1, 2, 3, 4}, 1));
    std::vector<float> all(8, -9);
    EXPECT_TRUE(clip->GetData(all, 0));
    EXPECT_EQ(all, (std::vector<float>{0, 0, 1, 2, 3, 4, 0, 0}));

    // The clip has 4 frames. In turn: a negative start, a start past the end, two frames from
    // frame 3 that would end at 5, and five frames from the start.
    struct Case {
        size_t count;
        int offset;
    } outside[] = {{2, -1}, {2, 5}, {4, 3}, {10, 0}};
    for (const Case& c : outside) {
        SCOPED_TRACE(std::to_string(c.count) + " at " + std::to_string(c.offset));
        std::vector<float> buf(c.count, -9);
        log.entries.clear();
        EXPECT_FALSE(clip->GetData(buf, c.offset));
        EXPECT_EQ(buf, std::vector<float>(c.count, -9));  // untouched
        EXPECT_FALSE(clip->SetData(buf, c.offset));
        // One error comes from GetData and one from SetData.
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(log.entries[0].type, engine::LogType::Error);
    }
    std::vector<float> none;
    EXPECT_TRUE(clip->GetData(none, 4));  // nothing at the end is inside

    engine::DestroyImmediate(clip);
    // The raw pointer is still used after the destruction on purpose: a reference made from it
    // counts as empty, and calls through it throw.
    EXPECT_FALSE(engine::Ref<AudioClip>(clip));
    EXPECT_THROW(clip->GetData(none, 0), base::NullReferenceException);
    EXPECT_THROW(wav::Encode(*clip), base::NullReferenceException);
}

TEST_F(AudioClipTest, BundleAudioEntriesLoadAsClips) {
    engine::BundleWriter w;
    w.Add("Assets/_Resource/Sound/click.wav", engine::AssetType::Audio,
          wav::Encode(std::vector<float>{0.5f, 0.5f, -0.5f, -0.5f}, 2, 16000));
    // The writer takes the three bytes without looking at them, so the failure appears on loading,
    // as a null result and a log entry.
    w.Add("Assets/_Resource/Sound/broken.wav", engine::AssetType::Audio, {1, 2, 3});
    auto* b = engine::AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(w.ToBytes()), "sound");
    ASSERT_NE(b, nullptr);
    // The lookup ignores case, while the clip's name keeps the spelling of the stored path,
    // without folder and extension.
    auto* clip = b->LoadAsset<AudioClip>("assets/_resource/sound/CLICK.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "click");
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 16000);
    // A second load, by another spelling and without a type, returns the same object and doesn't
    // decode a new clip.
    EXPECT_EQ(b->LoadAsset("Assets/_Resource/Sound/click.wav"), clip);

    EXPECT_EQ(b->LoadAsset("Assets/_Resource/Sound/broken.wav"), nullptr);
    EXPECT_TRUE(log.Contains("broken"));
    engine::Ref<AudioClip> held(clip);
    // Unloading with true also destroys the clips already loaded, which the reference shows by
    // turning empty.
    b->Unload(true);
    EXPECT_FALSE(held);
}

TEST_F(AudioClipTest, ReadClipFromAFile) {
    const std::string dir = ::testing::TempDir() + "audio_clip_test";
    base::file::CreateDirectories(dir);
    const std::string path = dir + "/take.wav";
    base::file::WriteAllBytes(path, wav::Encode(std::vector<float>(300, 0.25f), 1, 100));
    AudioClip* clip = wav::ReadClip(path);
    // The name is the file's name without its extension; 300 frames at 100 Hz last 3 s.
    EXPECT_EQ(clip->name(), "take");
    EXPECT_FLOAT_EQ(clip->length(), 3.0f);
    EXPECT_THROW(wav::ReadClip(dir + "/missing.wav"), base::FileNotFoundException);
    base::file::DeleteDirectory(dir, true);
}
