#pragma once
// The preferences store: typed values (int, float, string) by key, kept in
// "<persistentDataPath>/prefs.json". Loaded at first use; written by Save(),
// when the application pauses and when it quits, atomically (temp + rename),
// so a write cut short leaves the previous file. A torn or unreadable file is
// reported to the engine log as a warning and treated as empty.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefsStore {
public:
    // Empty path: memory only.
    explicit PrefsStore(std::string filePath = {});

    // A key holding another type gives the default.
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // True when the file holds the values (written now, or nothing to write).
    // A failed write is logged as an error and returns false; the values stay
    // in memory, dirty() stays true and lastSaveError() tells why.
    bool Save();
    // "'<path>': <reason>" of the last Save that failed; empty after one that succeeded.
    const std::string& lastSaveError() const { return lastSaveError_; }
    // Drops what is in memory and reads the file again.
    void Reload();

    const std::string& path() const { return path_; }
    bool dirty() const { return dirty_; }

private:
    using Value = std::variant<int, float, std::string>;
    void EnsureLoaded();
    void Load();

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::string lastSaveError_;
};

// Static face over the current player's store.
struct Prefs {
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();  // as PrefsStore::Save
};

}  // namespace engine
