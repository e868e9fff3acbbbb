#pragma once
// Localised text. The scripts own the dictionaries: Localization::Get asks
// Game.GetLanuageByKey, LocalizeText asks DictManager.ParseText (both through
// AppFramework::Util::CallMethod, so with no Lua runtime Get gives its key).
// LocalizationManager::OnLocalize is the broadcast the scripts raise after a
// language switch; labels that take part add themselves to it.
//
// Localization also keeps a language-file path (language list, key = value
// files read with ByteReader, the "Language" preference) that nothing in the
// start-up flow reaches. Its statics live in LocalizationState;
// Localization::ResetForTests and LocalizationManager::ResetForTests drop them.
//
// The broadcast list is immutable: adding or removing makes a new list, so a
// broadcast under way (or a list a script holds) never changes under it.
// Components add entries through a Ref of themselves: an entry left behind by
// a destroyed one does nothing. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/bundle_file.h"
#include "platform/engine/font.h"
#include "platform/engine/ui/text.h"
#include "platform/script/value.h"

class LocalizationManager {
public:
    // A parameterless callback list.
    class GameVoidDelegate {
    public:
        explicit GameVoidDelegate(std::function<void()> fn, const void* owner = nullptr);
        // Calls every entry in order; an exception stops the rest and goes on.
        void Invoke() const;
        size_t count() const { return entries_.size(); }

        // `list` plus one entry; `list` may be null.
        static std::shared_ptr<GameVoidDelegate> Combine(const std::shared_ptr<GameVoidDelegate>& list,
                                                         std::function<void()> fn, const void* owner);
        // `list` without the last entry of `owner`; null when nothing is left.
        static std::shared_ptr<GameVoidDelegate> Remove(const std::shared_ptr<GameVoidDelegate>& list,
                                                        const void* owner);

    private:
        GameVoidDelegate() = default;
        struct Entry {
            std::function<void()> fn;
            const void* owner;
        };
        std::vector<Entry> entries_;
    };

    static constexpr const char* kUILayerName = "UI";
    static std::shared_ptr<GameVoidDelegate>& OnLocalize();

    static void SwitchLanguage();
    // Colour (50/255 grey, opaque), size 160 x 30 and the layer "UI".
    static void InitValue(engine::UI::Text* txt);
    static void ResetForTests();
};

class Localization {
public:
    enum class LanguageType : int { ChineseSimplified = 0, ChineseTraditional = 1, English = 2 };
    using LoadFunction = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;

    // Game.GetLanuageByKey(key): the key when the scripts cannot answer; a
    // nil or missing first result is a base::NullReferenceException.
    static std::string Get(const std::string& key);
    static std::string Localize(const std::string& key) { return Get(key); }
    static std::string Format(const std::string& key, const std::vector<script::Value>& args);
    static bool isActive() { return true; }
    static void Broadcast() {}

    // ---- the language-file path ----
    static bool& IsForcedUpdateByBundle();
    static LoadFunction& loadFunction();
    static bool& localizationHasBeenSet();
    static std::map<std::string, std::string>& mOldDictionary();

    static std::string language();
    static void set_language(const std::string& value);
    static void LoadLanguageConfig();
    static bool LoadAndSelect(const std::string& value);
    static bool LoadDictionary(const std::string& value);
    static void Set(const std::string& languageName, const std::vector<uint8_t>& bytes);
    static void Set(const std::string& languageName, std::map<std::string, std::string> dictionary);
    static void Load(const engine::TextAsset* asset);
    static bool SelectLanguage(const std::string& language);
    static bool Exists(const std::string& key);
    static void SwitchLanguage(const std::string& lan);
    static void CheatSwitchLanguage(const std::string& lan, const std::function<void()>& rebootFunction);
    static std::string GetDefaultlanguage();
    static bool IsChineseSimple();
    static LanguageType GetCurrentLangageType();
    static std::map<std::string, std::vector<std::string>>& dictionary();
    static void set_dictionary(std::optional<std::map<std::string, std::vector<std::string>>> value);
    static const std::vector<std::string>& knownLanguages();
    static int languageIndex();
    // The built-in text resource at `path`, or none.
    static std::optional<std::vector<uint8_t>> TestLoadFunction(const std::string& path);

    static void ResetForTests();
};

class LocalizatioLanguage : public engine::GameBehaviour {
public:
    std::string KeyString;

    void SetKey(const std::string& keyString);
    void OnLocalize();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::UI::Text> text;
};

class UIFont : public engine::GameBehaviour {
public:
    engine::Ref<engine::Font> UseFont;
};

class LocalizationText : public engine::UI::Text {
public:
    std::string KeyString;
    engine::Ref<UIFont> CustomFont;
    bool IsOpenLocalize = true;

    void OnLocalize();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

class LocalizeText : public engine::GameBehaviour {
public:
    std::string UIKey;
    void Start() override;
};

void RegisterLocalizationClasses();
