// Script bindings of the services folder: the INI reader's script wrapper
// and the sound manager. The host calls RegisterServicesBindings() once at
// start-up (it is idempotent).
#include "services/bind.h"

#include <memory>
#include <optional>
#include <string>

#include "core/util.h"
#include "platform/engine/bundle_file.h"
#include "platform/script/audio_bindings.h"
#include "platform/script/class.h"
#include "services/ini_enum_data.h"
#include "services/ini_enum_data_manager.h"
#include "services/sound_manager.h"

void RegisterServicesBindings() {
    if (!script::Registry::Global().FirstTime("services")) return;

    script::Class<IniEnumData>("IniEnumData")
        .Constructor<>()
        .Method("Load", &IniEnumData::Load)
        .Method("LoadFromLua", &IniEnumData::LoadFromLua)  // nil asset: ArgumentNullException
        .Method("Destroy", &IniEnumData::Destroy)
        // A nil or absent default gives nil back, as a missing value should.
        .Method("GetValue",
                [](IniEnumData& self, const std::string& sectionName, const std::string& key,
                   std::optional<std::string> defaultValue) -> std::optional<std::string> {
                    if (defaultValue) return self.GetValue(sectionName, key, *defaultValue);
                    return self.GetValue(sectionName, key);
                })
        .Method("GetValue", [](IniEnumData& self, const std::string& sectionName, const std::string& key) {
            return self.GetValue(sectionName, key);
        })
        .Field("m_cfgName", &IniEnumData::m_cfgName);

    // Registered by class name: the start-up command adds it to "Application"
    // second. Add, Get and LoadAudioClip stay private.
    script::RegisterAudioBindings();
    using AppFramework::SoundManager;
    script::Class<SoundManager, Manager>("AppFramework.SoundManager")
        .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .Method("PlayBacksound", &SoundManager::PlayBacksound)
        .Method("StopBackGround", &SoundManager::StopBackGround)
        .Method("Play", &SoundManager::Play)
        .Method("PlayVoice", &SoundManager::PlayVoice)
        .Method("PlayClip", &SoundManager::PlayClip)
        .Method("PlayVoiceClip", &SoundManager::PlayVoiceClip)
        .Method("StopEffect", &SoundManager::StopEffect)
        .Method("StopVoice", &SoundManager::StopVoice)
        .Method("Play3D", &SoundManager::Play3D)
        .Method("Stop3D", &SoundManager::Stop3D)
        .Method("ProLoadingSoundAssetBound", &SoundManager::ProLoadingSoundAssetBound);

    // AppFramework.Util.getIniEnumData (bound by the core folder) hands out the
    // manager's wrapper through this link. The shared pointer keeps the
    // wrapper alive while a script still holds it.
    AppFramework::Util::iniEnumDataLink() = [] {
        return script::ValueOf<std::shared_ptr<IniEnumData>>::To(IniEnumDataManager::Instance().enumData);
    };
}
