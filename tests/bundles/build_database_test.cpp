/*
 * Checks how BuildDatabase reads the _build text from an in-memory file system and answers queries
 * about asset owners, dependencies, asset lists and the place of a bundle's bytes. Most tests put
 * the text into a Catalogue; the first query loads it, so files and the log capture must be in
 * place before that query. The hand-written texts each pin down a few rules of the format. The
 * last test generates larger texts from fixed seeds and compares the answers with
 * ReferenceCatalogue, a second and simpler reader of the same rules.
 */
#include "bundles/build_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>

#include "bundles/settings.h"
#include "platform/base/text.h"
#include "platform/base/text_reader.h"
#include "tests/bundles/log_capture.h"
#include "tests/fixtures/memory_file_system.h"

using BundleSolutionSDK::BuildDatabase;
using BundleSolutionSDK::Location;
using Strings = std::vector<std::string>;

namespace {

// Compared whole with the logged errors, so the wording here and in the database must change
// together.
const char* const kMissing =
    "Failed to load build data file, please ensure the file exists and the path is correct.";

// The file system is declared before the database because members are built in declaration order
// and db is constructed from fs. The text is put in place only in the constructor body, after db
// exists; this works because db reads _build at its first query, not when it is built.
struct Catalogue {
    explicit Catalogue(std::string_view text, Location where = Location::Initial) {
        fs.Put(where, "_build", text);
    }
    fixtures::MemoryFileSystem fs;
    BuildDatabase db{fs};
};

// Gives one literal any line ending by writing eol for each '\n': "a\nb" with "\r\n" becomes
// "a\r\nb".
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
    // Trailing spaces are trimmed from the listed path but not from the path asked for, so this
    // spelling misses.
    EXPECT_EQ(db.GetBundleName("assets/ui/main.png  "), std::nullopt);
    EXPECT_EQ(db.GetBundleName("//x"), "\tui");
    // The bundle name is matched ignoring case, while the paths come back in file order with their
    // own letter case, trimmed and with slashes.
    EXPECT_EQ(db.GetAssetPaths("\tUI"), (Strings{"Assets/UI/Main.png", "//x"}));
    // The header is cut at the colon and not trimmed, so the space stays part of the name.
    EXPECT_EQ(db.GetBundleName("Assets/A.txt"), "a ");
    EXPECT_EQ(db.GetBundleDependencies("a ", false), Strings{"b"});
    // Nothing after the colon still counts as one part, so the list holds a single empty name
    // instead of being empty.
    EXPECT_EQ(db.GetBundleDependencies("c", false), Strings{""});
    EXPECT_EQ(db.GetBundleDependencies("d", false), (Strings{"b", "", "e"}));
    // "f:g:h" splits into three parts, not two, so no dependency list is stored. The block opens
    // all the same, as the next check shows.
    EXPECT_EQ(db.GetBundleDependencies("f", false), Strings{});
    EXPECT_EQ(db.GetBundleName("assets/f.txt"), "f");
    // Only names with a stored dependency list appear, in file order; f is left out for that
    // reason although it owns an asset.
    EXPECT_EQ(db.GetAllBundleNames(), (Strings{"\tui", "a ", "c", "d"}));
}

TEST(BuildDatabase, LineEndingsAndEncodings) {
    const std::string text = "x:y\n Assets/One.txt\n Assets/Two.txt\n\ny\n Assets/Y.txt\n\n";
    // "\r\n" has to count as one ending. Read as two, it would put an empty line after the header
    // "x:y", and that would close the block before its assets.
    for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
        Catalogue c(Lf2(text, eol));
        EXPECT_EQ(c.db.GetAssetPaths("x"), (Strings{"Assets/One.txt", "Assets/Two.txt"})) << eol.size();
        EXPECT_EQ(c.db.GetBundleName("assets/y.txt"), "y");
        EXPECT_EQ(c.db.GetBundleDependencies("x", true), Strings{"y"});
    }
    // The three bytes in front are a UTF-8 byte order mark; left in place they would become part
    // of the name z.
    Catalogue bom("\xEF\xBB\xBFz\n Assets/Z.txt\n\n");
    EXPECT_EQ(bom.db.GetBundleName("Assets/Z.txt"), "z");
}

// Paths are compared ignoring ASCII letter case only, a word at a time: the
// rows cross the eight-byte steps and sit on both sides of 'A'..'Z'.
TEST(BuildDatabase, AssetPathsMatchIgnoringAsciiCaseOnly) {
    struct Row {
        const char* listed;
        const char* asked;
        bool found;
    };
    // The last row guards against masking off the top bit: 0xC3 would then look like 'C' (0x43)
    // and 0xE3 like 'c' (0x63), and the two paths would wrongly match.
    const Row rows[] = {
        {"a", "A", true},
        {"abcdefg", "ABCDEFG", true},            // seven bytes, one short word
        {"abcdefgh", "abcdefgH", true},          // exactly one word
        {"abcdefghi", "abcdefghI", true},        // the last word overlaps the first
        {"Assets/Sixteen__", "ASSETS/SIXTEEN__", true},
        {"Assets/Seventeen", "assets/seventeeN", true},
        {"Assets/Seventeen", "assets/seventeen ", false},
        {"at@sign", "at`sign", false},           // '@' and '`' are one bit apart, not letters
        {"brack[et]", "brack{et}", false},       // nor are '[' and '{'
        {"long/path/with/z/at/the/end", "long/path/with/z/at/the/enD", true},
        {"long/path/with/z/at/the/end", "long/path/with/z/at/the/enE", false},
        {"long/path/differs/in/the/first/word", "lOng/path/differs/in/the/first/worD", true},
        {"long/path/differs/in/the/first/word", "xong/path/differs/in/the/first/word", false},
        {"Caf\xC3\xA9/\xC3\x84rger", "caf\xC3\xA9/\xC3\x84RGER", true},      // UTF-8 kept, ASCII folded
        {"Caf\xC3\xA9/\xC3\x84rger", "CAF\xC3\x89/\xC3\x84rger", false},     // no folding beyond ASCII
        {"Caf\xC3\xA9/\xC3\x84rger", "caf\xC3\xA9/\xC3\xA4rger", false},
        {"\xC3\xA9\xC3\xA9", "\xE3\xA9\xE3\xA9", false},  // a lead byte is no letter, whatever its low bits
    };
    std::string text = "b\n";
    // All rows go into one block, so a row expected to miss must differ from every listed path,
    // not just its own. Listing "Assets/Seventeen" twice does no harm because both lines name the
    // same bundle.
    for (const Row& r : rows) text += std::string(" ") + r.listed + "\n";
    text += "\n";
    Catalogue c(text);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.listed) + " / " + r.asked);
        EXPECT_EQ(c.db.GetBundleName(r.asked), r.found ? std::optional<std::string>("b") : std::nullopt);
        EXPECT_EQ(c.db.GetBundleName(r.listed), "b");
    }
}

// Text that is not plain ASCII is decoded first; the answers come from the
// decoded text, backslashes in any place of a line made slashes.
TEST(BuildDatabase, DecodedTextAndBackslashes) {
    Catalogue c(
        "\xC3\xBC:dep\n"
        " Assets\\\xC3\x9C" "ber\\Long\\Name\\x.txt\n"  // backslashes past the first words
        " bad\xFF.txt\n"                              // an invalid byte becomes U+FFFD
        " a\\b\n"
        "\n");
    EXPECT_EQ(c.db.GetBundleName("assets/\xC3\x9C" "BER/long/name/X.TXT"), "\xC3\xBC");
    EXPECT_EQ(c.db.GetBundleName("bad\xEF\xBF\xBD.txt"), "\xC3\xBC");
    EXPECT_EQ(c.db.GetBundleName("A/B"), "\xC3\xBC");
    EXPECT_EQ(c.db.GetAssetPaths("\xC3\xBC"),
              (Strings{"Assets/\xC3\x9C" "ber/Long/Name/x.txt", "bad\xEF\xBF\xBD.txt", "a/b"}));
    EXPECT_EQ(c.db.GetBundleDependencies("\xC3\xBC", false), Strings{"dep"});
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
    // The block is stored under the name it has when the blank line closes it, with the assets
    // gathered under both headers.
    EXPECT_EQ(db.GetAssetPaths("renamed"), (Strings{"Assets/1.txt", "Assets/2.txt"}));
    EXPECT_EQ(db.GetAssetPaths("one"), Strings{});
    EXPECT_EQ(db.GetBundleName("Assets/2.txt"), "renamed");
    // The owner of a path is kept apart from the block lists: the later line changes the owner to
    // "two", while "renamed" still lists the path above.
    EXPECT_EQ(db.GetBundleName("Assets/1.txt"), "two");
    EXPECT_EQ(db.GetBundleName("Assets/Tail.txt"), "open");
    // An asset gets its owner as soon as its line is read, but the block's list is stored only at
    // a blank line, which never comes here.
    EXPECT_EQ(db.GetAssetPaths("open"), Strings{});

    // 40 bytes are enough for the window of the pack line, which ends at 10 + 20 = 30.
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
    // In the first case the walk from "a" finds "B", whose list adds "b" and "c". Looking up "b"
    // ignores case and finds B's list again, but both names are already seen, so the walk ends
    // with B, b, c. In the cycle, the starting name counts as seen and is not returned.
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
    // A failed load is not remembered as an empty catalogue: each query tries again and logs once.
    EXPECT_EQ(log.errors, (Strings{kMissing, kMissing, kMissing}));
    EXPECT_FALSE(db.IsLoaded());

    fs.Put(Location::Initial, "x.ab", "bundle");
    Location loc;
    std::string file;
    int64_t off, size;
    // This query also tries to load the catalogue and logs a fourth error before it falls back to
    // the plain file.
    EXPECT_TRUE(db.LocateBundle("x.ab", loc, file, off, size));  // a plain file is still found
    EXPECT_EQ(size, 6);

    fs.Put(Location::Initial, "_build", "x.ab\n Assets/X.txt\n\n");
    EXPECT_EQ(db.GetBundleName("Assets/X.txt"), "x.ab");
    EXPECT_TRUE(db.IsLoaded());
    // Loaded once: a Download copy appearing later is not read.
    fs.Put(Location::Download, "_build", "y\n Assets/X.txt\n\n");
    EXPECT_EQ(db.GetBundleName("Assets/X.txt"), "x.ab");
    // Three errors from the first queries and one from LocateBundle; once _build is there, nothing
    // more is logged.
    EXPECT_EQ(log.errors.size(), 4u);
}

TEST(BuildDatabase, DownloadCopyWins) {
    Catalogue c("initial\n Assets/A.txt\n\n");
    // Added after the Catalogue is built but before its first query, so both copies are present
    // when the database loads.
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
        "@p/+-1/4\n"        // 6: two signs
        " Assets/A.txt\n"
        "\n"
        "A:y\n"             // 9: dependencies listed twice; the block still opens
        " Assets/B.txt\n"
        "\n"                // 11: stored twice
        "b\n"
        " Assets/C.txt\n"
        "\n"
        "B\n"
        "\n"                // 16: stored twice
        "c\n"
        "@ p2 / +3 / 4 \n"  // sign and white space are allowed
        "\n");
    // Capturing can start after the Catalogue is built because the lines are parsed, and their
    // errors logged, at the first query below.
    bundles_test::LogCapture log;
    auto& db = c.db;
    EXPECT_EQ(db.GetBundleDependencies("a", false), Strings{"x"});
    // The second block, "A", is the same name ignoring case, so it is dropped at its closing line
    // and the first list stays.
    EXPECT_EQ(db.GetAssetPaths("a"), Strings{"Assets/A.txt"});
    EXPECT_EQ(db.GetAssetPaths("b"), Strings{"Assets/C.txt"});
    EXPECT_EQ(db.GetBundleName("Assets/C.txt"), "b");
    // Dropping the repeated block does not undo its asset lines: B.txt keeps an owner, in the
    // spelling of the header above it.
    EXPECT_EQ(db.GetBundleName("Assets/B.txt"), "A");
    ASSERT_EQ(log.errors.size(), 8u);
    // Pairs the index of an error with the line it must name. A repeated dependency list is
    // reported at its header, a repeated block at the blank line that closes it.
    for (auto [i, line] :
         std::vector<std::pair<size_t, int>>{{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 9}, {6, 11}, {7, 16}})
        EXPECT_NE(log.errors[i].find("line " + std::to_string(line) + ":"), std::string::npos) << log.errors[i];
    EXPECT_NE(log.errors[4].find("not a number"), std::string::npos) << log.errors[4];  // not a range error

    // The spaces around the pack file name are kept, unlike those around the numbers, so the file
    // must be called " p2 ". The window 3 + 4 = 7 lies within its 10 bytes.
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
    // A repeated list is reported and the first one kept, but its header must still open a block;
    // otherwise y.png would be lost or given to another bundle.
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
        // Only the first error is checked, since closing a repeated block can log a further one.
        EXPECT_NE(log.errors[0].find("line " + std::to_string(cs.errorLine) + ":"), std::string::npos)
            << log.errors[0];
    }
    // The first block was renamed before it closed, so it was stored as "other" and the name "a"
    // is still free when the second block closes.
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
    // The outputs are set on failure too, so a caller does not see values left from an earlier
    // call.
    EXPECT_EQ(loc, Location::Initial);
    EXPECT_EQ(file, "");

    // A window outside its pack file is refused.
    fs.Put(Location::Initial, "small", "12345");
    // The window would end at 2 + 10 = 12, but the file has 5 bytes.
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
    // Cleared so that the check below sees only the queries made for the bad names.
    fs.existsQueries.clear();
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x"})
        EXPECT_FALSE(db.LocateBundle(bad, loc, file, off, size)) << bad;
    EXPECT_TRUE(fs.existsQueries.empty());
}

// Recursive lists are kept per name as asked: other letter case is another
// walk, since the seen-set starts from the name as written.
TEST(BuildDatabase, RecursiveListsAreKeptPerSpellingAsked) {
    Catalogue c("a:b\n\nb:A\n\n");
    // The second round asks again once all three spellings have been answered, so an answer kept
    // for one spelling and returned for another would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(c.db.GetBundleDependencies("a", true), (Strings{"b", "A"}));
        // Starting from "A", the walk adds b, whose list holds "A", already seen. Starting from
        // "a" above, that same "A" is a new name and is returned.
        EXPECT_EQ(c.db.GetBundleDependencies("A", true), (Strings{"b"}));
        EXPECT_EQ(c.db.GetBundleDependencies("B", true), (Strings{"A", "b"}));
    }
}

namespace {

// Changes only the bytes 'A' to 'Z', whatever the locale, so UTF-8 bytes above 0x7F stay as they
// are.
std::string Fold(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// The catalogue's rules read the plainest way: whole lines, ordered maps of
// folded names, strings everywhere.
struct ReferenceCatalogue {
    std::map<std::string, std::string> assetToBundle;
    std::map<std::string, Strings> deps, blocks;
    std::map<std::string, std::tuple<std::string, int64_t, int64_t>> packs;
    Strings depOrder;

    explicit ReferenceCatalogue(const std::string& text) {
        bool open = false;
        std::string bundle;
        Strings assets;
        std::optional<std::tuple<std::string, int64_t, int64_t>> pending;
        for (const std::string& line : base::SplitLines(text)) {
            if (line.rfind("//", 0) == 0) continue;
            if (line.empty()) {
                if (open) {
                    // The first block of a name wins, and its pack entry is stored only along with
                    // it. A pending entry is dropped at the close even when the block is a repeat.
                    if (blocks.emplace(Fold(bundle), assets).second && pending) packs[Fold(bundle)] = *pending;
                    assets.clear(), bundle.clear(), pending.reset(), open = false;
                }
            } else if (line[0] == ' ') {
                if (!open) continue;
                std::string path = base::text::Trim(base::text::Replace(line.substr(1), "\\", "/"));
                assets.push_back(path);
                // Overwrites, so the last line for a path wins. It records the header in force at
                // this line; a later rename does not change it.
                assetToBundle[Fold(path)] = bundle;
            } else if (line[0] == '@') {
                auto parts = base::text::Split(line.substr(1), '/');
                // std::stoll skips leading white space, which the generated sizes have, and throws
                // on text that is not a number, so this reader needs well-formed pack lines.
                if (parts.size() >= 3) pending = std::make_tuple(parts[0], std::stoll(parts[1]), std::stoll(parts[2]));
            } else {
                auto parts = base::text::Split(line, ':');
                // Exactly one colon makes a list. emplace keeps the first list of a name, and
                // depOrder grows only when one was stored, so it holds no name twice ignoring
                // case.
                if (parts.size() == 2 && deps.emplace(Fold(parts[0]), base::text::Split(parts[1], ',')).second)
                    depOrder.push_back(parts[0]);
                // Assets and pending entry are left alone here, which is how a second header
                // renames an open block.
                bundle = parts[0];
                open = true;
            }
        }
    }
    // Breadth-first walk: work is both the queue and the result, and the starting name is removed
    // at the end. Names are looked up folded but compared as spelled, so "b" and "B" are both
    // returned if both are listed.
    Strings Recursive(const std::string& name) const {
        Strings work{name};
        std::set<std::string> seen{name};
        // Goes by index because push_back may move the vector's elements while the loop runs.
        for (size_t i = 0; i < work.size(); ++i) {
            auto it = deps.find(Fold(work[i]));
            if (it == deps.end()) continue;
            for (const auto& d : it->second)
                if (seen.insert(d).second) work.push_back(d);
        }
        work.erase(work.begin());
        return work;
    }
};

// A catalogue with every kind of line in random order and letter case.
std::string GeneratedCatalogue(std::mt19937& rng, Strings& bundles, Strings& assets) {
    // Gives 0 to n - 1; n must be positive.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Tries to flip about one character in four; digits and signs do not change, so the result
    // still folds to the same name.
    auto flipCase = [&](std::string s) {
        for (char& ch : s)
            if (pick(4) == 0) ch = static_cast<char>(std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch) : std::toupper(ch));
        return s;
    };
    const char* eols[] = {"\n", "\r\n", "\r"};
    std::string t;
    for (int b = 0; b < 400; ++b) {
        // Chosen once per block, so the text mixes endings. The next block always starts with a
        // visible character, so a closing "\r" cannot join with a following "\n" into one ending.
        const std::string eol = eols[pick(3)];
        // 400 blocks draw from 300 names, so at least 100 repeat an earlier name and exercise the
        // rules for duplicates.
        std::string name = "Bundle_" + std::to_string(pick(300)) + ".ab";
        bundles.push_back(name);
        if (pick(5) == 0) t += "// block " + std::to_string(b) + eol;
        // The largest window ends at 4999 + 899 = 5898. The space before the size checks that
        // white space around numbers is accepted.
        if (pick(6) == 0) t += "@pack" + std::to_string(pick(3)) + ".bin/" + std::to_string(pick(5000)) + "/ " + std::to_string(pick(900)) + eol;
        t += flipCase(name);
        int kind = pick(6);
        // Four kinds in six get a list of up to three names, where none leaves a bare "name:"; one
        // has two colons and so stores no list, and one has no colon.
        if (kind < 4) {
            t += ":";
            for (int d = 0, n = pick(4); d < n; ++d) t += (d ? "," : "") + flipCase("Bundle_" + std::to_string(pick(300)) + ".ab");
        } else if (kind == 4) {
            t += ":x:y";
        }
        t += eol;
        for (int a = 0, n = pick(8); a < n; ++a) {
            std::string path = "Assets/_Resource/G" + std::to_string(pick(20)) + "/Item_" + std::to_string(pick(2000)) + ".prefab";
            // Recorded before backslashes and case flips are applied, so the queries use another
            // spelling than the text often does.
            assets.push_back(path);
            if (pick(7) == 0) std::replace(path.begin(), path.end(), '/', '\\');
            t += " " + flipCase(path) + (pick(5) == 0 ? "  " : "") + eol;
            if (pick(12) == 0) t += "// between" + eol;
        }
        // The new name is not added to bundles; the test asks for the old one, under which this
        // block must not be stored.
        if (pick(10) == 0) t += "Renamed_" + std::to_string(b) + eol;
        if (pick(15) != 0) t += eol;  // now and then a block runs into the next header
    }
    return t;
}

}  // namespace

TEST(BuildDatabase, GeneratedCatalogueAnswersAsThePlainReading) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Strings bundles, assets;
        const std::string text = GeneratedCatalogue(rng, bundles, assets);
        ReferenceCatalogue ref(text);
        bundles_test::LogCapture logs;  // repeated blocks and lists are reported; not what is compared here
        Catalogue c(text);
        // 6000 bytes cover the largest generated window, which ends at 5898.
        for (int p = 0; p < 3; ++p) c.fs.Put(Location::Initial, "pack" + std::to_string(p) + ".bin", std::string(6000, 'x'));

        for (const auto& a : assets) {
            for (const std::string& asked : {a, Fold(a), base::text::Replace(a, "/", "\\")}) {
                // The reference keys hold slashes only, so a question with backslashes is
                // converted before it is folded.
                auto it = ref.assetToBundle.find(Fold(asked.find('\\') == std::string::npos ? asked : base::text::Replace(asked, "\\", "/")));
                std::optional<std::string> want;
                if (it != ref.assetToBundle.end()) want = it->second;
                ASSERT_EQ(c.db.GetBundleName(asked), want) << asked;
            }
        }
        for (const auto& b : bundles) {
            for (const std::string& asked : {b, Fold(b)}) {
                auto d = ref.deps.find(Fold(asked));
                ASSERT_EQ(c.db.GetBundleDependencies(asked, false), d == ref.deps.end() ? Strings{} : d->second) << asked;
                // The walk starts from the spelling asked, so the two spellings of one name may
                // rightly give different lists.
                ASSERT_EQ(c.db.GetBundleDependencies(asked, true), ref.Recursive(asked)) << asked;
                auto blk = ref.blocks.find(Fold(asked));
                ASSERT_EQ(c.db.GetAssetPaths(asked), blk == ref.blocks.end() ? Strings{} : blk->second) << asked;
                Location loc;
                std::string file;
                int64_t offset = -1, size = -1;
                auto pk = ref.packs.find(Fold(asked));
                if (pk != ref.packs.end()) {
                    const auto& [pf, po, ps] = pk->second;
                    bool inside = po + ps <= 6000;
                    ASSERT_EQ(c.db.LocateBundle(asked, loc, file, offset, size), inside) << asked;
                    if (inside) {
                        EXPECT_EQ(std::make_tuple(file, offset, size), pk->second) << asked;
                    }
                }
            }
        }
        // Compares order and spelling as well: each name as first written with a list, in file
        // order.
        EXPECT_EQ(c.db.GetAllBundleNames(), ref.depOrder);
    }
}
