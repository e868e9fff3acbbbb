/*
 * Tests the helpers for signed files, text files, arrays, hashes and settings, using a file system
 * held in memory. A signed file is a pair: the content, and a second file with its 16-byte MD5
 * digest. Saving an object writes both, and loading checks the digest before it parses the
 * content. The tests therefore sign again after changing content on purpose, so that the parser is
 * reached and not just the digest check.
 */
#include "bundles/utility.h"

#include <gtest/gtest.h>

#include "bundles/file_locator.h"
#include "bundles/pair.h"
#include "bundles/settings.h"
#include "bundles/util.h"
#include "platform/base/md5.h"
#include "tests/fixtures/memory_file_system.h"

using BundleSolution::Util;
using BundleSolutionSDK::FileLocator;
using BundleSolutionSDK::Location;
using BundleSolutionSDK::Utility;

namespace {

// Works the digest out apart from Utility, so SignFile is compared with the hash itself and not
// with its own output.
std::vector<uint8_t> Md5Of(std::string_view s) {
    auto d = base::Md5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    return {d.begin(), d.end()};
}

}  // namespace

TEST(SignedFiles, SignAndVerify) {
    fixtures::MemoryFileSystem fs;
    FileLocator f(Location::Download, "f"), sig(Location::Download, "f.sign");
    fs.Put(Location::Download, "f", "content");
    Utility::SignFile(fs, f, sig);
    EXPECT_EQ(*fs.Find(Location::Download, "f.sign"), Md5Of("content"));
    EXPECT_TRUE(Utility::VerifyFile(fs, f, sig));

    // The signature file may be longer than 16 bytes but not shorter: 17 bytes with a correct
    // start pass, and the first 15 alone do not.
    auto good = Md5Of("content");
    struct Case {
        std::vector<uint8_t> signature;
        bool ok;
    } cases[] = {
        {[&] { auto v = good; v.push_back(0x42); return v; }(), true},  // bytes after the 16th are not read
        {std::vector<uint8_t>(good.begin(), good.begin() + 15), false},
        {Md5Of("other"), false},
        {{}, false},
    };
    for (auto& c : cases) {
        fs.PutBytes(Location::Download, "f.sign", c.signature);
        EXPECT_EQ(Utility::VerifyFile(fs, f, sig), c.ok) << c.signature.size();
    }
    // A missing content file or signature file counts as a failed check and does not throw.
    EXPECT_FALSE(Utility::VerifyFile(fs, FileLocator(Location::Download, "missing"), sig));
    EXPECT_FALSE(Utility::VerifyFile(fs, f, FileLocator(Location::Download, "missing.sign")));
    // The byte-array form compares lengths too.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // Here the expected digest comes from the caller, and 17 bytes against 16 fail, although the
    // same extra byte in a signature file is ignored.
    EXPECT_TRUE(Utility::VerifyFile(fs, f, good));
    EXPECT_FALSE(Utility::VerifyFile(fs, f, longer));
}

TEST(SignedFiles, ObjectFiles) {
    fixtures::MemoryFileSystem fs;
    FileLocator fl(Location::Download, "state");
    // Includes a FileLocator, so its conversion to and from Json is tested along with plain
    // values.
    base::Json obj = {{"version", 3}, {"locator", FileLocator(Location::Update, "x.ab")}, {"names", {"a", "b"}}};
    Utility::SaveObjectToFile(fs, fl, obj);
    ASSERT_TRUE(fs.Find(Location::Download, "state.sign"));
    auto back = Utility::LoadObjectFromFile(fs, fl);
    ASSERT_TRUE(back);
    // Whole values are compared, so a lost field or a changed type would show, not just a wrong
    // version.
    EXPECT_EQ(*back, obj);
    EXPECT_EQ((*back)["locator"].get<FileLocator>(), FileLocator(Location::Update, "x.ab"));

    // One flipped byte: the signature no longer holds.
    auto& bytes = *fs.Find(Location::Download, "state");
    bytes[bytes.size() / 2] ^= 0x01;
    EXPECT_FALSE(Utility::LoadObjectFromFile(fs, fl));

    // Without a ".sign" file the object file is not even opened.
    Utility::SaveObjectToFile(fs, fl, obj);
    fs.Delete(Location::Download, "state.sign");
    // Forgets the opens made by the save, so the loop below sees only what the load opened.
    fs.opened.clear();
    EXPECT_FALSE(Utility::LoadObjectFromFile(fs, fl));
    for (auto& [loc, name] : fs.opened) EXPECT_NE(name, "state");

    // Damaged but correctly signed content is an error, not a null.
    fs.Put(Location::Download, "state", "\xFF\xFF");
    Utility::SignFile(fs, fl, FileLocator(Location::Download, "state.sign"));
    // The digest matches here, so the load goes on to parse. 0xFF cannot begin a CBOR value, and
    // the parser's error reaches the caller.
    EXPECT_THROW(Utility::LoadObjectFromFile(fs, fl), base::FormatException);

    // Removes the signature along with the object, so no half of the pair is left.
    Utility::DeleteObject(fs, fl);
    EXPECT_FALSE(fs.Find(Location::Download, "state"));
    EXPECT_FALSE(fs.Find(Location::Download, "state.sign"));
}

// A signed object file whose body nests `depth` containers, each holding the next.
std::vector<uint8_t> NestedCbor(size_t depth, bool maps, bool indefinite) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < depth; ++i) {
        if (maps) {
            out.push_back(indefinite ? 0xBF : 0xA1);
            out.insert(out.end(), {0x61, 'k'});  // key "k"
        } else {
            out.push_back(indefinite ? 0x9F : 0x81);
        }
    }
    out.push_back(0xF6);  // null at the bottom
    if (indefinite) out.insert(out.end(), depth, 0xFF);
    return out;
}

// Only containers count towards the depth, not the null at the bottom, so 256 levels load and 257
// do not. The limit is tried with arrays and maps, and with stated and open lengths, since a
// parser may handle these on different paths.
TEST(SignedFiles, ObjectNestingIsCapped) {
    fixtures::MemoryFileSystem fs;
    FileLocator fl(Location::Download, "state");
    struct Case {
        size_t depth;
        bool maps, indefinite, ok;
    } cases[] = {
        {1, false, false, true},
        {base::kMaxJsonDepth, false, false, true},
        {base::kMaxJsonDepth, true, true, true},
        {base::kMaxJsonDepth + 1, false, false, false},
        {base::kMaxJsonDepth + 1, true, false, false},
        {base::kMaxJsonDepth + 1, false, true, false},
        // Far more levels than the stack could take: a clean error, no crash.
        {100'000, false, false, false},
        {100'000, true, false, false},
        {100'000, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << (c.maps ? " maps" : " arrays") << (c.indefinite ? " indefinite" : ""));
        fs.PutBytes(Location::Download, "state", NestedCbor(c.depth, c.maps, c.indefinite));
        // Signed again for each body. With a stale signature the load would return null before
        // parsing, and the depth check would not be reached.
        Utility::SignFile(fs, fl, FileLocator(Location::Download, "state.sign"));
        if (c.ok) {
            auto back = Utility::LoadObjectFromFile(fs, fl);
            ASSERT_TRUE(back);
            const base::Json* at = &*back;
            // Goes down one container per step, so ending on the null proves that no level was
            // lost or added.
            for (size_t i = 0; i < c.depth; ++i) at = c.maps ? &(*at)["k"] : &(*at)[0];
            EXPECT_TRUE(at->is_null());
        } else {
            try {
                Utility::LoadObjectFromFile(fs, fl);
                ADD_FAILURE() << "accepted";
            } catch (const base::FormatException& e) {
                // The message is checked too, because a FormatException for some other damage
                // would otherwise pass as the depth limit.
                EXPECT_NE(std::string(e.what()).find("nested deeper than 256"), std::string::npos) << e.what();
            }
        }
    }

    // The writer refuses what the reader would, and keeps the earlier file.
    base::Json deep = nullptr;
    for (int i = 0; i < base::kMaxJsonDepth; ++i) {
        // Each pass wraps the value in one more array. Moving it keeps the loop from copying the
        // whole nest at every level.
        base::Json outer = base::Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    Utility::SaveObjectToFile(fs, fl, deep);
    EXPECT_EQ(*Utility::LoadObjectFromFile(fs, fl), deep);
    // A copy, because the next save works on the same stored file and the comparison needs the
    // earlier bytes.
    const std::vector<uint8_t> saved = *fs.Find(Location::Download, "state");
    base::Json deeper = base::Json::object();
    // One object around 256 arrays makes 257 levels, one more than the limit, and mixes the two
    // kinds of container.
    deeper["k"] = std::move(deep);
    EXPECT_THROW(Utility::SaveObjectToFile(fs, fl, deeper), base::ArgumentException);
    EXPECT_EQ(*fs.Find(Location::Download, "state"), saved);
    // The earlier signature still fits as well, so the refused save changed neither file of the
    // pair.
    EXPECT_TRUE(Utility::LoadObjectFromFile(fs, fl));
}

TEST(SignedFiles, TextHelpers) {
    fixtures::MemoryFileSystem fs;
    FileLocator fl(Location::Update, "t.txt");
    Utility::WriteAllText(fs, fl, "é\r\nline2");
    // The text is stored as UTF-8 with no BOM in front, and the line ending stays as given.
    EXPECT_EQ(*fs.Find(Location::Update, "t.txt"), (std::vector<uint8_t>{0xC3, 0xA9, '\r', '\n', 'l', 'i', 'n', 'e', '2'}));
    auto r = Utility::OpenText(fs, fl);
    std::string line;
    ASSERT_TRUE(r->ReadLine(line));
    EXPECT_EQ(line, "é");
    ASSERT_TRUE(r->ReadLine(line));
    // The last line has no line ending and is still returned; only the call after it reports the
    // end.
    EXPECT_EQ(line, "line2");
    EXPECT_FALSE(r->ReadLine(line));
    // 0xFF 0xFE marks UTF-16 with the low byte first, so the reader picks the encoding from the
    // start of the file and returns "hi" as UTF-8.
    fs.PutBytes(Location::Update, "bom.txt", {0xFF, 0xFE, 'h', 0, 'i', 0});
    EXPECT_EQ(Utility::OpenText(fs, FileLocator(Location::Update, "bom.txt"))->ReadToEnd(), "hi");
}

TEST(BundleUtil, SmallHelpers) {
    EXPECT_EQ(Util::HashToString(std::vector<uint8_t>{0x00, 0xAB}), "00ab");
    // A total of 0 counts as finished, 0.2 + 0.5 = 0.7, instead of dividing by zero. In the next
    // line, 1 of 4 gives a quarter of the span.
    EXPECT_FLOAT_EQ(Util::CalculateProgress(0.2f, 0.5f, 3, 0), 0.7f);
    EXPECT_FLOAT_EQ(Util::CalculateProgress(0.0f, 1.0f, 1, 4), 0.25f);
    EXPECT_EQ(Util::SubArray(std::vector<int>{1, 2, 3, 4}, 1, 2), (std::vector<int>{2, 3}));
    // Start 1 is the end of a one-element array, so there is no element left to take.
    EXPECT_THROW(Util::SubArray(std::vector<int>{1}, 1, 1), base::ArgumentOutOfRangeException);
    EXPECT_EQ(Util::ToBigEndianByteArray(int64_t{0x0102030405060708}),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::map<std::string, int> m{{"a", 1}};
    EXPECT_EQ(Util::GetValueOrDefault(m, "a"), 1);
    EXPECT_EQ(Util::GetValueOrDefault(m, "b"), 0);
    // Follows a miss on the same key that gave 0. Getting 9 now shows that the earlier lookup did
    // not insert "b" into the map.
    EXPECT_EQ(Util::GetValueOrDefault(m, "b", 9), 9);
    int calls = 0;
    std::function<int()> provider = [&] { ++calls; return 5; };
    EXPECT_EQ(Util::GetValueOrDefault(m, "a", provider), 1);
    // The provider runs only when the key is missing, so a costly default is not computed for a
    // key that is there.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Util::GetValueOrDefault(m, "b", provider), 5);
    EXPECT_EQ(calls, 1);
}

TEST(BundleUtil, LocatorsPairsAndTriples) {
    // Locators compare names by exact case, even though lookup inside the package ignores it.
    EXPECT_NE(FileLocator(Location::Download, "A"), FileLocator(Location::Download, "a"));
    EXPECT_NE(FileLocator(Location::Download, "a"), FileLocator(Location::Update, "a"));
    EXPECT_EQ(FileLocator(Location::Download, "a"), FileLocator(Location::Download, "a"));
    EXPECT_EQ(FileLocator(Location::Download, "a").GetHashCode(), FileLocator(Location::Download, "a").GetHashCode());

    // Hash formulas over the element hashes, in wrapping 32-bit arithmetic.
    using P = BundleSolution::Pair<int32_t, int32_t>;
    using T = BundleSolution::Triple<int32_t, int32_t, int32_t>;
    // With s as the sum of the element hashes, the pair's hash is the second hash plus s * (s + 1)
    // / 2: here 4 + 28 = 32. A triple adds s * (s + 1) / 3 to its third hash: 3 + 14 = 17.
    EXPECT_EQ(P(3, 4).GetHashCode(), 4 + 7 * 8 / 2);
    EXPECT_EQ(T(1, 2, 3).GetHashCode(), 3 + 6 * 7 / 3);
    // s * (s + 1) wraps before the truncating division.
    int32_t s = 0x10000;  // s * (s + 1) = 2^32 + 2^16 -> 65536
    // The result is 65536 + 32768 = 98304. Computing the product in 64 bits would skip the wrap
    // and give a different hash.
    EXPECT_EQ(P(0, s).GetHashCode(), s + 65536 / 2);
    EXPECT_EQ(Util::MakeTriple(std::string("p"), int64_t{1}, int64_t{2}),
              (BundleSolution::Triple<std::string, int64_t, int64_t>("p", 1, 2)));
}

// The values are spelled out, so an accidental edit of a constant fails here. The last check ties
// two constants to each other, so they have to change together.
TEST(BundleSettings, Texts) {
    using BundleSolution::Settings;
    EXPECT_EQ(Settings::chunkSize, 65536);
    EXPECT_EQ(Settings::listFileName, "_list");
    EXPECT_EQ(Settings::buildFileName, "_build");
    EXPECT_EQ(Settings::luaPackFix, "zel.abs");
    EXPECT_EQ(Settings::downloading, "资源包已更新{0}/{1}MB");
    EXPECT_EQ(Settings::loadingResource, "加载资源！(不消耗流量)");
    EXPECT_EQ(Settings::downFinshined, Settings::patchBegin);
}
