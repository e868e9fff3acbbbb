// The sound manager: channels made at start, the two switches, the music
// rule, one-shots, positional sounds and the kept clips; its script binding
// and its place in the start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_facade.h"
#include "core/bind.h"
#include "core/manager_name.h"
#include "platform/base/errors.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/engine/prefs.h"
#include "platform/engine/scene.h"
#include "platform/script/runtime.h"
#include "services/bind.h"
#include "services/sound_manager.h"
#include "tests/core/spine_fixture.h"

namespace AppFramework {
// Passes both const lookups of the clip store through unchanged, so a test can ask what a key
// yields. Scripts can reach neither; ScriptsReachThePublicMembersAndPrefs checks that.
class SoundManagerTestPeer {
public:
    static engine::AudioClip* Get(const SoundManager& m, const std::string& key) { return m.Get(key); }
    static engine::AudioClip* LoadAudioClip(const SoundManager& m, const std::string& key) {
        return m.LoadAudioClip(key);
    }
};
}  // namespace AppFramework

namespace {

using AppFramework::SoundManager;
using AppFramework::SoundManagerTestPeer;
using engine::AudioClip;
using engine::AudioSource;

// Frame counts in the tests rest on this step: 14 frames are about 0.233 s and 16 about 0.267 s,
// which bracket the 0.25 s delay in PositionalSoundOnATarget. Another value needs new counts
// there.
constexpr double kFrame = 1.0 / 60;

class SoundManagerTest : public ::testing::Test {
protected:
    // The order matters: the audio system is cleared before a source exists, then the component is
    // added, then one frame runs its Start. The three channels exist only after that frame; used
    // earlier, PlayClip throws a NullReferenceException.
    void SetUp() override {
        engine::AudioSystem::ResetForTests();
        app = engine::GameObject::Create("Application");
        sm = app->AddComponent<SoundManager>();
        player.Frame(kFrame);  // Start
    }
    void TearDown() override { engine::AudioSystem::ResetForTests(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player.Frame(kFrame);
    }
    // Makes a mono clip at 1000 samples per second, so one sample lasts a millisecond:
    // Clip("purr", 2) has 2000 samples. The name matters too, because the music rule compares it
    // with the requested path.
    static AudioClip* Clip(std::string name, float seconds = 1) {
        return AudioClip::Create(std::move(name), static_cast<int>(seconds * 1000), 1, 1000, false);
    }

    engine::Player player;
    engine::GameObject* app = nullptr;
    SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, StartMakesThreeTwoDimensionalChannelsInOrder) {
    std::vector<AudioSource*> sources = app->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0], sm->musicChannel());
    EXPECT_EQ(sources[1], sm->interfaceChannel());
    EXPECT_EQ(sources[2], sm->voiceChannel());
    const float volumes[] = {0.2f, 0.042f, 0.042f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(sources[i]->volume(), volumes[i]);
        EXPECT_EQ(sources[i]->spatialBlend(), 0.0f);
        EXPECT_FALSE(sources[i]->loop());
        EXPECT_FALSE(sources[i]->isPlaying());
    }

    // Before its start a manager has no channel: a managed error, not a crash.
    auto* early = engine::GameObject::Create("Early")->AddComponent<SoundManager>();
    EXPECT_THROW(early->PlayClip(Clip("a")), base::NullReferenceException);
}

TEST_F(SoundManagerTest, SwitchesAreOnOnlyAtExactlyOne) {
    // The values 2 and -1 tell an exact comparison with 1 from a test for non-zero or for
    // positive. A missing value counts as on, so a player who never touched the setting hears
    // sound.
    struct Case {
        const char* what;
        std::optional<int> value;
        bool on;
    } cases[] = {{"absent", std::nullopt, true}, {"1", 1, true}, {"0", 0, false}, {"2", 2, false}, {"-1", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* key : {SoundManager::kBackSoundKey, SoundManager::kSoundEffectKey}) {
            if (c.value) engine::Prefs::SetInt(key, *c.value);
            else engine::Prefs::DeleteKey(key);
        }
        EXPECT_EQ(sm->CanPlayBackSound(), c.on);
        EXPECT_EQ(sm->CanPlaySoundEffect(), c.on);
    }
    // The loop left -1 (off) under this key, so a true answer shows that the string is not parsed
    // and the old number is gone.
    engine::Prefs::SetString(SoundManager::kSoundEffectKey, "1");  // not an integer: the default
    EXPECT_TRUE(sm->CanPlaySoundEffect());
}

TEST_F(SoundManagerTest, EffectSwitchSilencesPlayButNotPlayClip) {
    struct Case {
        const char* what;
        std::optional<int> effect;
        // One-shots counted after Play and PlayVoice. Off: 0, and PlayClip then makes 1. Absent:
        // the switch counts as on, so 1, and PlayClip makes 2.
        size_t afterPlay;
    } cases[] = {{"off", 0, 0}, {"absent", std::nullopt, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.effect) engine::Prefs::SetInt(SoundManager::kSoundEffectKey, *c.effect);
        else engine::Prefs::DeleteKey(SoundManager::kSoundEffectKey);
        // No frame passes between rounds, so one-shots of the round before are still sounding.
        // Without these stops the second round would begin at 1 and its counts would be one too
        // high.
        sm->StopEffect();
        sm->StopVoice();
        sm->Play(Clip("click"));
        sm->PlayVoice(Clip("hello"));
        EXPECT_EQ(sm->interfaceChannel()->playingOnceCount(), c.afterPlay);
        EXPECT_EQ(sm->voiceChannel()->playingOnceCount(), c.afterPlay);
        sm->PlayClip(Clip("click"));
        sm->PlayVoiceClip(Clip("hello"));
        EXPECT_EQ(sm->interfaceChannel()->playingOnceCount(), c.afterPlay + 1);
        EXPECT_EQ(sm->voiceChannel()->playingOnceCount(), c.afterPlay + 1);
        EXPECT_TRUE(sm->interfaceChannel()->isPlaying());
    }
    sm->PlayClip(nullptr);  // plays nothing
    sm->StopEffect();
    EXPECT_FALSE(sm->interfaceChannel()->isPlaying());
    EXPECT_TRUE(sm->voiceChannel()->isPlaying());
    sm->StopVoice();
    EXPECT_FALSE(sm->voiceChannel()->isPlaying());
}

TEST_F(SoundManagerTest, BackgroundMusicFollowsTheNameOfThePlayingClip) {
    // Only the file name in the requested path, without folder and extension, is held against the
    // playing clip's name. "Sound/bgm_town.ogg" and "Assets/Sound/bgm_town.ogg" both match a clip
    // named bgm_town; "Sound/bgm_sea" does not.
    AudioSource* music = sm->musicChannel();

    // Nothing plays and no permission: stays stopped and empty.
    sm->PlayBacksound("Sound/bgm_town", false, Clip("bgm_town"));
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip(), nullptr);

    AudioClip* town = Clip("bgm_town", 10);
    sm->PlayBacksound("Sound/bgm_town.ogg", true, town);
    EXPECT_EQ(music->clip(), town);
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->isPlaying());
    Frames(30);
    // 30 frames are half a second, about 500 samples. The position must be past 0 here, or the
    // equality check after the second request could not tell music that goes on from music that
    // restarted.
    const int position = music->timeSamples();
    EXPECT_GT(position, 0);

    // The same request again, even with another clip: the music goes on.
    sm->PlayBacksound("Assets/Sound/bgm_town.ogg", true, Clip("other"));
    EXPECT_EQ(music->clip(), town);
    EXPECT_EQ(music->timeSamples(), position);

    // Another name: the new clip loops from the start.
    music->set_loop(false);
    AudioClip* sea = Clip("bgm_sea", 10);
    sm->PlayBacksound("Sound/bgm_sea", true, sea);
    EXPECT_EQ(music->clip(), sea);
    // Looping was switched off by hand above, so PlayBacksound has to turn it on again and cannot
    // just inherit it from the first call.
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->timeSamples(), 0);
    EXPECT_TRUE(music->isPlaying());

    // A matching name without permission stops and clears.
    sm->PlayBacksound("bgm_sea", false, sea);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip(), nullptr);

    // The channel is empty, so the request starts music even though "x" is not the clip's name.
    // That gives StopBackGround something to stop and clear.
    sm->PlayBacksound("x", true, sea);
    sm->StopBackGround();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip(), nullptr);
}

TEST_F(SoundManagerTest, PositionalSoundOnATarget) {
    engine::GameObject* pet = engine::GameObject::Create("Pet");
    AudioClip* purr = Clip("purr", 2);
    sm->Play3D(purr, pet, true, 0.25f);
    // The pet was created bare, so Play3D added this source. The pointer is kept because the later
    // checks follow the same source through the second call.
    AudioSource* s = pet->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(s->minDistance(), 0.5f);
    EXPECT_EQ(s->maxDistance(), 15.0f);
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->clip(), purr);
    // One frame short of the 15 that make up 0.25 s, then one frame past it, which keeps the test
    // clear of rounding at the exact moment.
    Frames(14);
    EXPECT_FALSE(s->isPlaying());  // silent for 0.25 s
    Frames(2);
    EXPECT_TRUE(s->isPlaying());

    // A second call replaces the clip and restarts on the same source.
    AudioClip* meow = Clip("meow", 2);
    sm->Play3D(meow, pet, false, 0);
    EXPECT_EQ(pet->GetComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(s->clip(), meow);
    EXPECT_EQ(s->timeSamples(), 0);
    EXPECT_TRUE(s->isPlaying());

    sm->Stop3D(pet);
    EXPECT_FALSE(s->isPlaying());

    engine::GameObject* rock = engine::GameObject::Create("Rock");
    sm->Stop3D(rock);  // no source: nothing
    EXPECT_EQ(rock->GetComponent<AudioSource>(), nullptr);
    sm->Stop3D(nullptr);
    sm->Play3D(purr, nullptr, true, 0);  // no target: nothing
    // The object is gone after this, but the pointer rock itself is still not null, so Play3D has
    // to notice a destroyed target and not just a null one.
    engine::DestroyImmediate(rock);
    sm->Play3D(purr, rock, true, 0);  // destroyed target: nothing
}

TEST_F(SoundManagerTest, KeptClipsReplaceOnlyUnderTheLowerCasePath) {
    // A clip is kept under the key exactly as given, and a second clip takes over only when that
    // key is already all lower case: "sound/click" ends with b, while "Sound/Bell" keeps a.
    AudioClip* a = Clip("a");
    AudioClip* b = Clip("b");
    sm->ProLoadingSoundAssetBound("sound/click", a);
    sm->ProLoadingSoundAssetBound("sound/click", b);  // lower case: replaced
    EXPECT_EQ(SoundManagerTestPeer::Get(*sm, "sound/click"), b);

    sm->ProLoadingSoundAssetBound("Sound/Bell", a);
    sm->ProLoadingSoundAssetBound("Sound/Bell", b);  // kept: Add leaves an existing key
    EXPECT_EQ(SoundManagerTestPeer::Get(*sm, "Sound/Bell"), a);
    EXPECT_EQ(SoundManagerTestPeer::Get(*sm, "sound/bell"), nullptr);  // keys compare exactly

    sm->ProLoadingSoundAssetBound("sound/none", nullptr);  // stores nothing
    EXPECT_EQ(SoundManagerTestPeer::LoadAudioClip(*sm, "sound/none"), nullptr);
    engine::DestroyImmediate(a);
    EXPECT_EQ(SoundManagerTestPeer::Get(*sm, "Sound/Bell"), nullptr);  // destroyed reads as null
}

class SoundManagerBindTest : public SoundManagerTest {
protected:
    void SetUp() override {
        RegisterCoreBindings();
        RegisterServicesBindings();
        SoundManagerTest::SetUp();
        rt.BindClasses();
        rt.Start();
    }
    // Wraps the body in a global Lua function run(sm), defined anew at each call, and invokes it
    // with this fixture's manager. Returned values come back in order: "return 1, 2" gives r[0] =
    // 1 and r[1] = 2. The argument stays in a local because the span only points at it.
    std::vector<script::Value> Run(const std::string& body) {
        rt.DoString("function run(sm)\n" + body + "\nend");
        const script::Value arg = script::ValueOf<SoundManager*>::To(sm);
        return rt.GetFunction("run").Invoke(std::span<const script::Value>(&arg, 1));
    }
    script::Runtime rt;
};

TEST_F(SoundManagerBindTest, PrefsForScripts) {
    auto r = Run(
        "Prefs.SetInt('level', 7)\n"
        "Prefs.SetFloat('volume', 0.5)\n"
        "Prefs.SetString('name', 'Mimi')\n"
        "local had = Prefs.HasKey('name')\n"
        "Prefs.DeleteKey('name')\n"
        "return Prefs.GetInt('level'), Prefs.GetFloat('volume'), Prefs.GetString('name', 'none'), had, "
        "Prefs.HasKey('name'), Prefs.GetInt('missing', 3), Prefs.GetFloat('level', 2), Prefs.Save()");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].ToInt64(), 7);
    EXPECT_EQ(r[1].ToDouble(), 0.5);
    EXPECT_EQ(r[2].AsString(), "none");
    // had was read before DeleteKey and r[4] after it, so the pair shows the deletion; r[2] is
    // "none" for the same reason.
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());
    EXPECT_EQ(r[5].ToInt64(), 3);
    EXPECT_EQ(r[6].ToDouble(), 2.0);  // another type under the key: the default
    EXPECT_TRUE(r[7].AsBool());
    EXPECT_EQ(engine::Prefs::GetInt("level"), 7);
}

TEST_F(SoundManagerBindTest, ScriptsReachTheChannelsAndKeptClipsAsFields) {
    auto r = Run(
        "local clip = AudioClip.Create('click', 100, 1, 1000, false)\n"
        "sm:ProLoadingSoundAssetBound('Sound/Click', clip)\n"
        "sm._audio_ui.volume = 0.5\n"
        "return sm._audio_bgm.volume, sm._audio_ui.volume, sm._audio_voice == sm._audio_ui, "
        "sm.sounds['Sound/Click'] == clip, sm.sounds['sound/click']");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].ToDouble()), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].ToDouble()), 0.5f);
    // The interface and voice channels start at the same volume, 0.042, so only comparing the
    // objects themselves can tell the two fields apart.
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].IsNil());
    EXPECT_FLOAT_EQ(sm->interfaceChannel()->volume(), 0.5f);
}

TEST_F(SoundManagerBindTest, ScriptsReachThePublicMembersAndPrefs) {
    // With the effect switch at 0, sm:Play adds no one-shot and sm:PlayClip adds one, hence the
    // count of 1 below. hidden(name) is true when reading sm[name] raises an error, which pcall
    // reports as false; Add, Get and LoadAudioClip must all do so.
    auto r = Run(
        "Prefs.SetInt('AppFramework_SoundEffect', 0)\n"
        "local clip = AudioClip.Create('click', 100, 1, 1000, false)\n"
        "sm:Play(clip)\n"
        "local silent = sm:CanPlaySoundEffect()\n"
        "sm:PlayClip(clip)\n"
        "local music = AudioClip.Create('bgm_town', 1000, 1, 1000, false)\n"
        "sm:PlayBacksound('bgm_town', true, music)\n"
        "local pet = GameObject.New('Pet')\n"
        "sm:Play3D(clip, pet, false, 0)\n"
        "sm:Stop3D(pet)\n"
        "sm:ProLoadingSoundAssetBound('sound/click', clip)\n"
        "local function hidden(name) return not pcall(function() return sm[name] end) end\n"
        "return silent, Prefs.GetInt('AppFramework_SoundEffect', 1), Prefs.HasKey('nope'), hidden('Add'), "
        "hidden('Get'), hidden('LoadAudioClip'), sm.CanPlayBackSound ~= nil");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].ToInt64(), 0);
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_EQ(sm->interfaceChannel()->playingOnceCount(), 1u);
    ASSERT_NE(sm->musicChannel()->clip(), nullptr);
    EXPECT_EQ(sm->musicChannel()->clip()->name(), "bgm_town");
}

// The start-up command finds the class by name and adds it second.
class SoundStartUpTest : public SpineTest {};

TEST_F(SoundStartUpTest, StartUpAddsTheManagerSecondWithItsChannels) {
    // Registration comes before the scene is loaded, because the scene and the start-up command
    // find classes by name.
    RegisterCoreBindings();
    RegisterServicesBindings();
    player_->scenes().LoadSceneFromJson(
        R"({"name": "Launch", "objects": [
            {"name": "GameMain", "components": [{"type": "AppFramework.GameMain"}]},
            {"name": "Application"}]})",
        "Launch.scene.json");
    Frames(2);
    auto* sm = AppFacade::Instance()->GetManager<SoundManager>(AppFramework::ManagerName::Sound);
    ASSERT_NE(sm, nullptr);
    // The sound manager puts its AudioSources on this same object, so the components are filtered
    // down to managers before position 1 is checked. The size check keeps that index in range;
    // further managers may follow.
    std::vector<engine::Component*> managers;
    for (engine::Component* c : engine::GameObject::Find("Application")->GetAllComponents())
        if (dynamic_cast<Manager*>(c)) managers.push_back(c);
    ASSERT_GE(managers.size(), 2u);
    EXPECT_EQ(managers[1], sm);
    EXPECT_NE(sm->musicChannel(), nullptr);
}

}  // namespace
