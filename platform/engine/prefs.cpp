/*
 * Keeps typed key/value preferences in memory and mirrors them to a JSON file with one section per
 * type. The lookups and changes load the file on first use, so building a store touches no disk.
 * Changes only mark the store dirty, and Save writes the whole map back. The static functions at
 * the end forward to the store of the current player.
 */
#include "platform/engine/prefs.h"

#include <cmath>

#include "platform/base/file.h"
#include "platform/base/json.h"
#include "platform/base/path.h"
#include "platform/engine/log.h"
#include "platform/engine/player.h"

namespace engine {

PrefsStore::PrefsStore(std::string filePath) : path_(std::move(filePath)) {}

void PrefsStore::EnsureLoaded() {
    if (!loaded_) Load();
}

// Unsaved changes are lost. The dirty flag is dropped with them, because memory then holds nothing
// the file lacks.
void PrefsStore::Reload() {
    loaded_ = false;
    dirty_ = false;
    Load();
}

namespace {
// JSON has no literal for NaN or the infinities, so Save writes them as these three strings and
// they are turned back here. Anything else throws, which makes Load reject the whole file.
float ReadFloat(const base::Json& v) {
    if (v.is_number()) return static_cast<float>(v.get<double>());
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "NaN") return std::nanf("");
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
    }
    throw base::FormatException("a float value is neither a number nor NaN/Infinity");
}
}  // namespace

void PrefsStore::Load() {
    // Set before reading, so a missing or broken file is tried once and not again on every access.
    loaded_ = true;
    values_.clear();
    if (path_.empty() || !base::file::Exists(path_)) return;
    try {
        base::Json doc = base::ParseJson(base::file::ReadAllText(path_));
        if (!doc.is_object()) throw base::FormatException("the file does not hold a JSON object");
        // Entries gather in a local map and reach values_ only when the whole file has passed. One
        // bad entry therefore discards all of them, never leaving a half-read store.
        std::map<std::string, Value, std::less<>> read;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const base::Json& section = it.value();
            // Unknown sections are skipped without an error, but the next Save that writes drops
            // them, since it builds the document from values_ alone.
            if (it.key() != "ints" && it.key() != "floats" && it.key() != "strings") continue;
            if (!section.is_object()) throw base::FormatException("'" + it.key() + "' is not an object");
            for (auto v = section.begin(); v != section.end(); ++v) {
                if (it.key() == "ints") {
                    // A number written with a fraction, such as 5.0, parses as a float and is
                    // refused here.
                    if (!v->is_number_integer()) throw base::FormatException("int '" + v.key() + "' is not an integer");
                    // Unsigned first: above INT64_MAX, get<int64_t> would wrap.
                    const bool tooBig = v->is_number_unsigned() && v->get<uint64_t>() > uint64_t{INT32_MAX};
                    // The 0 is only a placeholder, since tooBig throws on the next line.
                    // 3000000000 is caught by tooBig, while -3000000000 is signed, fits int64_t
                    // and fails the INT32_MIN test.
                    const int64_t n = tooBig ? 0 : v->get<int64_t>();
                    if (tooBig || n < INT32_MIN || n > INT32_MAX)
                        throw base::FormatException("int '" + v.key() + "' is out of range");
                    read[v.key()] = static_cast<int>(n);
                } else if (it.key() == "floats") {
                    read[v.key()] = ReadFloat(*v);
                } else {
                    if (!v->is_string()) throw base::FormatException("string '" + v.key() + "' is not a string");
                    read[v.key()] = v->get<std::string>();
                }
            }
        }
        values_ = std::move(read);
    } catch (const std::exception& e) {
        values_.clear();
        Debug::LogWarning("Preferences file '" + path_ + "' could not be read (" + e.what() +
                          "); starting with empty preferences.");
    }
}

int PrefsStore::GetInt(std::string_view key, int def) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // No conversion between types: after SetFloat("k", 3), GetInt("k", 7) returns 7.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float PrefsStore::GetFloat(std::string_view key, float def) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    // Replaces the type along with the value, so a key has one type at a time and the last setter
    // decides it.
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    EnsureLoaded();
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    EnsureLoaded();
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    dirty_ = true;
}

// True for a value of any type, so a getter of another type can still return its default for this
// key.
bool PrefsStore::HasKey(std::string_view key) {
    EnsureLoaded();
    return values_.find(key) != values_.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        // Deleting an absent key leaves the store clean and causes no write.
        dirty_ = true;
    }
}

void PrefsStore::DeleteAll() {
    EnsureLoaded();
    // Tested before the clear, which would otherwise hide that there was something to delete.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool PrefsStore::Save() {
    // A store that was never loaded cannot hold changes, because every setter and delete loads
    // first. A memory-only store also reports success here, though its dirty flag stays set.
    if (!loaded_ || !dirty_ || path_.empty()) {
        lastSaveError_.clear();
        return true;
    }
    // Separate sections keep the type across a reload: an int 1 and a float 1 come back as what
    // they were.
    base::Json ints = base::Json::object(), floats = base::Json::object(), strings = base::Json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) {
            ints[k] = *i;
        } else if (auto* f = std::get_if<float>(&v)) {
            if (std::isnan(*f))
                floats[k] = "NaN";
            else if (std::isinf(*f))
                floats[k] = *f > 0 ? "Infinity" : "-Infinity";
            else
                floats[k] = static_cast<double>(*f);
        } else {
            strings[k] = std::get<std::string>(v);
        }
    }
    base::Json doc = {{"ints", ints}, {"floats", floats}, {"strings", strings}};
    try {
        // With the replace handler, invalid UTF-8 in a string becomes the replacement character
        // instead of making dump throw and failing the whole save.
        std::string text = doc.dump(1, '\t', false, base::Json::error_handler_t::replace);
        std::string dir = base::path::GetDirectoryName(path_);
        if (!dir.empty()) base::file::CreateDirectories(dir);
        base::file::WriteAllText(path_, text);
        // Reached only when the write did not throw. After a failure the flag stays set, so the
        // next Save tries again.
        dirty_ = false;
        lastSaveError_.clear();
        return true;
    } catch (const std::exception& e) {
        lastSaveError_ = "'" + path_ + "': " + e.what();
        Debug::LogError("Preferences could not be saved to " + lastSaveError_);
        return false;
    }
}

// ---- static face ----
namespace {
// Looked up on every call, so the functions below follow a change of current player. Without a
// player, Current throws.
PrefsStore& S() { return Player::Current().prefs(); }
}  // namespace
int Prefs::GetInt(std::string_view k, int d) { return S().GetInt(k, d); }
float Prefs::GetFloat(std::string_view k, float d) { return S().GetFloat(k, d); }
std::string Prefs::GetString(std::string_view k, std::string_view d) { return S().GetString(k, d); }
void Prefs::SetInt(std::string_view k, int v) { S().SetInt(k, v); }
void Prefs::SetFloat(std::string_view k, float v) { S().SetFloat(k, v); }
void Prefs::SetString(std::string_view k, std::string_view v) { S().SetString(k, v); }
bool Prefs::HasKey(std::string_view k) { return S().HasKey(k); }
void Prefs::DeleteKey(std::string_view k) { S().DeleteKey(k); }
void Prefs::DeleteAll() { S().DeleteAll(); }
bool Prefs::Save() { return S().Save(); }

}  // namespace engine
