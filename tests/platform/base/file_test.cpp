/*
 * Exercises the whole-file helpers of base::file on real files. Each test works in a temporary
 * folder of its own, so the tests share no state, but the steps inside a test build on the files
 * left by earlier steps. Content is written with one helper and read back with another. Missing or
 * blocked paths are reported by exceptions, while deleting something that does not exist just
 * returns false.
 */
#include "platform/base/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/errors.h"
#include "temp_dir.h"

namespace base::file {
namespace {

std::vector<uint8_t> B(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(FileTest, ReadWriteRoundTrip) {
    base_test::TempDir dir;
    const std::string p = dir / "a.bin";
    EXPECT_FALSE(Exists(p));
    // The length is passed explicitly because a plain literal would end at the zero byte; all
    // three bytes must survive.
    WriteAllBytes(p, B(std::string("x\0y", 3)));
    EXPECT_TRUE(Exists(p));
    EXPECT_EQ(ReadAllBytes(p), B(std::string("x\0y", 3)));
    EXPECT_EQ(Length(p), 3);
    WriteAllText(p, "second");
    EXPECT_EQ(ReadAllText(p), "second");
    AppendAllText(p, " more");
    // Appending to a file that does not exist creates it.
    AppendAllText(dir / "new.log", "line");
    EXPECT_EQ(ReadAllText(p), "second more");
    EXPECT_EQ(ReadAllText(dir / "new.log"), "line");
    WriteAllBytes(dir / "empty", {});
    EXPECT_EQ(ReadAllBytes(dir / "empty").size(), 0u);
}

TEST(FileTest, ReadAllTextDecodesBom) {
    base_test::TempDir dir;
    // FE FF marks big-endian UTF-16. The mark itself is dropped and the two units become the text
    // ok.
    WriteAllBytes(dir / "u16", std::vector<uint8_t>{0xFE, 0xFF, 0x00, 'o', 0x00, 'k'});
    EXPECT_EQ(ReadAllText(dir / "u16"), "ok");
}

// The error tells a missing file from a missing folder: none fails as a file, no/none as a
// directory, because its parent is absent.
TEST(FileTest, MissingThings) {
    base_test::TempDir dir;
    EXPECT_THROW(ReadAllBytes(dir / "none"), FileNotFoundException);
    EXPECT_THROW(ReadAllBytes(dir / "no/none"), DirectoryNotFoundException);
    EXPECT_THROW(Length(dir / "none"), FileNotFoundException);
    EXPECT_THROW(WriteAllText(dir / "no/x.txt", "x"), DirectoryNotFoundException);
    EXPECT_THROW(ListFiles(dir / "no"), DirectoryNotFoundException);
    EXPECT_FALSE(Delete(dir / "none"));
    EXPECT_FALSE(DeleteDirectory(dir / "none", true));
    EXPECT_FALSE(Exists(dir.path()));  // a folder is not a file
    EXPECT_TRUE(DirectoryExists(dir.path()));
    EXPECT_THROW(ReadAllBytes(dir.path()), IOException);
}

TEST(FileTest, AtomicWriteKeepsOldFileAndMode) {
    base_test::TempDir dir;
    const std::string p = dir / "prefs.json";
    WriteAllText(p, "old");
    // Sets the mode explicitly so that the result does not depend on the umask. A write that puts
    // a new file in place of the old one has to carry this mode over.
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    WriteAllText(p, "new");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Replacing a folder fails; the folder and its content stay, no temp is left.
    CreateDirectories(dir / "d/sub");
    WriteAllText(dir / "d/sub/keep", "k");
    EXPECT_THROW(WriteAllText(dir / "d/sub", "x"), IOException);
    EXPECT_EQ(ReadAllText(dir / "d/sub/keep"), "k");
    // A leftover temporary file would show up in one of these two listings.
    EXPECT_EQ(ListFiles(dir / "d"), std::vector<std::string>{});
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{p});
}

// Results are full paths in byte order, whatever the order of creation: '.' sorts before 'R', and
// 'R' before 'a'. Hidden files count, but folders and their contents do not. A trailing slash must
// not end up doubled in the paths.
TEST(FileTest, ListFolderTopLevel) {
    base_test::TempDir dir;
    for (const char* name : {"b.txt", "README", "a.lua", ".hidden"}) WriteAllText(dir / name, "x");
    CreateDirectories(dir / "sub/deeper");
    WriteAllText(dir / "sub/inner.txt", "x");
    EXPECT_EQ(ListFiles(dir.path()),
              (std::vector<std::string>{dir / ".hidden", dir / "README", dir / "a.lua", dir / "b.txt"}));
    EXPECT_EQ(ListFiles(dir.path() + "/"), ListFiles(dir.path()));
    EXPECT_EQ(ListDirectories(dir.path()), std::vector<std::string>{dir / "sub"});
}

TEST(FileTest, DeleteCopyMove) {
    base_test::TempDir dir;
    WriteAllText(dir / "a", "A");
    Copy(dir / "a", dir / "b", false);
    EXPECT_EQ(ReadAllText(dir / "b"), "A");
    EXPECT_THROW(Copy(dir / "a", dir / "b", false), IOException);
    // The source changes first, so that the second copy can be told from the first.
    WriteAllText(dir / "a", "A2");
    Copy(dir / "a", dir / "b", true);
    EXPECT_EQ(ReadAllText(dir / "b"), "A2");
    EXPECT_THROW(Copy(dir / "none", dir / "c", true), FileNotFoundException);

    // Move has no overwrite option and refuses an existing target. Both files stay as they were,
    // so the next move of a still works.
    EXPECT_THROW(Move(dir / "a", dir / "b"), IOException);
    Move(dir / "a", dir / "c");
    EXPECT_FALSE(Exists(dir / "a"));
    EXPECT_EQ(ReadAllText(dir / "c"), "A2");
    EXPECT_THROW(Move(dir / "a", dir / "d"), FileNotFoundException);

    EXPECT_TRUE(Delete(dir / "c"));
    EXPECT_FALSE(Exists(dir / "c"));

    CreateDirectories(dir / "x/y");
    CreateDirectories(dir / "x/y");  // already there
    EXPECT_THROW(CreateDirectories(dir / "b/z"), IOException);  // a file in the way
    WriteAllText(dir / "x/y/f", "f");
    // Without the recursive flag a folder that has content is refused; the recursive call below
    // then removes x with y and f.
    EXPECT_THROW(DeleteDirectory(dir / "x", false), IOException);
    EXPECT_THROW(DeleteDirectory(dir / "b", true), IOException);  // not a folder
    EXPECT_TRUE(DeleteDirectory(dir / "x", true));
    EXPECT_FALSE(DirectoryExists(dir / "x"));
}

}  // namespace
}  // namespace base::file
