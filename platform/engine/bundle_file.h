#pragma once
// The engine's bundle container and the assets it holds.
//
// File layout (little-endian): magic "QBND", version u32 (1), entry count u32,
// then per entry: name (u16 length + UTF-8), type (u8, AssetType), payload
// offset u64 and size u64; the payloads follow the entry table. Names are
// asset paths ("Assets/_Resource/..."), compared ignoring ASCII case.
//
// A bundle reads its payloads on demand from the stream it was opened from
// and keeps that stream open until it is unloaded. A bundle opened from a
// path reads its file through the shared, positioned file of that path (see
// shared_file.h): no descriptor or buffer of its own. A damaged file opens as
// null; a payload that cannot be read any more loads as null (and an engine
// error log line). Bundles are owned by the engine (see AssetBundle::Unload); callers
// hold Ref<AssetBundle> / Ref<Asset>.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/stream.h"
#include "platform/engine/object.h"

namespace engine {

enum class AssetType : uint8_t {
    Prefab = 0,
    Texture = 1,
    Sprite = 2,
    Audio = 3,
    Text = 4,
    Scene = 5,
    Mesh = 6,
    Material = 7,
};

// "prefab", "texture", ... ; nullopt for an unknown word.
const char* AssetTypeName(AssetType type);
std::optional<AssetType> AssetTypeFromName(std::string_view name);

// One loaded asset: its raw payload (prefab and scene JSON, encoded image,
// audio file, ...). The object's name is the file name without extension.
class Asset : public Object {
public:
    Asset(std::string path, AssetType type, std::vector<uint8_t> bytes);

    AssetType type() const { return type_; }
    // The asset path inside its bundle.
    const std::string& path() const { return path_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

protected:
    void OnObjectDestroyed() override { MarkDestroyed(); }

private:
    std::string path_;
    AssetType type_;
    std::vector<uint8_t> bytes_;
};

class TextAsset : public Asset {
public:
    TextAsset(std::string path, std::vector<uint8_t> bytes);
    // Decoded to UTF-8 (byte-order marks honoured).
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class BundleWriter {
public:
    static constexpr uint32_t kVersion = 1;

    // Throws base::ArgumentException for an empty name, a name longer than
    // 65535 bytes, or a name equal (ignoring case) to one already added.
    void Add(std::string name, AssetType type, std::vector<uint8_t> payload);
    size_t size() const { return entries_.size(); }

    std::vector<uint8_t> ToBytes() const;
    // Written atomically.
    void Save(const std::string& path) const;

private:
    struct Entry {
        std::string name;
        AssetType type;
        std::vector<uint8_t> payload;
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> folded_;
};

class AssetBundle : public Object {
public:
    ~AssetBundle() override;

    // Null (and an engine error log line) when the file is missing or damaged.
    static AssetBundle* LoadFromFile(const std::string& path);
    // Keeps the stream while loaded; null when damaged (the stream is closed).
    static AssetBundle* LoadFromStream(std::unique_ptr<base::Stream> stream, std::string name = {});

    bool Contains(std::string_view assetPath) const;
    std::vector<std::string> GetAllAssetNames() const;
    // Null when absent, of another type, or unreadable. Loading the same asset
    // again gives the same object.
    Asset* LoadAsset(std::string_view assetPath);
    Asset* LoadAsset(std::string_view assetPath, AssetType type);
    template <class T>
    T* LoadAsset(std::string_view assetPath) {
        return dynamic_cast<T*>(LoadAsset(assetPath));
    }

    // Closes the stream and destroys the bundle. With `unloadAllLoadedObjects`
    // the assets loaded from it are destroyed too; otherwise they live on.
    void Unload(bool unloadAllLoadedObjects);

    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Drops every bundle and every asset, also those outliving their bundle.
    static void ResetForTests();


protected:
    void OnObjectDestroyed() override;

private:
    // Names live back to back in names_; the index is an open-addressed
    // table of entry numbers hashed on the ASCII-folded name. Both are small
    // next to the payloads, so a bundle costs little while nothing is loaded.
    struct Entry {
        uint32_t nameAt;
        uint16_t nameLen;
        AssetType type;
        uint8_t tag;  // top bits of the name's hash: most probes skip comparing names
        uint64_t offset;
        uint64_t size;
    };
    AssetBundle() = default;
    static std::unique_ptr<AssetBundle> Parse(std::unique_ptr<base::Stream> stream, std::string& why);
    std::string_view NameOf(const Entry& e) const { return std::string_view(names_).substr(e.nameAt, e.nameLen); }
    // False when an entry of the same name (ignoring case) is indexed already.
    bool Index(uint32_t entry);
    const Entry* Find(std::string_view assetPath) const;
    void CloseStream();

    std::unique_ptr<base::Stream> stream_;
    std::string names_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;  // entry number + 1; 0 is free
    std::unordered_map<size_t, std::unique_ptr<Asset>> loaded_;
};

}  // namespace engine
