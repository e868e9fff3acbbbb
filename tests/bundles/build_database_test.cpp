#include "bundles/build_database.h"

#include <gtest/gtest.h>

#include "bundles/settings.h"
#include "tests/bundles/log_capture.h"
#include "tests/fixtures/memory_file_system.h"

using BundleSolutionSDK::BuildDatabase;
using BundleSolutionSDK::Location;
using Strings = std::vector<std::string>;

namespace {

const char* const kMissing =
    "Failed to load build data file, please ensure the file exists and the path is correct.";

struct Catalogue {
    explicit Catalogue(std::string_view text, Location where = Location::Initial) {
        fs.Put(where, "_build", text);
    }
    fixtures::MemoryFileSystem fs;
    BuildDatabase db{fs};
};

std::string Lf2(std::string text, const std::string& eol) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += eol;
        else out += c;
    }
    return out;
}

}  // namespace

TEST(BuildDatabase, LineKinds) {
    Catalogue c(
        "// comment\n"
        "\tui:common\n"          // a tab is not a space: header
        " Assets\\UI\\Main.png  \n"
        "// between asset lines\n"
        " //x\n"                 // a space first: asset
        "\n"
        "a :b\n"
        " Assets/A.txt\n"
        "\n"
        "c:\n"
        "\n"
        "d:b,,e\n"
        "\n"
        "f:g:h\n"
        " Assets/F.txt\n"
        "\n");
    auto& db = c.db;
    EXPECT_EQ(db.GetBundleName("assets/ui/main.png"), "\tui");
    EXPECT_EQ(db.GetBundleName("assets\\ui\\main.png"), "\tui");
    EXPECT_EQ(db.GetBundleName("assets/ui/main.png  "), std::nullopt);
    EXPECT_EQ(db.GetBundleName("//x"), "\tui");
    EXPECT_EQ(db.GetAssetPaths("\tUI"), (Strings{"Assets/UI/Main.png", "//x"}));
    EXPECT_EQ(db.GetBundleName("Assets/A.txt"), "a ");
    EXPECT_EQ(db.GetBundleDependencies("a ", false), Strings{"b"});
    EXPECT_EQ(db.GetBundleDependencies("c", false), Strings{""});
    EXPECT_EQ(db.GetBundleDependencies("d", false), (Strings{"b", "", "e"}));
    EXPECT_EQ(db.GetBundleDependencies("f", false), Strings{});
    EXPECT_EQ(db.GetBundleName("assets/f.txt"), "f");
    EXPECT_EQ(db.GetAllBundleNames(), (Strings{"\tui", "a ", "c", "d"}));
}

TEST(BuildDatabase, LineEndingsAndEncodings) {
    const std::string text = "x:y\n Assets/One.txt\n Assets/Two.txt\n\ny\n Assets/Y.txt\n\n";
    for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
        Catalogue c(Lf2(text, eol));
        EXPECT_EQ(c.db.GetAssetPaths("x"), (Strings{"Assets/One.txt", "Assets/Two.txt"})) << eol.size();
        EXPECT_EQ(c.db.GetBundleName("assets/y.txt"), "y");
        EXPECT_EQ(c.db.GetBundleDependencies("x", true), Strings{"y"});
    }
    Catalogue bom("\xEF\xBB\xBFz\n Assets/Z.txt\n\n");
    EXPECT_EQ(bom.db.GetBundleName("Assets/Z.txt"), "z");
}

TEST(BuildDatabase, BlockRules) {
    Catalogue c(
        "@pack.bin/10/20\n"     // pending before the header
        "one\n"
        " Assets/1.txt\n"
        "renamed\n"             // a second header renames the open block
        " Assets/2.txt\n"
        "\n"
        "two\n"
        " Assets/1.txt\n"       // a later line wins for the same path
        "\n"
        "open\n"
        " Assets/Tail.txt");    // closed by the end of the file only
    auto& db = c.db;
    EXPECT_EQ(db.GetAssetPaths("renamed"), (Strings{"Assets/1.txt", "Assets/2.txt"}));
    EXPECT_EQ(db.GetAssetPaths("one"), Strings{});
    EXPECT_EQ(db.GetBundleName("Assets/2.txt"), "renamed");
    EXPECT_EQ(db.GetBundleName("Assets/1.txt"), "two");
    EXPECT_EQ(db.GetBundleName("Assets/Tail.txt"), "open");
    EXPECT_EQ(db.GetAssetPaths("open"), Strings{});

    c.fs.Put(Location::Initial, "pack.bin", std::string(40, 'p'));
    Location loc;
    std::string file;
    int64_t off, size;
    ASSERT_TRUE(db.LocateBundle("RENAMED", loc, file, off, size));
    EXPECT_EQ(loc, Location::Initial);
    EXPECT_EQ(file, "pack.bin");
    EXPECT_EQ(off, 10);
    EXPECT_EQ(size, 20);
}

TEST(BuildDatabase, RecursiveDependencies) {
    struct Case {
        const char* text;
        const char* bundle;
        Strings expected;
    } cases[] = {
        {"a:B\n\nB:b,c\n\n", "a", {"B", "b", "c"}},
        {"a:b\n\nb:c\n\nc:a\n\n", "a", {"b", "c"}},
        {"a:b,c\n\nb:d\n\nc:d\n\n", "a", {"b", "c", "d"}},
        {"a:b\n\nb:A\n\n", "a", {"b", "A"}},  // the walk's seen-set is case-sensitive
        {"a:b\n\n", "missing", {}},
    };
    for (auto& cs : cases) {
        Catalogue c(cs.text);
        EXPECT_EQ(c.db.GetBundleDependencies(cs.bundle, true), cs.expected) << cs.text;
    }
}

TEST(BuildDatabase, MissingFileIsReportedOnEveryQueryUntilItAppears) {
    fixtures::MemoryFileSystem fs;
    BuildDatabase db(fs);
    bundles_test::LogCapture log;
    EXPECT_EQ(db.GetBundleName("x"), std::nullopt);
    EXPECT_EQ(db.GetBundleDependencies("x", true), Strings{});
    EXPECT_EQ(db.GetAllBundleNames(), Strings{});
    EXPECT_EQ(log.errors, (Strings{kMissing, kMissing, kMissing}));
    EXPECT_FALSE(db.IsLoaded());

    fs.Put(Location::Initial, "x.ab", "bundle");
    Location loc;
    std::string file;
    int64_t off, size;
    EXPECT_TRUE(db.LocateBundle("x.ab", loc, file, off, size));  // a plain file is still found
    EXPECT_EQ(size, 6);

    fs.Put(Location::Initial, "_build", "x.ab\n Assets/X.txt\n\n");
    EXPECT_EQ(db.GetBundleName("Assets/X.txt"), "x.ab");
    EXPECT_TRUE(db.IsLoaded());
    // Loaded once: a Download copy appearing later is not read.
    fs.Put(Location::Download, "_build", "y\n Assets/X.txt\n\n");
    EXPECT_EQ(db.GetBundleName("Assets/X.txt"), "x.ab");
    EXPECT_EQ(log.errors.size(), 4u);
}

TEST(BuildDatabase, DownloadCopyWins) {
    Catalogue c("initial\n Assets/A.txt\n\n");
    c.fs.Put(Location::Download, "_build", "download\n Assets/A.txt\n\n");
    EXPECT_EQ(c.db.GetBundleName("Assets/A.txt"), "download");
}

TEST(BuildDatabase, MalformedLinesAreReportedAndSkipped) {
    Catalogue c(
        "a:x\n"
        "@p/1\n"            // 2: too few parts
        "@p/1/zz\n"         // 3: not a number
        "@p/-1/5\n"         // 4: negative offset
        "@p/9223372036854775807/1\n"  // 5: offset + size overflows
        " Assets/A.txt\n"
        "\n"
        "A:y\n"             // 8: dependencies listed twice; the block still opens
        " Assets/B.txt\n"
        "\n"                // 10: stored twice
        "b\n"
        " Assets/C.txt\n"
        "\n"
        "B\n"
        "\n"                // 15: stored twice
        "c\n"
        "@ p2 / +3 / 4 \n"  // sign and white space are allowed
        "\n");
    bundles_test::LogCapture log;
    auto& db = c.db;
    EXPECT_EQ(db.GetBundleDependencies("a", false), Strings{"x"});
    EXPECT_EQ(db.GetAssetPaths("a"), Strings{"Assets/A.txt"});
    EXPECT_EQ(db.GetAssetPaths("b"), Strings{"Assets/C.txt"});
    EXPECT_EQ(db.GetBundleName("Assets/C.txt"), "b");
    EXPECT_EQ(db.GetBundleName("Assets/B.txt"), "A");
    ASSERT_EQ(log.errors.size(), 7u);
    for (auto [i, line] :
         std::vector<std::pair<size_t, int>>{{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 8}, {5, 10}, {6, 15}})
        EXPECT_NE(log.errors[i].find("line " + std::to_string(line) + ":"), std::string::npos) << log.errors[i];

    c.fs.Put(Location::Download, " p2 ", "0123456789");
    Location loc;
    std::string file;
    int64_t off, size;
    ASSERT_TRUE(db.LocateBundle("c", loc, file, off, size));
    EXPECT_EQ(loc, Location::Download);
    EXPECT_EQ(off, 3);
    EXPECT_EQ(size, 4);
}

TEST(BuildDatabase, RepeatedDependencyListStillOpensItsBlock) {
    struct Case {
        const char* text;
        const char* asset;
        std::string bundle;
        Strings deps;  // of the repeated name
        int errorLine;
    } cases[] = {
        {"a:b\n x.png\n\na:c\n y.png\n\n", "y.png", "a", {"b"}, 4},
        {"a:b\n\nA:c\n y.png\n", "y.png", "A", {"b"}, 3},  // ended by the end of the file
        {"a:b\nother\n x.png\n\na:c\n y.png\n\n", "y.png", "a", {"b"}, 5},  // a never stored before
    };
    for (const Case& cs : cases) {
        Catalogue c(cs.text);
        bundles_test::LogCapture log;
        EXPECT_EQ(c.db.GetBundleName(cs.asset), std::optional(cs.bundle)) << cs.text;
        EXPECT_EQ(c.db.GetBundleDependencies("a", false), cs.deps) << cs.text;
        ASSERT_FALSE(log.errors.empty()) << cs.text;
        EXPECT_NE(log.errors[0].find("line " + std::to_string(cs.errorLine) + ":"), std::string::npos)
            << log.errors[0];
    }
    Catalogue fresh("a:b\nother\n x.png\n\na:c\n y.png\n\n");
    EXPECT_EQ(fresh.db.GetAssetPaths("a"), Strings{"y.png"});
}

TEST(BuildDatabase, LocateBundle) {
    Catalogue c(
        "packed\n@pack/0/4\n\n"
        "outside\n@small/2/10\n\n"
        "plain:\n\n");
    auto& fs = c.fs;
    auto& db = c.db;
    Location loc;
    std::string file;
    int64_t off, size;

    // A pack entry whose pack file is missing: not found, even with a plain file of the name.
    fs.Put(Location::Initial, "packed", "plain bytes");
    EXPECT_FALSE(db.LocateBundle("packed", loc, file, off, size));
    EXPECT_EQ(loc, Location::Initial);
    EXPECT_EQ(file, "");

    // A window outside its pack file is refused.
    fs.Put(Location::Initial, "small", "12345");
    EXPECT_FALSE(db.LocateBundle("outside", loc, file, off, size));

    // Download before Initial.
    fs.Put(Location::Initial, "plain", "abc");
    ASSERT_TRUE(db.LocateBundle("plain", loc, file, off, size));
    EXPECT_EQ(loc, Location::Initial);
    fs.Put(Location::Download, "plain", "abcdef");
    ASSERT_TRUE(db.LocateBundle("plain", loc, file, off, size));
    EXPECT_EQ(loc, Location::Download);
    EXPECT_EQ(file, "plain");
    EXPECT_EQ(off, 0);
    EXPECT_EQ(size, 6);

    // "plain:" depends on "", which never reaches the file system; nor do
    // absolute names or "..".
    auto deps = db.GetBundleDependencies("plain", true);
    ASSERT_EQ(deps, Strings{""});
    fs.existsQueries.clear();
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x"})
        EXPECT_FALSE(db.LocateBundle(bad, loc, file, off, size)) << bad;
    EXPECT_TRUE(fs.existsQueries.empty());
}
