/*
 * Builds small ZIP packages in a scratch folder and checks the index that APKFileSystem makes of
 * them: which entries it takes, under which keys, and where their data begins and ends. Some tests
 * go through a saved package file. Others hand a stream to Utility::GetFileInfosFromAPK, which
 * allows bytes to be patched and reads to be counted. The writer's directory offset is read after
 * Build, which lays out the archive. The last tests cover the read-only window that OpenRead
 * returns over one entry.
 */
#include "bundles/apk_file_system.h"

#include <gtest/gtest.h>

#include <fstream>

#include "bundles/sub_read_stream.h"
#include "platform/base/errors.h"
#include "tests/bundles/log_capture.h"
#include "tests/fixtures/zip_writer.h"

using BundleSolutionSDK::Android::APKFileSystem;
using BundleSolutionSDK::Android::CentralDirectoryFileHeader;
using BundleSolutionSDK::Android::FileInfoMap;
using BundleSolutionSDK::Android::LittleEndianReader;
using BundleSolutionSDK::Android::Utility;
using fixtures::Bytes;
using fixtures::ZipEntry;
using fixtures::ZipWriter;

namespace {

// Byte i is (7i + 3) mod 256, so the data starts 3, 10, 17 and repeats after 256 bytes. A range
// that is off by a few bytes therefore differs from its first byte on.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

// Stops when Read returns 0, not at a short read, so it also works with streams that hand out less
// than was asked. `step` sets the size of each request.
std::vector<uint8_t> ReadAll(base::Stream& s, int64_t step = 4096) {
    std::vector<uint8_t> out, buf(static_cast<size_t>(step));
    for (;;) {
        int64_t n = s.Read(buf.data(), step);
        if (n == 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

// A memory stream that counts the bytes handed out.
class CountingStream : public base::MemoryStream {
public:
    // Counts what Read returned rather than what was requested, so a request running past the end
    // adds just the bytes that exist.
    explicit CountingStream(std::vector<uint8_t> bytes) : base::MemoryStream(std::move(bytes), false) {}
    int64_t Read(uint8_t* buffer, int64_t count) override {
        int64_t n = base::MemoryStream::Read(buffer, count);
        bytesRead += n;
        return n;
    }
    int64_t bytesRead = 0;
};

// Bytes this process has read so far, or -1 where the kernel does not say.
int64_t ProcessBytesRead() {
    // The kernel lists pairs such as "rchar: 1234". That counter covers bytes passed to read
    // calls, even those served from the page cache, so the result does not depend on whether the
    // file was cached.
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// Looks for part of a message in the capture's `others` list; errors are checked through
// AnyErrorContains instead.
bool Warned(const bundles_test::LogCapture& log, const std::string& text) {
    for (const auto& m : log.others)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

// Save numbers its files, so one test can keep several packages without overwriting one that is
// still open.
class ApkTest : public ::testing::Test {
protected:
    std::string Save(const ZipWriter& zw) {
        std::string p = dir_ / ("p" + std::to_string(n_++) + ".apk");
        zw.Save(p);
        return p;
    }
    fixtures::BundleScratchDir dir_;
    int n_ = 0;
};

}  // namespace

// The end record is 22 bytes plus its comment. With 10 bytes of comment the signature starts 32
// bytes before the end and just fits the last block; with 11 to 13 it is split between blocks;
// with 14 it lies wholly in the one before. 65535 is the longest comment the format allows.
TEST_F(ApkTest, EndRecordFoundWhateverTheCommentLength) {
    // 12 bytes of comment put the end signature across the first 32-byte block.
    for (size_t commentLen : {0u, 10u, 11u, 12u, 13u, 14u, 40u, 65535u}) {
        ZipWriter zw;
        zw.AddStored("assets/bundles/a.ab", "hello");
        zw.archiveComment.assign(commentLen, 'c');
        APKFileSystem fs("bundles", Save(zw));
        ASSERT_TRUE(fs.Exists("a.ab")) << commentLen;
        EXPECT_EQ(fs.GetLength("a.ab"), 5);
    }
}

// Each entry would get a wrong range if the reader trusted the wrong header: the start depends on
// the local header's own extra length, and the size has to come from the central directory.
TEST_F(ApkTest, OddHeadersGiveTheRightDataRange) {
    ZipWriter zw;
    zw.prefix.assign(100, 0xAA);  // junk before the first entry
    ZipEntry longLocalExtra;
    longLocalExtra.name = "assets/bundles/extra.ab";
    longLocalExtra.data = Pattern(300);
    longLocalExtra.localExtra.assign(40, 0x55);
    // Makes the two extra fields differ: 4 bytes in the directory, 40 in the local header. Using
    // the directory's length would place the start 36 bytes too early.
    longLocalExtra.centralExtra = {0x99, 0x99, 0, 0};
    zw.Add(longLocalExtra);
    ZipEntry descriptor;
    descriptor.name = "assets/bundles/desc.ab";
    descriptor.data = Pattern(77);
    // With a data descriptor the sizes follow the data, so the local header cannot be relied on
    // for them.
    descriptor.dataDescriptor = true;
    zw.Add(descriptor);
    ZipEntry commented;
    commented.name = "assets/bundles/commented.ab";
    commented.data = Pattern(5);
    commented.comment = "an entry comment";
    zw.Add(commented);
    APKFileSystem fs("bundles", Save(zw));
    for (const auto& [name, size] : std::vector<std::pair<std::string, size_t>>{
             {"extra.ab", 300}, {"desc.ab", 77}, {"commented.ab", 5}}) {
        ASSERT_TRUE(fs.Exists(name)) << name;
        EXPECT_EQ(fs.GetLength(name), static_cast<int64_t>(size));
        auto s = fs.OpenRead(name);
        EXPECT_EQ(ReadAll(*s), Pattern(size)) << name;
    }
}

// Covers a small entry whose sizes sit in the Zip64 extra record, an ordinary entry next to it,
// and an archive with the Zip64 directory records.
TEST_F(ApkTest, Zip64RecordsAndWideSizes) {
    ZipWriter zw;
    ZipEntry e;
    e.name = "assets/bundles/big.ab";
    e.data = Pattern(64);
    e.zip64 = true;
    zw.Add(e);
    zw.AddStored("assets/bundles/small.ab", "x");
    zw.zip64Directory = true;
    APKFileSystem fs("bundles", Save(zw));
    ASSERT_TRUE(fs.Exists("big.ab"));
    EXPECT_EQ(fs.GetLength("big.ab"), 64);
    EXPECT_EQ(ReadAll(*fs.OpenRead("big.ab")), Pattern(64));
    EXPECT_TRUE(fs.Exists("small.ab"));

    // Sizes beyond 32 bits come from the Zip64 extra record.
    ZipWriter wide;
    ZipEntry w;
    w.name = "assets/bundles/huge.ab";
    w.zip64 = true;
    // 2^31 is one more than a signed 32-bit integer can hold, so a narrow conversion would turn it
    // negative. The size is merely claimed, which is why the header is parsed directly and the
    // entry is not opened.
    w.claimedCompressedSize = w.claimedUncompressedSize = uint64_t{1} << 31;
    wide.Add(w);
    base::MemoryStream ms(wide.Build(), false);
    // Read parses from the stream's current position, so the stream must stand on the directory
    // header first.
    ms.Seek(static_cast<int64_t>(wide.centralDirectoryOffset), base::SeekOrigin::Begin);
    LittleEndianReader r(ms);
    auto h = CentralDirectoryFileHeader::Read(r);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->uncompressedSize, 2147483648LL);
    EXPECT_EQ(h->compressedSize, 2147483648LL);
    EXPECT_EQ(h->relativeOffsetOfLocalHeader, 0);
    // The archive has one entry and no comment, so a header read to its full length, extra record
    // included, ends 22 bytes before the end.
    EXPECT_EQ(ms.Position(), ms.Length() - 22);  // at the end record
}

// Keys are relative to the base folder, use forward slashes and keep the case of the archive,
// while the lookup ignores case. Folders, compressed entries and encrypted entries are left out.
TEST_F(ApkTest, WhatIsIndexedAndUnderWhichKey) {
    ZipWriter zw;
    zw.AddStored("assets/bundles/", "");                // folder
    zw.AddStored("assets/bundles/ui/", "");             // folder
    zw.AddStored("Assets/Bundles/Foo.ab", "foo");       // case of the prefix
    zw.AddStored("assets\\bundles\\back.ab", "b");      // backslashes
    zw.AddStored("assets/bundles/ui/main.ab", "m");     // sub-path kept
    zw.AddStored("assets/bundlesX/a", "no");            // other folder
    zw.AddStored("assets/bin/bundles/x", "no");         // bin/ never
    zw.AddStored("other/bundles/y", "no");              // not under assets/
    ZipEntry deflatedSameSize;
    deflatedSameSize.name = "assets/bundles/deflated.ab";
    deflatedSameSize.data = Bytes("zz");
    // Method 8 is deflate. The stored and original sizes are equal here, so comparing sizes would
    // not reveal that the entry is compressed; the method has to be checked.
    deflatedSameSize.method = 8;
    zw.Add(deflatedSameSize);
    ZipEntry encrypted;
    encrypted.name = "assets/bundles/secret.ab";
    encrypted.data = Bytes("zz");
    // Bit 0 of the flags marks an encrypted entry.
    encrypted.flags = 1;
    zw.Add(encrypted);
    zw.AddStored("assets/bundles/empty.ab", "");
    APKFileSystem fs("bundles", Save(zw));
    // The list keeps the order of the directory. The empty file is a real entry, unlike the
    // folders, whose names end in a slash.
    EXPECT_EQ(fs.GetFiles(), (std::vector<std::string>{"Foo.ab", "back.ab", "ui/main.ab", "empty.ab"}));
    EXPECT_TRUE(fs.Exists("foo.AB"));
    EXPECT_FALSE(fs.Exists("deflated.ab"));
    EXPECT_FALSE(fs.Exists("secret.ab"));
    EXPECT_EQ(fs.GetLength("empty.ab"), 0);
    auto s = fs.OpenRead("empty.ab");
    uint8_t b[4];
    EXPECT_EQ(s->Read(b, 4), 0);

    // An empty base takes what lies under assets/, with keys relative to that folder, but bin/ is
    // still left out.
    APKFileSystem all("", Save(zw));
    EXPECT_TRUE(all.Exists("bundles/ui/main.ab"));
    EXPECT_TRUE(all.Exists("bundlesX/a"));
    EXPECT_FALSE(all.Exists("bin/bundles/x"));
}

// The data offset depends on each local header, so the index must visit them all. For large
// entries it has to jump from header to header instead of reading the data in between.
TEST_F(ApkTest, LocalHeadersAreReadWithoutTheDataAroundThem) {
    struct Case {
        size_t count;
        size_t entrySize;
        bool large;  // the index may read the headers and nothing of the data
    } cases[] = {{40, 100 * 1024, true}, {40, 8 * 1024, true}, {300, 200, false}, {3, 0, false}};
    for (const Case& c : cases) {
        ZipWriter zw;
        for (size_t i = 0; i < c.count; ++i) {
            ZipEntry e;
            e.name = "assets/bundles/e" + std::to_string(i) + ".ab";
            // Adding `i` gives each entry its own length, so a record paired with the wrong entry
            // fails the size check.
            e.data = Pattern(c.entrySize + i);
            // Entries 1, 4, 7 and so on get a local extra of as many bytes, so the distance from
            // header to data changes from entry to entry.
            if (i % 3 == 1) e.localExtra.assign(i, 0x33);  // local extra longer than the central one
            zw.Add(e);
        }
        const std::vector<uint8_t> bytes = zw.Build();
        const int64_t cdSize = static_cast<int64_t>(bytes.size() - zw.centralDirectoryOffset);
        CountingStream s(bytes);
        FileInfoMap index;
        Utility::GetFileInfosFromAPK(s, "bundles/", index);
        ASSERT_EQ(index.size(), c.count) << c.entrySize;
        for (size_t i = 0; i < c.count; ++i) {
            const auto* fi = index.Find("e" + std::to_string(i) + ".ab");
            ASSERT_TRUE(fi) << i;
            ASSERT_EQ(fi->size, static_cast<int64_t>(c.entrySize + i));
            // Cuts the recorded range straight out of the archive bytes, which checks the start
            // offset without going through a window stream.
            std::vector<uint8_t> data(bytes.begin() + fi->start, bytes.begin() + fi->start + fi->size);
            EXPECT_EQ(data, Pattern(c.entrySize + i)) << c.entrySize << " " << i;
        }
        if (c.large) {
            // The directory, the end record, one fixed local header per entry.
            EXPECT_LE(s.bytesRead, cdSize + 64 + static_cast<int64_t>(c.count) * 30) << c.entrySize;
        }
    }

    // The same through the package file: no read buffer fills up around each header.
    ZipWriter zw;
    // About 10 MB of data in all, against a limit of 64 KiB. A file buffer of 4 KiB filled at each
    // of the 100 headers would already read 400 KiB.
    for (int i = 0; i < 100; ++i) zw.AddStored("assets/bundles/big" + std::to_string(i) + ".ab", Pattern(100 * 1024));
    const std::string path = Save(zw);
    const int64_t before = ProcessBytesRead();
    // The skip ends the test here; the checks on the memory stream above have already run.
    if (before < 0) GTEST_SKIP() << "no per-process read count here";
    APKFileSystem fs("bundles", path);
    // Taken before an entry is opened, so the count covers building the index and not the data
    // read below.
    const int64_t read = ProcessBytesRead() - before;
    ASSERT_EQ(fs.GetFiles().size(), 100u);
    EXPECT_EQ(ReadAll(*fs.OpenRead("big99.ab")), Pattern(100 * 1024));
    EXPECT_LT(read, 64 * 1024) << "bytes read to build the index";
}

// The directory is walked from its offset for as long as headers follow. The declared size serves
// just for comparison and causes a warning when it differs, whereas a wrong offset leaves the
// index empty.
TEST_F(ApkTest, DirectoryIsWalkedWhateverSizeTheEndRecordDeclares) {
    ZipWriter zw;
    for (int i = 0; i < 20; ++i) zw.AddStored("assets/bundles/d" + std::to_string(i) + ".ab", Pattern(5000));
    const std::vector<uint8_t> good = zw.Build();
    // Without an archive comment the end record is exactly the last 22 bytes, and the directory
    // runs right up to it.
    const size_t eocd = good.size() - 22;
    const uint32_t cdSize = static_cast<uint32_t>(eocd - zw.centralDirectoryOffset);
    auto patched = [&](uint32_t size, uint32_t offset) {
        std::vector<uint8_t> b = good;
        for (int k = 0; k < 4; ++k) {
            // The end record stores the directory's size at byte 12 and its offset at byte 16,
            // both as four bytes with the lowest first.
            b[eocd + 12 + k] = static_cast<uint8_t>(size >> (8 * k));
            b[eocd + 16 + k] = static_cast<uint8_t>(offset >> (8 * k));
        }
        return b;
    };
    const uint32_t cdAt = static_cast<uint32_t>(zw.centralDirectoryOffset);
    struct Case {
        const char* what;
        uint32_t size, offset;
        size_t indexed;
        bool logged;  // the declared size disagrees with the directory walked
    } cases[] = {
        {"well formed", cdSize, cdAt, 20, false},
        {"size one short", cdSize - 1, cdAt, 20, true},
        {"size one long", cdSize + 1, cdAt, 20, true},
        {"size 0", 0, cdAt, 20, true},
        {"size all ones", 0xFFFFFFFFu, cdAt, 20, true},
        // A local header, not a central one, stands there: nothing to walk.
        {"offset 0", cdSize, 0, 0, true},
        {"offset inside the end record", cdSize, static_cast<uint32_t>(eocd + 1), 0, true},
        {"offset past the file's end", cdSize, 0x7FFFFFF0u, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingStream s(patched(c.size, c.offset));
        FileInfoMap index;
        bundles_test::LogCapture log;
        Utility::GetFileInfosFromAPK(s, "bundles/", index);
        EXPECT_EQ(index.size(), c.indexed);
        // The bound stops a huge declared size from turning into a huge read. The 4096 bytes leave
        // room for reading ahead.
        EXPECT_EQ(Warned(log, "central directory"), c.logged);
        // Never more than the directory, the trail and the local headers, whatever the record says.
        EXPECT_LE(s.bytesRead, static_cast<int64_t>(cdSize) + 64 + 20 * 30 + 4096);
    }
}

// Walking by the declared size of 10 bytes would not even cover the first header; the 2000 entries
// are found because the headers themselves are followed.
TEST_F(ApkTest, DirectoryOfManyEntriesIsWalkedPastAShortDeclaredSize) {
    // More headers than one read-ahead block holds, and a Zip64 trail after them.
    ZipWriter zw;
    for (int i = 0; i < 2000; ++i) zw.AddStored("assets/bundles/some/longer/path/entry_" + std::to_string(i) + ".ab", "x");
    zw.zip64Directory = true;
    std::vector<uint8_t> bytes = zw.Build();
    // The Zip64 record's directory size (at 40 bytes into it) says 10.
    const size_t zip64At = bytes.size() - 22 - 20 - 56;
    // 0x50 is the 'P' that starts a ZIP record signature. It confirms the computed position before
    // bytes are overwritten there.
    ASSERT_EQ(bytes[zip64At], 0x50);
    // The field is eight bytes wide with the lowest first, so 10 followed by seven zeros.
    for (int k = 0; k < 8; ++k) bytes[zip64At + 40 + k] = static_cast<uint8_t>(k == 0 ? 10 : 0);
    base::MemoryStream s(bytes, false);
    FileInfoMap index;
    bundles_test::LogCapture log;
    Utility::GetFileInfosFromAPK(s, "bundles/", index);
    EXPECT_EQ(index.size(), 2000u);
    EXPECT_TRUE(index.Find("some/longer/path/entry_1999.ab"));
    EXPECT_TRUE(Warned(log, "central directory"));
}

// A slash at either end, a backslash or another letter case in the base folder must not change the
// keys.
TEST_F(ApkTest, BasePathFormsAreEqual) {
    ZipWriter zw;
    zw.AddStored("assets/bundles/a.ab", "a");
    zw.AddStored("assets/bundles/d/b.ab", "b");
    std::string p = Save(zw);
    const auto expected = APKFileSystem("bundles", p).GetFiles();
    EXPECT_EQ(expected, (std::vector<std::string>{"a.ab", "d/b.ab"}));
    for (const char* base : {"/bundles", "bundles/", "\\bundles", "BUNDLES"})
        EXPECT_EQ(APKFileSystem(base, p).GetFiles(), expected) << base;
}

// "a.ab" and "A.AB" are the same key. Length 5 shows that "first" was kept and not the 7 bytes of
// "second!", and z.ab shows that the duplicate does not end the walk.
TEST_F(ApkTest, EqualNamesKeepTheFirstAndAreLogged) {
    ZipWriter zw;
    zw.AddStored("assets/bundles/a.ab", "first");
    zw.AddStored("assets/bundles/A.AB", "second!");
    zw.AddStored("assets/bundles/z.ab", "z");
    bundles_test::LogCapture log;
    APKFileSystem fs("bundles", Save(zw));
    EXPECT_EQ(fs.GetLength("a.ab"), 5);
    EXPECT_TRUE(fs.Exists("z.ab"));
    EXPECT_TRUE(log.AnyErrorContains("A.AB"));
}

// A file without an end record gives an empty index, and a bad local offset costs that one entry.
// A missing file is different: the constructor throws.
TEST_F(ApkTest, BrokenArchivesGiveAnEmptyIndex) {
    std::string junk = dir_ / "junk.apk";
    std::vector<uint8_t> bytes(500, 0x11);  // no end record at all
    {
        // The inner block closes the stream, so the bytes are in the file before it is opened as a
        // package.
        base::FileStream f(junk, base::FileMode::Create, base::FileAccess::Write);
        f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    EXPECT_TRUE(APKFileSystem("bundles", junk).GetFiles().empty());

    ZipWriter badLocal;
    ZipEntry e;
    e.name = "assets/bundles/a.ab";
    e.data = Bytes("aaaa");
    e.localOffsetOverride = 1;  // not at a local header signature
    badLocal.Add(e);
    badLocal.AddStored("assets/bundles/b.ab", "b");
    APKFileSystem fs("bundles", Save(badLocal));
    EXPECT_EQ(fs.GetFiles(), std::vector<std::string>{"b.ab"});

    EXPECT_THROW(APKFileSystem("bundles", dir_ / "missing.apk"), base::FileNotFoundException);
}

TEST_F(ApkTest, MissingNamesThrowWithTheName) {
    ZipWriter zw;
    zw.AddStored("assets/bundles/a.ab", "a");
    APKFileSystem fs("bundles", Save(zw));
    // The unary plus turns each lambda into a plain function pointer, giving both the same type so
    // that they fit in one list.
    for (auto call : {+[](APKFileSystem& f) { f.GetLength("nope.ab"); },
                      +[](APKFileSystem& f) { f.OpenRead("nope.ab"); }}) {
        try {
            call(fs);
            FAIL();
        } catch (const base::FileNotFoundException& ex) {
            // The message is the name as it was asked for, without a path or other text.
            EXPECT_STREQ(ex.what(), "nope.ab");
        }
    }
}

// Entries on both sides make a leak visible: a read beyond the window would return bytes of
// "BEFORE", of "AFTER" or of a header.
TEST_F(ApkTest, WindowReadsStopAtItsEdges) {
    ZipWriter zw;
    zw.AddStored("assets/bundles/before.ab", "BEFORE");
    zw.AddStored("assets/bundles/w.ab", Pattern(10000));
    zw.AddStored("assets/bundles/after.ab", "AFTER");
    APKFileSystem fs("bundles", Save(zw));
    auto s = fs.OpenRead("w.ab");
    EXPECT_EQ(s->Position(), 0);
    EXPECT_EQ(s->Length(), 10000);
    EXPECT_FALSE(s->CanWrite());
    EXPECT_EQ(ReadAll(*s, 4096), Pattern(10000));

    std::vector<uint8_t> buf(100);
    s->Seek(-10, base::SeekOrigin::End);
    // Position 9990 leaves 10 bytes, so the request for 100 is cut short. The last byte, at 9999,
    // is (69993 + 3) mod 256 = 108.
    EXPECT_EQ(s->Read(buf.data(), 100), 10);
    EXPECT_EQ(buf[9], Pattern(10000)[9999]);
    s->Seek(0, base::SeekOrigin::End);
    EXPECT_EQ(s->Read(buf.data(), 100), 0);
    s->Seek(5, base::SeekOrigin::End);  // past the end: nothing of the next entry shows
    EXPECT_EQ(s->Read(buf.data(), 100), 0);
    // Seeking outside the window is allowed and the position is kept as asked; reading from there
    // returns 0 instead of throwing.
    s->Seek(-3, base::SeekOrigin::Begin);  // before the start: nothing of the previous entry shows
    EXPECT_EQ(s->Position(), -3);
    EXPECT_EQ(s->Read(buf.data(), 100), 0);
    s->SetPosition(9000);
    s->Seek(500, base::SeekOrigin::Current);
    EXPECT_EQ(s->Position(), 9500);
    EXPECT_EQ(s->Read(buf.data(), 100), 100);
    EXPECT_EQ(buf[0], Pattern(10000)[9500]);

    // The window is read-only: changing calls throw, and so does Flush.
    EXPECT_THROW(s->Write(buf.data(), 1), base::NotImplementedException);
    EXPECT_THROW(s->Flush(), base::NotImplementedException);
    EXPECT_THROW(s->SetLength(1), base::NotImplementedException);
    s->Close();
    s->Close();  // nothing the second time
    EXPECT_FALSE(s->CanRead());
}

// The window owns the base stream, so `raw` stays valid as long as `w` lives.
TEST(SubReadStream, ClosingTheWindowClosesTheBase) {
    auto inner = std::make_unique<base::MemoryStream>(Pattern(50), false);
    base::MemoryStream* raw = inner.get();
    BundleSolution::SubReadStream w(std::move(inner), 10, 20);
    // The constructor already moves the base to the start of the window, before a read is made.
    EXPECT_EQ(raw->Position(), 10);
    uint8_t b[30];
    // The window covers base bytes 10 to 29, so a request for 30 returns 20. The first one is (70
    // + 3) = 73.
    EXPECT_EQ(w.Read(b, 30), 20);
    EXPECT_EQ(b[0], Pattern(50)[10]);
    w.Close();
    EXPECT_FALSE(w.CanRead());
    // Reading after Close throws, unlike reading at the end, which returns 0.
    EXPECT_THROW(w.Read(b, 1), base::ObjectDisposedException);
}
