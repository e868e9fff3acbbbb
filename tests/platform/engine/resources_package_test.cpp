// The built-in store read out of an application package: on Android the data
// folder is the .apk, and data/Resources/ are its entries under "assets/data/Resources/".
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/package_folder.h"
#include "platform/engine/player.h"
#include "platform/engine/resources_api.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/ui/image.h"
#include "tests/platform/engine/engine_test_util.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An entry is stored as it is unless deflate is set. ADamagedEntryIsAWarningAndNothing depends on
// that: it looks for the entry's plain text in the archive's bytes.
struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    bool deflate = false;
};

void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
    int err = 0;
    // ZIP_TRUNCATE drops an archive already at the path, so a second call replaces the package and
    // does not add to it.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("zip_open failed");
    for (const Entry& e : entries) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the entries must live until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // has to be freed here.
            zip_source_free(src);
            throw std::runtime_error("zip add failed");
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(i), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written here and not by the calls above, so a full disk or a bad path may
    // show up only now.
    if (zip_close(za) != 0) throw std::runtime_error("zip_close failed");
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

PlayerConfig OnAndroid(const std::string& apk) {
    PlayerConfig c;
    c.application.platform = RuntimePlatform::Android;
    c.application.dataPath = apk;  // as on a phone: the data folder is the package
    return c;
}

// The fixture holds no Player: the tests make their own with the configuration they need, and the
// damage test changes the package before its player starts.
class ResourcesPackageTest : public ::testing::Test {
protected:
    ResourcesPackageTest() {
        fs::create_directories(dir);
        Texture2D* t = Texture2D::Create(8, 4);
        // A real 8 x 4 image, so the loading test can tell a decoded sprite or texture by its
        // size.
        png = t->EncodeToPNG();
        DestroyImmediate(t);
        // Besides the entries that must load, the package holds one outside Resources and one
        // whose name climbs out with "..", so a lookup that let such names through would have
        // something to find.
        WriteZip(apk, {{"assets/data/Resources/ui/Icon.png", png},
                       {"assets/data/Resources/ui/words.txt", Bytes(std::string(300, 'w')), true},
                       {"assets/data/Resources/top.txt", Bytes("top")},
                       {"assets/data/Resources/ui/damaged.txt", Bytes("DAMAGED-ENTRY")},
                       {"assets/data/secret.txt", Bytes("outside the store")},
                       {"assets/data/Resources/../escape.txt", Bytes("odd name")}});
        // The store is static and keeps loaded assets, so those of an earlier test in the same
        // process would answer for this package.
        Resources::ResetForTests();
    }
    ~ResourcesPackageTest() override {
        Resources::ResetForTests();
        fs::remove_all(dir);
    }
    fs::path dir = fs::temp_directory_path() / ("qorv_res_apk_" + std::to_string(::getpid()));
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::string apk = (dir / "game.apk").string();
    std::vector<uint8_t> png;
};

}  // namespace

TEST_F(ResourcesPackageTest, LoadsEntriesOfThePackageAsTheAskedType) {
    Player player(OnAndroid(apk));
    // The root is the package path with "/Resources" added. No such folder exists on disk; lookups
    // below it go to the entries under "assets/data/Resources/".
    EXPECT_EQ(Resources::root(), apk + "/Resources");
    // The extension is left out and case does not count, so "ui/icon" finds "ui/Icon.png".
    auto* sprite = dynamic_cast<Sprite*>(Resources::Load("ui/icon", ResourceType::Sprite));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 8, 4}));
    // The path would come back to ui/ICON inside the store; it is refused for holding ".." at all,
    // not for where it leads.
    auto* tex = dynamic_cast<Texture2D*>(Resources::Load("UI/../ui/ICON", ResourceType::Texture));
    EXPECT_EQ(tex, nullptr);  // ".." is refused, as on disk
    tex = dynamic_cast<Texture2D*>(Resources::Load("ui/ICON", ResourceType::Texture));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->height(), 4);
    auto* words = dynamic_cast<TextAsset*>(Resources::Load("ui/words"));  // a deflated entry
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), std::string(300, 'w'));
    auto* top = dynamic_cast<TextAsset*>(Resources::Load("top"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(), "top");
}

TEST_F(ResourcesPackageTest, NamesOutsideTheStoreFindNothing) {
    Player player(OnAndroid(apk));
    // Next to outside and missing names, the list has a folder, the empty name and a full entry
    // name: names are relative to the store, not to the package.
    for (const char* p : {"secret", "../secret", "escape", "../escape", "ui/missing", "ui", "", "assets/data/Resources/top"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Resources::Load(p), nullptr);
    }
}

TEST_F(ResourcesPackageTest, ADamagedEntryIsAWarningAndNothing) {
    // Flip one byte of the stored entry: its checksum no longer holds.
    std::vector<uint8_t> bytes = base::file::ReadAllBytes(apk);
    const std::string mark = "DAMAGED-ENTRY";
    // The text can be found because the entry is not compressed. Changing one letter keeps the
    // length, so the package's directory still reads and only this entry fails.
    auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
    ASSERT_NE(at, bytes.end());
    *at = 'X';
    base::file::WriteAllBytes(apk, bytes);
    Player player(OnAndroid(apk));
    enginetest::LogCapture logs;
    EXPECT_EQ(Resources::Load("ui/damaged"), nullptr);
    EXPECT_TRUE(logs.Contains("Resources.Load ui/damaged"));
    EXPECT_NE(Resources::Load("top"), nullptr);  // the rest of the package still reads
}

TEST_F(ResourcesPackageTest, ARootIntoAPackageFileAndAReplacedPackage) {
    Player player;
    // The root may also be a folder inside the package, and a Player without the Android
    // configuration reads it just the same.
    Resources::SetRoot(apk + "/Resources/ui");
    ASSERT_NE(Resources::Load("words"), nullptr);
    // The package replaced by an update: its new entries are found.
    WriteZip(apk, {{"assets/data/Resources/ui/fresh.txt", Bytes("fresh")}});
    // The earlier Load had already read the package at this path, so finding "fresh" shows that a
    // changed file is read anew.
    auto* fresh = dynamic_cast<TextAsset*>(Resources::Load("fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(), "fresh");
    // A file that is no zip: nothing, and a warning.
    base::file::WriteAllText(apk, "not a zip at all");
    enginetest::LogCapture logs;
    // Asks for a name that was not loaded before, so a kept asset cannot answer in place of the
    // broken file.
    EXPECT_EQ(Resources::Load("other"), nullptr);
    EXPECT_TRUE(logs.Contains("not a readable package"));
}

TEST(PackageFolderTest, IndexesOnlyFilesBelowThePrefix) {
    const fs::path file = fs::temp_directory_path() / ("qorv_pkg_index_" + std::to_string(::getpid()) + ".zip");
    WriteZip(file.string(), {{"assets/data/Resources/a.txt", Bytes("a")},
                             {"assets/data/Resources/x/y/b.png", Bytes("b")},
                             {"assets/data/Resources", Bytes("no slash")},
                             {"assets/data/Resources/x//c.txt", Bytes("empty segment")},
                             {"assets/data/Resources/./d.txt", Bytes("dot segment")},
                             {"assets/data/Resources/../e.txt", Bytes("dot-dot segment")},
                             {"assets/other/c.txt", Bytes("c")}});
    const std::vector<uint8_t> bytes = base::file::ReadAllBytes(file.string());
    PackageFolder::Index index = PackageFolder::IndexBytes(bytes, "assets/data/Resources/");
    // The index maps a folder to its file names, with "" for the prefix itself: "x/y/b.png" goes
    // under "x/y". "assets/data/Resources" lacks the closing slash and is not below the prefix,
    // and names with an empty, "." or ".." segment are left out.
    EXPECT_EQ(index, (PackageFolder::Index{{"", {"a.txt"}}, {"x/y", {"b.png"}}}));
    // Bytes that are no zip raise an exception, so a caller can tell a broken package from one
    // without matching files.
    EXPECT_THROW(PackageFolder::IndexBytes(std::vector<uint8_t>{1, 2, 3}, "assets/"), base::IOException);
    fs::remove(file);
}
