// The engine's bundle container, opened from files and from package windows.
#include "platform/engine/bundle_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bundles/apk_file_system.h"
#include "platform/base/errors.h"
#include "tests/fixtures/zip_writer.h"

using engine::Asset;
using engine::AssetBundle;
using engine::AssetType;
using engine::BundleWriter;
using engine::TextAsset;

namespace {

std::vector<uint8_t> B(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Sample() {
    BundleWriter w;
    w.Add("Assets/_Resource/Config/BuildConfig.txt", AssetType::Text, B("\xEF\xBB\xBF{\"appVer\":\"1.0.0\"}"));
    w.Add("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Prefab, B("{\"name\":\"Hello\"}"));
    w.Add("Assets/Empty.bytes", AssetType::Text, {});
    return w.ToBytes();
}

// Records whether the bundle closed the stream it kept.
class WatchedStream : public base::MemoryStream {
public:
    WatchedStream(std::vector<uint8_t> d, bool* closed) : base::MemoryStream(std::move(d), false), closed_(closed) {}
    void Close() override {
        *closed_ = true;
        base::MemoryStream::Close();
    }

private:
    bool* closed_;
};

class BundleFileTest : public ::testing::Test {
protected:
    void TearDown() override { AssetBundle::ResetForTests(); }
    fixtures::BundleScratchDir dir_;
};

}  // namespace

TEST_F(BundleFileTest, WriteThenLoadByNameIgnoringCase) {
    std::string path = dir_ / "config.ab";
    {
        BundleWriter w;
        w.Add("Assets/_Resource/Config/BuildConfig.txt", AssetType::Text, B("{\"appVer\":\"1.0.0\"}"));
        w.Add("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Prefab, B("{\"name\":\"Hello\"}"));
        w.Save(path);
    }
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "config.ab");
    EXPECT_EQ(b->GetAllAssetNames(),
              (std::vector<std::string>{"Assets/_Resource/Config/BuildConfig.txt", "Assets/_Resource/Prefabs/Hello.prefab"}));
    EXPECT_TRUE(b->Contains("assets/_resource/config/buildconfig.TXT"));

    auto* text = b->LoadAsset<TextAsset>("ASSETS/_Resource/Config/BuildConfig.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "{\"appVer\":\"1.0.0\"}");
    EXPECT_EQ(text->name(), "BuildConfig");
    EXPECT_EQ(b->LoadAsset("assets/_resource/config/buildconfig.txt"), text);  // same object again

    Asset* prefab = b->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Prefab);
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->type(), AssetType::Prefab);
    EXPECT_EQ(prefab->bytes(), B("{\"name\":\"Hello\"}"));
    EXPECT_EQ(b->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab", AssetType::Texture), nullptr);
    EXPECT_EQ(b->LoadAsset<TextAsset>("Assets/_Resource/Prefabs/Hello.prefab"), nullptr);
    EXPECT_EQ(b->LoadAsset("Assets/missing"), nullptr);
}

TEST_F(BundleFileTest, OpensFromAStoredPackageEntryAndKeepsTheStream) {
    fixtures::ZipWriter zw;
    zw.AddStored("assets/bundles/other", "xxxxxxxx");
    zw.AddStored("assets/bundles/sample.ab", Sample());
    zw.Save(dir_ / "game.apk");
    BundleSolutionSDK::Android::APKFileSystem apk("bundles", dir_ / "game.apk");

    AssetBundle* b = AssetBundle::LoadFromStream(apk.OpenRead("sample.ab"), "sample.ab");
    ASSERT_NE(b, nullptr);
    auto* text = b->LoadAsset<TextAsset>("Assets/_Resource/Config/BuildConfig.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "{\"appVer\":\"1.0.0\"}");  // BOM dropped from the text...
    EXPECT_EQ(text->bytes().size(), 3u + 18u);         // ...but kept in the bytes
    auto* empty = b->LoadAsset<TextAsset>("Assets/Empty.bytes");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "");

    bool closed = false;
    AssetBundle* watched = AssetBundle::LoadFromStream(std::make_unique<WatchedStream>(Sample(), &closed));
    ASSERT_NE(watched, nullptr);
    EXPECT_FALSE(closed);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
    watched->Unload(false);
    EXPECT_TRUE(closed);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
}

TEST_F(BundleFileTest, UnloadWithAndWithoutItsObjects) {
    AssetBundle* b1 = AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(Sample(), false));
    ASSERT_NE(b1, nullptr);
    engine::Ref<Asset> kept = b1->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab");
    engine::Ref<AssetBundle> ref1 = b1;
    b1->Unload(false);
    EXPECT_FALSE(ref1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bytes(), B("{\"name\":\"Hello\"}"));

    AssetBundle* b2 = AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(Sample(), false));
    engine::Ref<Asset> dropped = b2->LoadAsset("Assets/_Resource/Prefabs/Hello.prefab");
    b2->Unload(true);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(kept);

    // Destroying a bundle through the engine closes it as well.
    bool closed = false;
    AssetBundle* b3 = AssetBundle::LoadFromStream(std::make_unique<WatchedStream>(Sample(), &closed));
    engine::DestroyImmediate(b3);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleFileTest, DamagedFilesOpenAsNull) {
    const std::vector<uint8_t> good = Sample();
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        auto v = good;
        std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<long>(at));
        return v;
    };
    // Header: magic 0..3, version 4..7, count 8..11; first entry name length at 12.
    const size_t firstName = 14, firstType = firstName + 39, firstOffset = firstType + 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"magic", patched(0, {'Q', 'B', 'N', 'X'})},
        {"version", patched(4, {2, 0, 0, 0})},
        {"count", patched(8, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"name length", patched(12, {0xFF, 0xFF})},
        {"zero name", patched(12, {0, 0})},
        {"type", patched(firstType, {8})},
        {"offset", patched(firstOffset, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"size", patched(firstOffset + 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"offset in table", patched(firstOffset, {1, 0, 0, 0, 0, 0, 0, 0})},
        {"duplicate", [] {
             BundleWriter w;
             w.Add("Assets/A.txt", AssetType::Text, B("a"));
             w.Add("Assets/B.txt", AssetType::Text, B("b"));
             auto v = w.ToBytes();
             const std::string b = "Assets/B.txt";
             auto it = std::search(v.begin(), v.end(), b.begin(), b.end());
             it[7] = 'a';  // equal to the first name ignoring case
             return v;
         }()},
    };
    for (auto& c : cases)
        EXPECT_EQ(AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(c.bytes, false)), nullptr) << c.what;
    // Cut anywhere inside the table or the payloads.
    for (size_t len = 0; len < good.size(); ++len) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
        ASSERT_EQ(AssetBundle::LoadFromStream(std::make_unique<base::MemoryStream>(cut, false)), nullptr) << len;
    }
    EXPECT_EQ(AssetBundle::LoadFromFile(dir_ / "missing.ab"), nullptr);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleFileTest, WriterRefusesBadNames) {
    BundleWriter w;
    w.Add("Assets/A.txt", AssetType::Text, {});
    EXPECT_THROW(w.Add("assets/a.TXT", AssetType::Text, {}), base::ArgumentException);
    EXPECT_THROW(w.Add("", AssetType::Text, {}), base::ArgumentException);
    EXPECT_THROW(w.Add(std::string(70000, 'n'), AssetType::Text, {}), base::ArgumentException);
    EXPECT_EQ(w.size(), 1u);
}
