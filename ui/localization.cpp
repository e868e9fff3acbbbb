/*
 * Gives labels their localised text and tells them when the language changes. Localization::Get
 * and LocalizeText ask the scripts, while a separate path loads language files into the tables of
 * LocalizationState. That path runs from set_language through LoadAndSelect to LoadDictionary and
 * Set, or to SelectLanguage when a table with several languages is present. Labels put themselves
 * on the broadcast list in Awake or OnEnable, take themselves off in OnDestroy or OnDisable, and
 * fetch their text again when LocalizationManager::SwitchLanguage invokes the list.
 */
#include "ui/localization.h"

#include <algorithm>

#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/text_reader.h"
#include "platform/engine/class_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/resources_api.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/byte_reader.h"

using namespace engine;
using engine::UI::Text;

namespace {

constexpr const char* kLanguagePref = "Language";
constexpr const char* kLanguageList = "Localization";

// Two tables live side by side: mOldDictionary maps a key to one text of one language, mDictionary
// maps a key to a row with one column per language. mLanguageIndex is the chosen column, or -1
// when no column is chosen. An empty mLanguage means no language has been set yet, which is not
// the same as an empty name.
struct LocalizationState {
    std::shared_ptr<LocalizationManager::GameVoidDelegate> onLocalize;
    bool isForcedUpdateByBundle = false;
    Localization::LoadFunction loadFunction = &Localization::TestLoadFunction;
    bool localizationHasBeenSet = false;
    std::vector<std::string> mLanguages;
    std::map<std::string, std::string> mOldDictionary;
    std::map<std::string, std::vector<std::string>> mDictionary;
    int mLanguageIndex = -1;
    std::optional<std::string> mLanguage;
};
LocalizationState& State() {
    // Built on first use, so code that runs during static initialisation elsewhere can already
    // call the accessors.
    static LocalizationState s;
    return s;
}

// The first result of a script lookup as text; no answer at all gives nullopt.
std::optional<std::string> FirstResult(const char* module, const char* func, const std::string& key) {
    // Two kinds of failure are kept apart: no answer lets the caller fall back, while an answer
    // without a usable first result throws.
    std::optional<std::vector<script::Value>> r = AppFramework::Util::CallMethod(module, func, {script::Value(key)});
    if (!r) return std::nullopt;
    if (r->empty() || r->front().IsNil())
        throw base::NullReferenceException(std::string(module) + "." + func + " gave no text for \"" + key + "\"");
    return r->front().ToString();
}

// Keeps numbers as numbers, so that number formats in the pattern can apply to them. Nil turns
// into empty text, and ULong has its own case because values above the signed 64-bit maximum would
// not fit ToInt64.
base::FormatValue ToFormatValue(const script::Value& v) {
    using K = script::Value::Kind;
    switch (v.kind()) {
        case K::Nil: return std::string();
        case K::Bool: return v.AsBool();
        case K::Int:
        case K::Long: return v.ToInt64();
        case K::ULong: return v.ToUInt64();
        case K::Float:
        case K::Double: return v.ToDouble();
        case K::String: return v.AsString();
        default: return v.ToString();
    }
}

}  // namespace

// ---- the broadcast ----

LocalizationManager::GameVoidDelegate::GameVoidDelegate(std::function<void()> fn, const void* owner) {
    entries_.push_back({std::move(fn), owner});
}

void LocalizationManager::GameVoidDelegate::Invoke() const {
    for (const Entry& e : entries_)
        if (e.fn) e.fn();
}

std::shared_ptr<LocalizationManager::GameVoidDelegate> LocalizationManager::GameVoidDelegate::Combine(
    const std::shared_ptr<GameVoidDelegate>& list, std::function<void()> fn, const void* owner) {
    // The entries are copied into a new list and the old one stays as it was, so the caller must
    // store the result for the new entry to take part.
    std::shared_ptr<GameVoidDelegate> out(new GameVoidDelegate());
    if (list) out->entries_ = list->entries_;
    out->entries_.push_back({std::move(fn), owner});
    return out;
}

std::shared_ptr<LocalizationManager::GameVoidDelegate> LocalizationManager::GameVoidDelegate::Remove(
    const std::shared_ptr<GameVoidDelegate>& list, const void* owner) {
    if (!list) return nullptr;
    // Searches from the back, so the newest entry of the owner goes first. A null owner matches
    // nothing, which keeps entries added without an owner from being removed here.
    auto it = std::find_if(list->entries_.rbegin(), list->entries_.rend(),
                           [owner](const Entry& e) { return owner && e.owner == owner; });
    // No match hands back the same list, not a copy.
    if (it == list->entries_.rend()) return list;
    std::shared_ptr<GameVoidDelegate> out(new GameVoidDelegate());
    out->entries_ = list->entries_;
    // Turns the reverse iterator into a forward index. With three entries and a match on the last,
    // rend - it is 3 and the index 2; a match on the first gives 1 - 1 = 0.
    out->entries_.erase(out->entries_.begin() + (list->entries_.rend() - it - 1));
    if (out->entries_.empty()) return nullptr;
    return out;
}

std::shared_ptr<LocalizationManager::GameVoidDelegate>& LocalizationManager::OnLocalize() { return State().onLocalize; }

void LocalizationManager::SwitchLanguage() {
    // A copy: listeners may add or remove themselves while it runs.
    if (std::shared_ptr<GameVoidDelegate> list = OnLocalize()) list->Invoke();
}

void LocalizationManager::InitValue(Text* txt) {
    if (!txt) throw base::NullReferenceException("The text is null.");
    constexpr float kGrey = 50.0f / 255.0f;
    txt->set_color(Color{kGrey, kGrey, kGrey, 1});
    // The colour is already changed when this check throws; size and layer are not.
    RectTransform* rt = txt->rectTransform();
    if (!rt) throw base::NullReferenceException("The text has no RectTransform.");
    rt->set_sizeDelta({160, 30});
    txt->gameObject()->set_layer(LayerMask::NameToLayer(kUILayerName));
}

void LocalizationManager::ResetForTests() { State().onLocalize.reset(); }

// ---- lookups ----

std::string Localization::Get(const std::string& key) {
    // With no answer from the scripts the key itself is the text, so a label shows its key instead
    // of staying blank.
    return FirstResult("Game", "GetLanuageByKey", key).value_or(key);
}

std::string Localization::Format(const std::string& key, const std::vector<script::Value>& args) {
    std::vector<base::FormatValue> values;
    values.reserve(args.size());
    for (const script::Value& a : args) values.push_back(ToFormatValue(a));
    // The looked-up text is the format pattern. When Get falls back to the key, the key is used as
    // the pattern.
    return base::FormatArray(Get(key), values);
}

// ---- the language-file path ----

bool& Localization::IsForcedUpdateByBundle() { return State().isForcedUpdateByBundle; }
Localization::LoadFunction& Localization::loadFunction() { return State().loadFunction; }
bool& Localization::localizationHasBeenSet() { return State().localizationHasBeenSet; }
std::map<std::string, std::string>& Localization::mOldDictionary() { return State().mOldDictionary; }
const std::vector<std::string>& Localization::knownLanguages() { return State().mLanguages; }
int Localization::languageIndex() { return State().mLanguageIndex; }

std::optional<std::vector<uint8_t>> Localization::TestLoadFunction(const std::string& path) {
    auto* asset = dynamic_cast<TextAsset*>(Resources::Load(path, ResourceType::Text));
    if (!asset) return std::nullopt;
    return asset->bytes();
}

std::string Localization::language() {
    LocalizationState& s = State();
    // Only the first call without a language does any loading. LoadLanguageConfig sets mLanguage
    // through set_language, so value_or is just a fallback; later calls return the stored name.
    if (!s.mLanguage) {
        LoadLanguageConfig();
        Prefs::SetString(kLanguagePref, s.mLanguage.value_or(""));
        LoadAndSelect(s.mLanguage.value_or(""));
    }
    return s.mLanguage.value_or("");
}

void Localization::set_language(const std::string& value) {
    LocalizationState& s = State();
    // The first language set wins: later calls are ignored unless isForcedUpdateByBundle is on.
    // The flag is used up by the one call it lets through.
    if (s.mLanguage && !s.isForcedUpdateByBundle) return;
    s.isForcedUpdateByBundle = false;
    // Stored before loading and kept even when LoadAndSelect returns false.
    s.mLanguage = value;
    LoadAndSelect(value);
}

void Localization::LoadLanguageConfig() {
    // Read for its side effects only: the list itself is not used here.
    if (State().loadFunction) (void)State().loadFunction(kLanguageList);
    // Takes effect only while no language is set or an update is forced, as set_language decides.
    set_language("zh-Hans");
}

// True when a table column was selected or mOldDictionary has entries. Example: with mDictionary
// empty, LoadDictionary("en") fills mOldDictionary, SelectLanguage then fails for want of a table,
// and the check of mOldDictionary below still gives true.
bool Localization::LoadAndSelect(const std::string& value) {
    LocalizationState& s = State();
    if (!value.empty()) {
        // A failed load returns at once and leaves the preference alone.
        if (s.mDictionary.empty() && !LoadDictionary(value)) return false;
        if (SelectLanguage(value)) return true;
    }
    // Entries of a single-language file count as success, even if the table has no column for the
    // value.
    if (!s.mOldDictionary.empty()) return true;
    s.mOldDictionary.clear();
    s.mDictionary.clear();
    if (value.empty()) Prefs::DeleteKey(kLanguagePref);
    return false;
}

bool Localization::LoadDictionary(const std::string& value) {
    LocalizationState& s = State();
    // An emptied loadFunction falls back to the built-in text resources.
    auto load = [&s](const std::string& name) { return s.loadFunction ? s.loadFunction(name) : TestLoadFunction(name); };
    if (!s.localizationHasBeenSet) {
        std::optional<std::vector<uint8_t>> list = load(kLanguageList);
        // Set even when the list could not be loaded: a missing list just leaves mLanguages empty
        // and does not stop the language's own file from loading.
        s.localizationHasBeenSet = true;
        s.mLanguages.clear();
        if (list)
            for (const std::string& line : base::SplitLines(base::DecodeText(*list)))
                if (!line.empty()) s.mLanguages.push_back(line);
        s.mDictionary.clear();
    }
    if (value.empty()) return false;
    // Only the language's own source: the list's bytes are no language file.
    std::optional<std::vector<uint8_t>> bytes = load(value);
    if (!bytes) return false;
    // Set puts the entries in mOldDictionary; mDictionary stays as it is.
    Set(value, *bytes);
    return true;
}

void Localization::Set(const std::string& languageName, const std::vector<uint8_t>& bytes) {
    Set(languageName, ByteReader(bytes).ReadDictionary());
}

void Localization::Load(const TextAsset* asset) {
    if (!asset) throw base::NullReferenceException("The text asset is null.");
    // The asset's name becomes the language name, so it has to match the names used elsewhere,
    // such as "zh-Hans".
    Set(asset->name(), ByteReader(asset->bytes()).ReadDictionary());
}

void Localization::Set(const std::string& languageName, std::map<std::string, std::string> dictionary) {
    LocalizationState& s = State();
    // Written directly, so the guard in set_language does not apply to a dictionary handed in
    // here.
    s.mLanguage = languageName;
    Prefs::SetString(kLanguagePref, languageName);
    s.mOldDictionary = std::move(dictionary);
    // Makes the next LoadDictionary read the language list again.
    s.localizationHasBeenSet = false;
    // A single-language dictionary has no columns, so there is no index to keep.
    s.mLanguageIndex = -1;
    if (std::find(s.mLanguages.begin(), s.mLanguages.end(), languageName) == s.mLanguages.end())
        s.mLanguages.push_back(languageName);
}

bool Localization::SelectLanguage(const std::string& language) {
    LocalizationState& s = State();
    // Reset first, so every failing return below leaves -1.
    s.mLanguageIndex = -1;
    if (s.mDictionary.empty()) return false;
    // The "KEY" row holds the language names, and a name's position is its column in the rows.
    // With KEY = {"en", "zh-Hans"}, choosing "zh-Hans" gives index 1.
    auto row = s.mDictionary.find("KEY");
    if (row == s.mDictionary.end()) return false;
    for (size_t i = 0; i < row->second.size(); ++i) {
        if (row->second[i] != language) continue;
        // The table takes over from here, so texts of a single-language file must not linger
        // beside it.
        s.mOldDictionary.clear();
        s.mLanguageIndex = static_cast<int>(i);
        s.mLanguage = language;
        Prefs::SetString(kLanguagePref, language);
        return true;
    }
    return false;
}

bool Localization::Exists(const std::string& key) {
    LocalizationState& s = State();
    // Loads the saved language on demand, "en" if none is saved. With a language already set and
    // no forced update, set_language returns at once and only the present tables are searched.
    if (!s.localizationHasBeenSet) set_language(Prefs::GetString(kLanguagePref, "en"));
    // A key counts as present when just its mobile variant is: "Title" exists if either table
    // holds "Title Mobile".
    const std::string mobile = key + " Mobile";
    return s.mDictionary.count(mobile) || s.mOldDictionary.count(mobile) || s.mDictionary.count(key) ||
           s.mOldDictionary.count(key);
}

void Localization::SwitchLanguage(const std::string& lan) {
    set_language(lan);
    // set_language may have returned early, so the name is stored here as well. It has to be in
    // place before the broadcast, since listeners may ask for the current language.
    State().mLanguage = lan;
    Prefs::SetString(kLanguagePref, lan);
    LocalizationManager::SwitchLanguage();
}

void Localization::CheatSwitchLanguage(const std::string& lan, const std::function<void()>& rebootFunction) {
    set_language(lan);
    State().mLanguage = lan;
    // Repeated here because set_language skips loading when a language was already set. Unlike
    // SwitchLanguage, this raises no broadcast and leaves the refresh to rebootFunction.
    LoadAndSelect(lan);
    Prefs::SetString(kLanguagePref, lan);
    if (rebootFunction) rebootFunction();
    Time::set_timeScale(1);
}

std::string Localization::GetDefaultlanguage() {
    if (!State().mLanguage) LoadLanguageConfig();
    return State().mLanguage.value_or("");
}

// An unset language compares unequal, so this gives false and, unlike GetCurrentLangageType,
// starts no loading.
bool Localization::IsChineseSimple() { return State().mLanguage == "zh-Hans"; }

Localization::LanguageType Localization::GetCurrentLangageType() {
    const std::string l = language();
    if (l == "zh-Hans") return LanguageType::ChineseSimplified;
    if (l == "zh-HMT") return LanguageType::ChineseTraditional;
    // Any other name counts as English, the empty one included.
    return LanguageType::English;
}

std::map<std::string, std::vector<std::string>>& Localization::dictionary() {
    if (!State().localizationHasBeenSet) set_language(Prefs::GetString(kLanguagePref, "en"));
    return State().mDictionary;
}

void Localization::set_dictionary(std::optional<std::map<std::string, std::vector<std::string>>> value) {
    // A given table counts as loaded, so dictionary() will not go to the saved language for it.
    // Passing nullopt empties the table and makes the next dictionary() call set_language again.
    State().localizationHasBeenSet = value.has_value();
    State().mDictionary = value ? std::move(*value) : std::map<std::string, std::vector<std::string>>{};
}

void Localization::ResetForTests() {
    // The broadcast list is carried over because LocalizationManager::ResetForTests is what drops
    // it; labels already listening stay on it.
    std::shared_ptr<LocalizationManager::GameVoidDelegate> keep = std::move(State().onLocalize);
    State() = LocalizationState{};
    State().onLocalize = std::move(keep);
}

// ---- labels ----

void LocalizatioLanguage::Awake() {
    text = gameObject()->GetComponent<Text>();
    if (!text) Debug::LogError("================={" + gameObject()->name() + " }");
    Ref<LocalizatioLanguage> self(this);
    auto& list = LocalizationManager::OnLocalize();
    // The raw this only marks the entry's owner for Remove and is never followed; the callback
    // goes through the Ref.
    list = LocalizationManager::GameVoidDelegate::Combine(list, [self] { if (self) self->OnLocalize(); }, this);
    // Shows the text for the current language right away instead of waiting for the next
    // broadcast.
    OnLocalize();
}

void LocalizatioLanguage::OnDestroy() {
    auto& list = LocalizationManager::OnLocalize();
    // Remove gives null once the last entry is gone, so the shared slot may be null again and has
    // to be checked by its users.
    if (list) list = LocalizationManager::GameVoidDelegate::Remove(list, this);
}

void LocalizatioLanguage::SetKey(const std::string& keyString) {
    KeyString = keyString;
    OnLocalize();
}

void LocalizatioLanguage::OnLocalize() {
    // An empty key leaves the text as it stands.
    if (KeyString.empty()) return;
    const std::string t = Localization::Get(KeyString);
    Debug::Log("t ========>KeyString " + KeyString + "  t" + t + "  name " + gameObject()->name());
    text->set_text(t);
}

void LocalizationText::Awake() {
    if (CustomFont) set_font(CustomFont->UseFont.get());
}

// Listens only while enabled, whereas LocalizatioLanguage stays on the list from Awake to
// OnDestroy.
void LocalizationText::OnEnable() {
    if (!IsOpenLocalize) return;
    Ref<LocalizationText> self(this);
    auto& list = LocalizationManager::OnLocalize();
    list = LocalizationManager::GameVoidDelegate::Combine(list, [self] { if (self) self->OnLocalize(); }, this);
}

void LocalizationText::OnDisable() {
    auto& list = LocalizationManager::OnLocalize();
    if (IsOpenLocalize && list) list = LocalizationManager::GameVoidDelegate::Remove(list, this);
}

void LocalizationText::OnLocalize() {
    // Checked again at each broadcast: an entry added earlier does nothing once IsOpenLocalize is
    // turned off.
    if (IsOpenLocalize) set_text(Localization::Get(KeyString));
}

// Sets the label once and does not join the broadcast, so a later language switch leaves this text
// alone.
void LocalizeText::Start() {
    if (UIKey.empty()) return;
    Text* label = gameObject()->GetComponent<Text>();
    if (!label) return;
    // Only an answer with a result sets the label; a function that returns nothing leaves it.
    std::optional<std::vector<script::Value>> r =
        AppFramework::Util::CallMethod("DictManager", "ParseText", {script::Value(UIKey)});
    if (!r || r->empty()) return;
    if (r->front().IsNil())
        throw base::NullReferenceException("DictManager.ParseText gave no text for \"" + UIKey + "\"");
    label->set_text(r->front().ToString());
}

void RegisterLocalizationClasses() {
    // The registered names are plain strings, apart from the C++ identifiers: renaming a member
    // does not rename its field.
    auto& r = ClassRegistry::Instance();
    r.RegisterComponent<LocalizatioLanguage>("LocalizatioLanguage").Field("KeyString", &LocalizatioLanguage::KeyString);
    r.RegisterComponent<UIFont>("UIFont").Field("UseFont", &UIFont::UseFont);
    r.RegisterComponent<LocalizationText>("LocalizationText", "engine.UI.Text")
        .Field("KeyString", &LocalizationText::KeyString)
        .Field("CustomFont", &LocalizationText::CustomFont)
        .Field("IsOpenLocalize", &LocalizationText::IsOpenLocalize);
    r.RegisterComponent<LocalizeText>("LocalizeText").Field("UIKey", &LocalizeText::UIKey);
}
