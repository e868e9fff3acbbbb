// The "_list" format, file items and the stored update state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundles/utility.h"
#include "platform/base/stream.h"
#include "tests/fixtures/memory_file_system.h"
#include "update/file_item.h"
#include "update/update_info.h"
#include "update/update_manager.h"

using BundleSolution::FileItem;
using namespace BundleSolutionSDK;

namespace {

// The tests pin the text form name/size/hash from both sides: ParseList must accept, normalise or
// refuse given lines, and WriteList must produce text that ParseList turns back into equal items.
// FileItem equality carries these checks, so it is tested by itself, together with its hash code.
// UpdateInfo then holds such items in its remote and download lists and goes through JSON and an
// in-memory file system and back. The two hashes below are valid, 32 lowercase hex digits, so a
// refused line fails for the part its case names.
const std::string kHashA = "0123456789abcdef0123456789abcdef";
const std::string kHashB = "fedcba9876543210fedcba9876543210";

// Converting char to uint8_t works modulo 256, so "\xEF" gives the byte 0xEF even where char is
// signed.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(FileList, ParsesTheServersLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<FileItem> items;
    };
    const Case cases[] = {
        {"empty text", "", {}},
        {"one line, no ending", "a/3/" + kHashA, {{"a", 3, kHashA}}},
        // A final line end adds no item.
        {"trailing CRLF", "a/3/" + kHashA + "\r\n", {{"a", 3, kHashA}}},
        {"LF and CR line ends", "a/3/" + kHashA + "\nb/0/" + kHashB + "\r", {{"a", 3, kHashA}, {"b", 0, kHashB}}},
        {"a fourth part is dropped", "a/3/" + kHashA + "/extra", {{"a", 3, kHashA}}},
        {"size with white space and sign", "a/ +12 /" + kHashA, {{"a", 12, kHashA}}},
        {"largest size allowed", "a/1099511627776/" + kHashA, {{"a", int64_t{1} << 40, kHashA}}},
        {"order kept", "z/1/" + kHashA + "\r\na/2/" + kHashB + "\r\n", {{"z", 1, kHashA}, {"a", 2, kHashB}}},
    };
    // A mismatch does not stop the loop; the trace names the case it belongs to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UpdateManager::ParseList(c.text), c.items);
    }
}

TEST(FileList, RefusesTheWholeListForOneBadLine) {
    // The bad line stands between two valid ones, so a parser that skipped it and returned the
    // rest would be caught, and its number is 2 in every case.
    const std::string good = "a/3/" + kHashA + "\r\n";
    struct Case {
        const char* what;
        std::string badLine;
    };
    // The numeric cases sit just past a limit: 9223372036854775808 is 2^63, one more than int64_t
    // holds, and 1099511627777 is 2^40 + 1, one more than the largest size accepted above. The
    // repeated "a" has another size and hash than the first, so the name alone makes it a
    // duplicate.
    const Case cases[] = {
        {"blank line in the middle", ""},
        {"two parts", "b/3"},
        {"size not a number", "b/three/" + kHashB},
        {"size beyond 64 bits", "b/9223372036854775808/" + kHashB},
        {"negative size", "b/-1/" + kHashB},
        {"size above 2^40", "b/1099511627777/" + kHashB},
        {"hash in capitals", "b/3/FEDCBA9876543210FEDCBA9876543210"},
        {"hash too short", "b/3/fedcba"},
        {"hash not hex", "b/3/ghijklmnopqrstuvghijklmnopqrstuv"},
        {"empty name", "/3/" + kHashB},
        {"parent folder", "../3/" + kHashB},
        {"backslash", "..\\x/3/" + kHashB},
        {"reserved list name", "_list/3/" + kHashB},
        {"reserved apply flag", ".apply/0/" + kHashB},
        {"repeated name", "a/4/" + kHashB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand instead of with EXPECT_THROW because the exception's contents are checked
        // too. An exception of another type leaves the test body and fails it.
        try {
            UpdateManager::ParseList(good + c.badLine + "\r\n" + "c/1/" + kHashA);
            ADD_FAILURE() << "list accepted";
        } catch (const ListFormatException& e) {
            // The exception carries the line as it was sent, without its line end; for the blank
            // line that is an empty string.
            EXPECT_EQ(e.line, c.badLine);
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST(FileList, WritesWhatItReadsWithCrlfAfterEveryLine) {
    const std::vector<FileItem> items = {{"a", 3, kHashA}, {"b.bundle", 1 << 20, kHashB}};
    base::MemoryStream out;
    UpdateManager::WriteList(out, items);
    EXPECT_FALSE(out.CanWrite());  // closed
    const std::string text(out.Data().begin(), out.Data().end());
    EXPECT_EQ(text, "a/3/" + kHashA + "\r\nb.bundle/1048576/" + kHashB + "\r\n");
    // Data() can still be read after WriteList has closed the stream.
    base::MemoryStream in(out.Data(), false);
    EXPECT_EQ(UpdateManager::ParseList(in), items);
    EXPECT_FALSE(in.CanRead());

    base::MemoryStream empty;
    // No items means no bytes, not a lone line end, which matches the "empty text" case of the
    // parser.
    UpdateManager::WriteList(empty, {});
    EXPECT_TRUE(empty.Data().empty());

    // A byte-order mark is read over; a bad stream is closed all the same.
    base::MemoryStream bom(Bytes("\xEF\xBB\xBF" "a/3/" + kHashA));
    // The literal above is split after \xBF because a hex escape takes every hex digit that
    // follows, and the "a" of the name would become part of it.
    EXPECT_EQ(UpdateManager::ParseList(bom), (std::vector<FileItem>{{"a", 3, kHashA}}));
    base::MemoryStream bad(Bytes("a/x/" + kHashA));
    EXPECT_THROW(UpdateManager::ParseList(bad), base::FormatException);
    EXPECT_FALSE(bad.CanRead());
}

TEST(FileItemTest, EqualityIsExactAndTheHashCodeFollowsTheFormula) {
    EXPECT_EQ(FileItem("a", 1, kHashA), FileItem("a", 1, kHashA));
    // The same digits in capitals make a different item. ParseList refuses capitals, so parsed
    // lists spell a hash in one way only.
    EXPECT_NE(FileItem("a", 1, "0123456789ABCDEF0123456789ABCDEF"), FileItem("a", 1, kHashA));
    EXPECT_NE(FileItem("A", 1, kHashA), FileItem("a", 1, kHashA));
    EXPECT_NE(FileItem("a", 2, kHashA), FileItem("a", 1, kHashA));

    // The string hash codes are FNV-1a. ("a", ""): a = 0xe40c292c,
    // b = 0x811c9dc5, s = 0x6528c6f1, s * (s + 1) wraps to 0x551275d2.
    EXPECT_EQ(static_cast<uint32_t>(FileItem("a", 5, "").GetHashCode()), 0xaba5d8aeu);
    // ("x", "y"): the wrapped product 0x8982a494 is negative as 32 bits.
    EXPECT_EQ(static_cast<uint32_t>(FileItem("x", 5, "y").GetHashCode()), 0xc0cda13eu);
    // The size takes no part.
    EXPECT_EQ(FileItem("a", 5, kHashA).GetHashCode(), FileItem("a", 6, kHashA).GetHashCode());
}

TEST(UpdateInfoTest, ListsCompareInOrderAndSurviveTheObjectFile) {
    UpdateInfo info;
    const std::vector<FileItem> remote = {{"a", 1, kHashA}, {"b", 2, kHashB}};
    info.SetRemoteList(remote);
    info.SetRetainedList({FileLocator(Location::Initial, "a")});
    info.SetDownloadList({{"b", 2, kHashB}});
    info.SetRemovedList({"z"});
    EXPECT_TRUE(info.VerifyRemoteList(remote));
    EXPECT_FALSE(info.VerifyRemoteList({remote[1], remote[0]}));
    EXPECT_FALSE(info.VerifyRemoteList({remote[0]}));
    EXPECT_TRUE(info.VerifyRetainedList({FileLocator(Location::Initial, "a")}));
    // The location counts as well as the name: the same "a" in the download folder is another
    // file.
    EXPECT_FALSE(info.VerifyRetainedList({FileLocator(Location::Download, "a")}));
    EXPECT_TRUE(info.VerifyDownloadList({{"b", 2, kHashB}}));
    EXPECT_EQ(info.FindInRemoteList("b"), remote[1]);
    EXPECT_EQ(info.FindInRemoteList("c"), std::nullopt);

    fixtures::MemoryFileSystem fs;
    Utility::SaveObjectToFile(fs, UpdateManager::infoFileLocator_, info.ToJson());
    auto stored = Utility::LoadObjectFromFile(fs, UpdateManager::infoFileLocator_);
    ASSERT_TRUE(stored.has_value());
    UpdateInfo back = UpdateInfo::FromJson(*stored);
    EXPECT_TRUE(back.VerifyRemoteList(remote));
    EXPECT_EQ(back.GetRetainedList(), info.GetRetainedList());
    EXPECT_EQ(back.GetDownloadList(), info.GetDownloadList());
    EXPECT_EQ(back.GetRemovedList(), info.GetRemovedList());
    // The searches by name on info before saving leave nothing behind in the loaded copy, and
    // neither comparing nor reading its lists fills the cache.
    EXPECT_TRUE(back.remoteListCache_.empty());

    // JSON of the wrong shape is reported as a FormatException, the type a bad list raises too.
    EXPECT_THROW(UpdateInfo::FromJson(base::Json{{"remoteList", 3}}), base::FormatException);
    UpdateInfo twice;
    // Setting a list with a repeated name succeeds; the duplicate comes to light at the first
    // search by name.
    twice.SetRemoteList({{"a", 1, kHashA}, {"a", 2, kHashB}});
    EXPECT_THROW(twice.FindInRemoteList("a"), base::DuplicateKeyException);
}
