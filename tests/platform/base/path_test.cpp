/*
 * Checks how names are joined to a root folder and how paths are taken apart, on plain strings
 * without touching the disk. SafeJoin and UnsafeNameReason are run over the same tables, so they
 * must agree on which names are acceptable: a null reason goes with a joined path, any other
 * reason with an ArgumentException.
 */
#include "platform/base/path.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace base {
namespace {

TEST(PathTest, SafeJoinAccepts) {
    // Empty and "." segments are dropped, so "./a//b/." becomes "a/b". Dots are refused only as a
    // whole ".." segment, and a colon passes when more than one letter stands before it.
    const struct {
        std::string root, name, expected;
    } cases[] = {
        {"root", "a/b.txt", "root/a/b.txt"},
        {"root/", "a", "root/a"},
        {"root", "./a//b/.", "root/a/b"},
        {"root", "a..b/...", "root/a..b/..."},
        {"root", "dir/", "root/dir"},
        {"", "a/b", "a/b"},
        {"/abs", "ab:c", "/abs/ab:c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeJoin(c.root, c.name), c.expected) << c.name;
        EXPECT_EQ(UnsafeNameReason(c.name), nullptr) << c.name;
    }
}

TEST(PathTest, SafeJoinRejects) {
    // "." and "//" fail because no segment is left after cleaning. "a/../b" fails although it
    // would stay inside the root. The explicit length 3 keeps the NUL in the string; without it
    // the name would be just "a", which is valid.
    const std::string bad[] = {
        "", ".", "./", "//", "/x", "..", "../x", "a/../b", "a/..", "a\\b", "..\\x",
        std::string("a\0b", 3), "C:/x", "c:", "C:x",
    };
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_NE(UnsafeNameReason(name), nullptr);
        try {
            SafeJoin("root", name);
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentException& e) {
            // what() is a C string and would end at an embedded NUL, so the quoted name is looked
            // for only in names without one.
            if (!name.empty() && name.find('\0') == std::string::npos) {
                EXPECT_NE(std::string(e.what()).find("'" + name + "'"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(PathTest, Parts) {
    using namespace base::path;
    EXPECT_EQ(Combine("a", "b"), "a/b");
    EXPECT_EQ(Combine("a/", "b"), "a/b");
    // A rooted second part replaces the first instead of being appended.
    EXPECT_EQ(Combine("a", "/b"), "/b");
    EXPECT_EQ(Combine("", "b"), "b");
    EXPECT_EQ(Combine("a", ""), "a");
    EXPECT_EQ(GetFileName("a/b.txt"), "b.txt");
    EXPECT_EQ(GetFileName("b"), "b");
    EXPECT_EQ(GetFileName("a/"), "");
    EXPECT_EQ(GetFileNameWithoutExtension("a/b.tar.gz"), "b.tar");
    EXPECT_EQ(GetExtension("a/b.TXT"), ".TXT");
    // Only the last segment counts: the dot in "a.d" belongs to the folder.
    EXPECT_EQ(GetExtension("a.d/b"), "");
    EXPECT_EQ(GetExtension("b."), "");
    EXPECT_EQ(GetDirectoryName("a/b/c.txt"), "a/b");
    EXPECT_EQ(GetDirectoryName("c.txt"), "");
    EXPECT_EQ(GetDirectoryName("/c"), "/");
    EXPECT_EQ(ToForwardSlashes("a\\b\\c"), "a/b/c");
}

}  // namespace
}  // namespace base
