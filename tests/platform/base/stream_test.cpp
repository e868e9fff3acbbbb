#include "platform/base/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <numeric>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "temp_dir.h"

namespace base {
namespace {

std::vector<uint8_t> Iota(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return v;
}

// The same script of operations must behave alike on both stream kinds.
void ExerciseReadWriteSeek(Stream& s) {
    const uint8_t hello[] = {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!', '!'};
    s.Write(hello, 10);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.Length(), 10);
    EXPECT_EQ(s.Seek(0, SeekOrigin::Begin), 0);
    uint8_t buf[16] = {};
    ASSERT_TRUE(s.ReadFull(buf, 5));
    EXPECT_EQ(std::string(buf, buf + 5), "hello");
    const uint8_t xy[] = {'X', 'Y'};
    s.Write(xy, 2);  // overwrites "!!" after a read
    EXPECT_EQ(s.Position(), 7);
    EXPECT_EQ(s.Seek(-3, SeekOrigin::End), 7);
    EXPECT_EQ(s.ReadByte(), '!');
    EXPECT_EQ(s.Seek(-1, SeekOrigin::Current), 7);
    s.SetPosition(0);
    EXPECT_EQ(s.Read(buf, 16), 10);
    EXPECT_EQ(std::string(buf, buf + 10), "helloXY!!!");
    EXPECT_EQ(s.Read(buf, 16), 0);
    EXPECT_EQ(s.ReadByte(), -1);
    EXPECT_FALSE(s.ReadFull(buf, 1));
    EXPECT_THROW(s.Seek(-11, SeekOrigin::End), IOException);
    EXPECT_THROW(s.SetPosition(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(s.Read(buf, -1), ArgumentOutOfRangeException);
    // Past the end: reads give nothing, a write fills the gap with zeros.
    EXPECT_EQ(s.Seek(12, SeekOrigin::Begin), 12);
    EXPECT_EQ(s.Read(buf, 4), 0);
    s.WriteByte('z');
    EXPECT_EQ(s.Length(), 13);
    s.SetPosition(10);
    ASSERT_TRUE(s.ReadFull(buf, 3));
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[2], 'z');
    s.SetLength(4);
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(s.Position(), 4);

    EXPECT_TRUE(s.CanRead() && s.CanWrite() && s.CanSeek());
    s.Close();
    s.Close();  // idempotent
    EXPECT_FALSE(s.CanRead() || s.CanWrite() || s.CanSeek());
    EXPECT_THROW(s.Read(buf, 1), ObjectDisposedException);
    EXPECT_THROW(s.Write(buf, 1), ObjectDisposedException);
    EXPECT_THROW(s.Seek(0, SeekOrigin::Begin), ObjectDisposedException);
    EXPECT_THROW(s.Position(), ObjectDisposedException);
    EXPECT_THROW(s.Length(), ObjectDisposedException);
}

TEST(StreamTest, MemoryStreamReadWriteSeek) {
    MemoryStream s;
    ExerciseReadWriteSeek(s);
    EXPECT_EQ(s.ToArray().size(), 4u);  // still readable after Close
}

TEST(StreamTest, FileStreamReadWriteSeek) {
    for (size_t bufferSize : {FileStream::kDefaultBufferSize, size_t{0}, size_t{3}}) {
        SCOPED_TRACE(bufferSize);
        base_test::TempDir dir;
        FileStream s(dir / "f.bin", FileMode::Create, FileAccess::ReadWrite, bufferSize);
        ExerciseReadWriteSeek(s);
        EXPECT_EQ(file::ReadAllBytes(dir / "f.bin"), (std::vector<uint8_t>{'h', 'e', 'l', 'l'}));
    }
}

TEST(StreamTest, ReadOnlyMemoryStream) {
    MemoryStream s({1, 2, 3}, false);
    EXPECT_FALSE(s.CanWrite());
    EXPECT_THROW(s.WriteByte(0), NotSupportedException);
    EXPECT_THROW(s.SetLength(0), NotSupportedException);
    EXPECT_EQ(s.ReadToEnd(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(StreamTest, FileStreamLargeAndBufferedAccess) {
    base_test::TempDir dir;
    const auto data = Iota(300'000);
    {
        FileStream out(dir / "big", FileMode::CreateNew, FileAccess::Write);
        EXPECT_FALSE(out.CanRead());
        // Mix of small and large writes across the buffer size.
        size_t done = 0;
        for (size_t chunk : {1u, 100u, 70'000u, 5u, 100'000u}) {
            out.Write(data.data() + done, static_cast<int64_t>(chunk));
            done += chunk;
        }
        out.Write(data.data() + done, static_cast<int64_t>(data.size() - done));
        EXPECT_EQ(out.Length(), 300'000);
        uint8_t b;
        EXPECT_THROW(out.Read(&b, 1), NotSupportedException);
    }
    FileStream in(dir / "big", FileMode::Open, FileAccess::Read);
    EXPECT_EQ(in.Length(), 300'000);
    EXPECT_EQ(in.ReadToEnd(), data);
    // Seeks inside and outside the read buffer.
    for (int64_t pos : {5, 3, 200'000, 199'999, 0, 299'999}) {
        in.SetPosition(pos);
        EXPECT_EQ(in.ReadByte(), data[static_cast<size_t>(pos)]) << pos;
        EXPECT_EQ(in.Position(), pos + 1);
    }
    EXPECT_THROW(in.WriteByte(1), NotSupportedException);
}

TEST(StreamTest, FileModes) {
    base_test::TempDir dir;
    const std::string p = dir / "m.txt";
    EXPECT_THROW(FileStream(p, FileMode::Open), FileNotFoundException);
    EXPECT_THROW(FileStream(p, FileMode::Truncate), FileNotFoundException);
    EXPECT_THROW(FileStream(dir / "no/such.txt", FileMode::Open), DirectoryNotFoundException);
    EXPECT_THROW(FileStream(dir / "no/such.txt", FileMode::Create), DirectoryNotFoundException);
    EXPECT_THROW(FileStream(dir.path(), FileMode::Open, FileAccess::Read), IOException);
    EXPECT_THROW(FileStream(p, FileMode::Create, FileAccess::Read), ArgumentException);
    file::WriteAllText(p, "abc");
    EXPECT_THROW(FileStream(p, FileMode::CreateNew), IOException);
    {
        FileStream s(p, FileMode::Append);
        EXPECT_EQ(s.Position(), 3);
        EXPECT_THROW(s.Seek(0, SeekOrigin::Begin), IOException);
        s.WriteByte('d');
    }
    EXPECT_EQ(file::ReadAllText(p), "abcd");
    {
        FileStream s(p, FileMode::OpenOrCreate);
        s.WriteByte('X');
    }
    EXPECT_EQ(file::ReadAllText(p), "Xbcd");
    { FileStream s(p, FileMode::Truncate); }
    EXPECT_EQ(file::Length(p), 0);
    { FileStream s(dir / "new", FileMode::OpenOrCreate, FileAccess::Read); }
    EXPECT_TRUE(file::Exists(dir / "new"));
}

TEST(StreamTest, CopyTo) {
    MemoryStream src(Iota(200'000), false);
    MemoryStream dst;
    src.CopyTo(dst);
    EXPECT_EQ(dst.ToArray(), Iota(200'000));
}

}  // namespace
}  // namespace base
