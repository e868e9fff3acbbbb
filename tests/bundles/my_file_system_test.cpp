/*
 * Tests the file system that puts three locations behind one interface: Initial, read-only inside
 * the package, and Download and Update, which are folders on disk. The fixture writes a small
 * package, starts a player whose paths point into a scratch folder, and then creates the file
 * system. Tests place files on disk directly and read back through the file system, or the other
 * way round, so that neither side vouches for itself.
 */
#include "bundles/my_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/engine/player.h"
#include "tests/bundles/log_capture.h"
#include "tests/fixtures/zip_writer.h"

using BundleSolutionSDK::Location;
using BundleSolutionSDK::MyFileSystem;

namespace {

std::string ReadText(base::Stream& s) {
    auto v = s.ReadToEnd();
    return std::string(v.begin(), v.end());
}

// Members are destroyed in reverse order: the file system first, then the player, then the folder.
// Keep the declarations in this order so that nothing outlives what it works on.
class MyFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::ZipWriter zw;
        zw.AddStored("assets/bundles/a.ab", "AAAA");
        zw.AddStored("assets/bundles/ui/b.ab", "BB");
        zw.AddStored("assets/bundles/_build", "x\n");
        zw.Save(dir_ / "game.apk");
        engine::PlayerConfig cfg;
        cfg.application.platform = engine::RuntimePlatform::Android;
        cfg.application.dataPath = dir_ / "game.apk";
        cfg.application.streamingAssetsPath = dir_ / "sa";
        cfg.application.persistentDataPath = dir_ / "pd";
        // The file system's constructor takes no arguments, so the player with its paths has to
        // exist before it.
        player_ = std::make_unique<engine::Player>(cfg);
        fs_ = std::make_unique<MyFileSystem>();
    }
    // Writes straight to the persistent folder, so rel has to start with "download/" or "update/"
    // to land in a location.
    void Put(const std::string& rel, std::string_view text) {
        base::file::WriteAllText(dir_ / ("pd/" + rel), text);
    }

    fixtures::BundleScratchDir dir_;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<MyFileSystem> fs_;
};

}  // namespace

TEST_F(MyFileSystemTest, FoldersAndListings) {
    // SetUp makes neither folder itself, so starting the player and the file system must have
    // created them.
    EXPECT_TRUE(base::file::DirectoryExists(dir_ / "pd/download"));
    EXPECT_TRUE(base::file::DirectoryExists(dir_ / "pd/update"));
    auto initial = fs_->GetFiles(Location::Initial);
    // Only direct children are listed, so "ui/b.ab" is left out. The order is that of the package;
    // sorted by byte, "_build" would come first.
    EXPECT_EQ(initial, (std::vector<std::string>{"a.ab", "_build"}));

    Put("download/_list", "l");
    Put("download/.apply", "");
    Put("download/info.sign", "0123456789abcdef");
    base::file::CreateDirectories(dir_ / "pd/download/sub");
    Put("download/sub/inner", "i");
    auto dl = fs_->GetFiles(Location::Download);
    // A directory on disk is listed in no fixed order, unlike the package, so the result is sorted
    // before comparing.
    std::sort(dl.begin(), dl.end());
    EXPECT_EQ(dl, (std::vector<std::string>{".apply", "_list", "info.sign"}));
    EXPECT_TRUE(fs_->GetFiles(Location::Update).empty());
}

TEST_F(MyFileSystemTest, LengthsAndExistence) {
    // Names inside the package are found whatever their case.
    EXPECT_EQ(fs_->GetLength(Location::Initial, "A.AB"), 4);
    EXPECT_THROW(fs_->GetLength(Location::Initial, "missing"), base::FileNotFoundException);
    // A missing file on disk has length 0, while a missing package entry throws. A caller that
    // must tell missing from empty has to ask Exists.
    EXPECT_EQ(fs_->GetLength(Location::Download, "missing"), 0);
    Put("download/f", "12345");
    EXPECT_EQ(fs_->GetLength(Location::Download, "f"), 5);
    EXPECT_TRUE(fs_->Exists(Location::Download, "f"));
    EXPECT_FALSE(fs_->Exists(Location::Update, "f"));
    EXPECT_TRUE(fs_->Exists(Location::Initial, "ui/b.ab"));
    // A folder is never a file.
    base::file::CreateDirectories(dir_ / "pd/download/folder");
    EXPECT_FALSE(fs_->Exists(Location::Download, "folder"));
    EXPECT_EQ(fs_->GetLength(Location::Download, "folder"), 0);
    // A value outside the known locations is an error even for Exists, which otherwise answers
    // false.
    EXPECT_THROW(fs_->Exists(static_cast<Location>(0), "f"), base::DirectoryNotFoundException);
    EXPECT_THROW(fs_->GetFiles(static_cast<Location>(4)), base::DirectoryNotFoundException);
}

TEST_F(MyFileSystemTest, NamesThatLeaveTheFolderNeverReachTheDisk) {
    Put("secret", "s");  // pd/secret, next to the download folder
    // The fourth name goes down one folder and up two, ending at pd/secret, and the last shows
    // that a backslash counts as a separator. Exists answers false, while Open and GetLength
    // throw.
    for (const char* bad : {"", "../secret", "/etc/passwd", "a/../../secret", "..\\secret"}) {
        EXPECT_FALSE(fs_->Exists(Location::Download, bad)) << bad;
        EXPECT_FALSE(fs_->Exists(Location::Initial, bad)) << bad;
        EXPECT_THROW(fs_->Open(Location::Download, bad, base::FileMode::Open, base::FileAccess::Read),
                     base::ArgumentException)
            << bad;
        EXPECT_THROW(fs_->GetLength(Location::Download, bad), base::ArgumentException) << bad;
    }
    bundles_test::LogCapture log;
    fs_->Delete(Location::Download, "../secret");
    EXPECT_TRUE(base::file::Exists(dir_ / "pd/secret"));
    // Delete does not throw for such a name: it logs one error and leaves the file alone.
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(MyFileSystemTest, OpenInitialIsAlwaysTheReadOnlyWindow) {
    // The mode and access asked for have no effect in the package; Create does not empty the
    // entry, as the last check shows.
    auto s = fs_->Open(Location::Initial, "a.ab", base::FileMode::Create, base::FileAccess::Write);
    EXPECT_FALSE(s->CanWrite());
    uint8_t b = 1;
    EXPECT_THROW(s->Write(&b, 1), base::NotImplementedException);
    EXPECT_EQ(ReadText(*s), "AAAA");
}

TEST_F(MyFileSystemTest, DeleteNeverPassesAnErrorOn) {
    Put("update/u", "u");
    fs_->Delete(Location::Update, "u");
    EXPECT_FALSE(base::file::Exists(dir_ / "pd/update/u"));
    fs_->Delete(Location::Update, "u");  // already gone
    fs_->Delete(Location::Initial, "a.ab");
    EXPECT_TRUE(fs_->Exists(Location::Initial, "a.ab"));
    // Starts capturing after the earlier deletes, so the count covers only the unknown location.
    bundles_test::LogCapture log;
    fs_->Delete(static_cast<Location>(9), "x");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("DirectoryNotFoundException"), std::string::npos);
}

TEST_F(MyFileSystemTest, Copy) {
    fs_->Copy(Location::Initial, "a.ab", Location::Download, "a.ab");
    EXPECT_EQ(base::file::ReadAllText(dir_ / "pd/download/a.ab"), "AAAA");
    fs_->Copy(Location::Download, "a.ab", Location::Update, "copy.ab");
    EXPECT_EQ(base::file::ReadAllText(dir_ / "pd/update/copy.ab"), "AAAA");

    // Onto itself: refused before the target is truncated.
    EXPECT_THROW(fs_->Copy(Location::Download, "a.ab", Location::Download, "a.ab"), base::IOException);
    // The two spellings name one file, so the comparison has to be made on resolved paths and not
    // on the names as given.
    EXPECT_THROW(fs_->Copy(Location::Download, "a.ab", Location::Download, "./a.ab"), base::IOException);
    EXPECT_EQ(base::file::ReadAllText(dir_ / "pd/download/a.ab"), "AAAA");

    // A missing source creates no target.
    EXPECT_THROW(fs_->Copy(Location::Download, "none", Location::Update, "t"), base::FileNotFoundException);
    // The source has to be opened before the target is created; the other order would leave an
    // empty "t" behind.
    EXPECT_FALSE(base::file::Exists(dir_ / "pd/update/t"));
    // Into the package: the read-only window refuses the write.
    EXPECT_THROW(fs_->Copy(Location::Download, "a.ab", Location::Initial, "ui/b.ab"), base::NotImplementedException);
}
