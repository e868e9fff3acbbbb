/*
 * Tests the stream classes, mostly by holding FileStream to the behaviour of MemoryStream. One
 * fixed script runs on both kinds, and a random script applies each operation to a file and a
 * memory stream in step, comparing results, position and length. Buffer sizes range from 0 to the
 * default, since the buffer must never show in the results. The remaining tests cover large
 * transfers, stale buffers, open modes and copying.
 */
#include "platform/base/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <numeric>
#include <random>

#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "temp_dir.h"

namespace base {
namespace {

std::vector<uint8_t> Iota(size_t n) {
    std::vector<uint8_t> v(n);
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern, so data read from a
    // wrong offset is likely to differ.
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
    // The length is 10, so three back from the end is 7, just behind "XY" and on the first "!"
    // left.
    EXPECT_EQ(s.Seek(-3, SeekOrigin::End), 7);
    EXPECT_EQ(s.ReadByte(), '!');
    EXPECT_EQ(s.Seek(-1, SeekOrigin::Current), 7);
    s.SetPosition(0);
    // Asks for 16 but only 10 exist: a short count is not an error, and the next read returns 0
    // for the end.
    EXPECT_EQ(s.Read(buf, 16), 10);
    EXPECT_EQ(std::string(buf, buf + 10), "helloXY!!!");
    EXPECT_EQ(s.Read(buf, 16), 0);
    EXPECT_EQ(s.ReadByte(), -1);
    EXPECT_FALSE(s.ReadFull(buf, 1));
    // Here the target would be 10 - 11 = -1. A bad seek result is an IOException, while a negative
    // argument to SetPosition or Read is an ArgumentOutOfRangeException.
    EXPECT_THROW(s.Seek(-11, SeekOrigin::End), IOException);
    EXPECT_THROW(s.SetPosition(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(s.Read(buf, -1), ArgumentOutOfRangeException);
    // Past the end: reads give nothing, a write fills the gap with zeros.
    EXPECT_EQ(s.Seek(12, SeekOrigin::Begin), 12);
    // The read must also leave the position at 12, because the next byte is written there and
    // makes the length 13.
    EXPECT_EQ(s.Read(buf, 4), 0);
    s.WriteByte('z');
    EXPECT_EQ(s.Length(), 13);
    // Bytes 10 and 11 are the gap and byte 12 is the 'z'.
    s.SetPosition(10);
    ASSERT_TRUE(s.ReadFull(buf, 3));
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[2], 'z');
    // The position was 13, beyond the new end, so cutting the stream pulls it back to 4.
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
    // A buffer of 3 is smaller than the script's 5-byte read and 10-byte write, so these have to
    // cross it.
    for (size_t bufferSize : {FileStream::kDefaultBufferSize, size_t{0}, size_t{3}}) {
        SCOPED_TRACE(bufferSize);
        base_test::TempDir dir;
        FileStream s(dir / "f.bin", FileMode::Create, FileAccess::ReadWrite, bufferSize);
        ExerciseReadWriteSeek(s);
        // The script has already closed the stream, so its buffered bytes must be in the file by
        // now.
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
        // Nothing closes this stream by hand: its destructor at the end of the block has to write
        // out what is still buffered, or the file read below would be short.
        FileStream out(dir / "big", FileMode::CreateNew, FileAccess::Write);
        EXPECT_FALSE(out.CanRead());
        // Mix of small and large writes across the buffer size.
        size_t done = 0;
        for (size_t chunk : {1u, 100u, 70'000u, 5u, 100'000u}) {
            out.Write(data.data() + done, static_cast<int64_t>(chunk));
            done += chunk;
        }
        // The chunks above add up to 170'106 bytes, which leaves 129'894 for this write.
        out.Write(data.data() + done, static_cast<int64_t>(data.size() - done));
        // The length has to include bytes that may still wait in the buffer.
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

TEST(StreamTest, SeekAfterLargeDirectReadDoesNotReuseStaleBuffer) {
    base_test::TempDir dir;
    const auto data = Iota(300'000);
    file::WriteAllBytes(dir / "big", data);
    FileStream in(dir / "big", FileMode::Open, FileAccess::Read);
    std::vector<uint8_t> buf(100'000);
    // Use the buffer up, then read past it in one direct read.
    ASSERT_EQ(in.Read(buf.data(), 10), 10);
    // 10 + 65'526 = 65'536, so the two small reads together consume exactly the first 64 KiB.
    ASSERT_EQ(in.Read(buf.data(), 65'526), 65'526);
    ASSERT_EQ(in.Read(buf.data(), 100'000), 100'000);
    EXPECT_EQ(buf[0], data[65'536]);
    // Lands within the last 64 KiB before the position.
    EXPECT_EQ(in.Seek(150'000, SeekOrigin::Begin), 150'000);
    ASSERT_EQ(in.Read(buf.data(), 4), 4);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 4),
              std::vector<uint8_t>(data.begin() + 150'000, data.begin() + 150'004));
}

TEST(StreamTest, SeekPastTheEndDoesNotChangeLength) {
    base_test::TempDir dir;
    for (size_t bufferSize : {FileStream::kDefaultBufferSize, size_t{0}, size_t{4}}) {
        SCOPED_TRACE(bufferSize);
        FileStream f(dir / "f.bin", FileMode::Create, FileAccess::ReadWrite, bufferSize);
        MemoryStream m;
        for (Stream* s : {static_cast<Stream*>(&f), static_cast<Stream*>(&m)}) {
            const auto ten = Iota(10);
            s->Write(ten.data(), 10);
            EXPECT_EQ(s->Seek(20, SeekOrigin::Begin), 20);
            EXPECT_EQ(s->Length(), 10);
            EXPECT_EQ(s->Position(), 20);
            // Counted from the real length, 10 - 5 = 5; had the seek to 20 extended the stream,
            // this would give 15.
            EXPECT_EQ(s->Seek(-5, SeekOrigin::End), 5);
            EXPECT_EQ(s->Length(), 10);
        }
    }
}

// Random scripts of writes, reads, seeks and length changes: a FileStream
// must behave exactly like a MemoryStream, whatever its buffer size.
void RunRandomOperations(size_t bufferSize) {
    base_test::TempDir dir;
    FileStream f(dir / "r.bin", FileMode::Create, FileAccess::ReadWrite, bufferSize);
    MemoryStream m;
    // The seed depends only on the buffer size, so a failing run can be repeated; the unsigned
    // product may wrap without harm.
    std::mt19937 rng(static_cast<uint32_t>(bufferSize) * 7919u + 1u);
    auto uniform = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    // The floor of 16 keeps the ranges below valid for buffers of 0 or 1, where scale - 2 or scale
    // - 1 would otherwise fall below the lower bounds used.
    const int64_t scale = static_cast<int64_t>(std::max<size_t>(bufferSize, 16));
    // Mixes tiny sizes, sizes up to the buffer and sizes that overrun it once or twice: with scale
    // 16 the last case gives 14 to 35.
    auto randomSize = [&]() -> int64_t {
        switch (uniform(0, 2)) {
            case 0: return uniform(0, 8);
            case 1: return uniform(0, scale);
            default: return uniform(scale - 2, 2 * scale + 3);
        }
    };
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const int64_t len = m.Length();
        // Out of ten values, three write, three read, two seek, one changes the length and one
        // flushes.
        switch (uniform(0, 9)) {
            case 0:
            case 1:
            case 2: {
                std::vector<uint8_t> bytes(static_cast<size_t>(randomSize()));
                for (auto& b : bytes) b = static_cast<uint8_t>(rng());
                f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
                m.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
                break;
            }
            case 3:
            case 4:
            case 5: {
                // Sometimes a header-then-body pair: one read inside the buffer, one past it.
                const bool pair = uniform(0, 2) == 0;
                // For a single read the second entry is -1, which ends the loop. A braced list is
                // evaluated left to right, so the random draws keep a fixed order.
                for (int64_t n : {pair ? uniform(1, scale - 1) : randomSize(), pair ? uniform(scale, 2 * scale + 3) : -1}) {
                    if (n < 0) break;
                    // Both buffers start as zeros and have a spare byte, so comparing them whole
                    // also reveals a read that stored more than n bytes.
                    std::vector<uint8_t> a(static_cast<size_t>(n) + 1), b(static_cast<size_t>(n) + 1);
                    // A read may come back short (the rest of the buffer): read on until n or the end.
                    int64_t got = 0;
                    while (got < n) {
                        const int64_t r = f.Read(a.data() + got, n - got);
                        if (r == 0) break;
                        got += r;
                    }
                    // The file stream may deliver in pieces, but the memory stream must give the
                    // same total in one call. A failed ASSERT leaves only this function; the
                    // caller goes on with the next buffer size.
                    ASSERT_EQ(got, m.Read(b.data(), n));
                    ASSERT_EQ(a, b);
                }
                // After a seek past the end the bytes behind the position may not exist, and
                // ReadFull would fail; hence the check against the length.
                if (uniform(0, 2) == 0 && m.Position() <= m.Length()) {  // step back and read again
                    // Limited by the position, so the step back cannot go before the start, and up
                    // to three times the scale, so it can leave the buffer.
                    const int64_t back = uniform(0, std::min<int64_t>(m.Position(), 3 * scale));
                    ASSERT_EQ(f.Seek(-back, SeekOrigin::Current), m.Seek(-back, SeekOrigin::Current));
                    std::vector<uint8_t> a(static_cast<size_t>(back)), b(static_cast<size_t>(back));
                    ASSERT_TRUE(f.ReadFull(a.data(), back));
                    ASSERT_TRUE(m.ReadFull(b.data(), back));
                    ASSERT_EQ(a, b);
                }
                break;
            }
            case 6:
            case 7: {
                auto origin = static_cast<SeekOrigin>(uniform(0, 2));
                // The range reaches 3 beyond the length both ways, so some targets lie before the
                // start and must be refused.
                int64_t offset = uniform(-len - 3, len + 3);
                if (uniform(0, 1)) {  // a short way back: into what was just read or buffered
                    origin = SeekOrigin::Current;
                    offset = uniform(-2 * scale - 2, 2);
                }
                // A successful seek never returns a negative position, so -1 stands for a refusal:
                // both streams must accept or refuse the same seeks.
                int64_t fr = -1, mr = -1;
                try {
                    fr = f.Seek(offset, origin);
                } catch (const IOException&) {
                }
                try {
                    mr = m.Seek(offset, origin);
                } catch (const IOException&) {
                }
                ASSERT_EQ(fr, mr);
                break;
            }
            case 8: {
                // Beyond 8 * scale the length can only shrink or stay, which holds back growth.
                // With scale 16, length 100 gives a target from 50 to 116, and length 200 one from
                // 0 to 200.
                const int64_t target = len > 8 * scale ? uniform(0, len) : uniform(len / 2, len + scale);
                f.SetLength(target);
                m.SetLength(target);
                break;
            }
            default:
                // Only the file stream is flushed: this must not be visible in the position or
                // length compared below.
                f.Flush();
                break;
        }
        ASSERT_EQ(f.Position(), m.Position());
        ASSERT_EQ(f.Length(), m.Length());
    }
    // Closing comes first, so that the file on disk holds everything before it is compared.
    f.Close();
    EXPECT_EQ(file::ReadAllBytes(dir / "r.bin"), m.ToArray());
}

TEST(StreamTest, FileStreamMatchesMemoryStreamOnRandomOperations) {
    for (size_t bufferSize : {FileStream::kDefaultBufferSize, size_t{0}, size_t{1}, size_t{7}, size_t{64}, size_t{4096}}) {
        SCOPED_TRACE(bufferSize);
        RunRandomOperations(bufferSize);
    }
}

TEST(StreamTest, FileModes) {
    base_test::TempDir dir;
    const std::string p = dir / "m.txt";
    // The order of this test matters: these calls need the file to be absent, and the later ones
    // build on the content left by the block before.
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
        // Append starts at the old end, 3, and refuses to seek back into the existing bytes.
        EXPECT_EQ(s.Position(), 3);
        EXPECT_THROW(s.Seek(0, SeekOrigin::Begin), IOException);
        s.WriteByte('d');
    }
    EXPECT_EQ(file::ReadAllText(p), "abcd");
    {
        FileStream s(p, FileMode::OpenOrCreate);
        // OpenOrCreate keeps the content and starts at 0, so this replaces the 'a' of "abcd".
        s.WriteByte('X');
    }
    EXPECT_EQ(file::ReadAllText(p), "Xbcd");
    { FileStream s(p, FileMode::Truncate); }
    EXPECT_EQ(file::Length(p), 0);
    { FileStream s(dir / "new", FileMode::OpenOrCreate, FileAccess::Read); }
    // The file is created even though it was opened only for reading.
    EXPECT_TRUE(file::Exists(dir / "new"));
}

TEST(StreamTest, CopyTo) {
    // 200'000 bytes do not fit in 64 KiB, so a copy in blocks of that size needs several rounds.
    MemoryStream src(Iota(200'000), false);
    MemoryStream dst;
    src.CopyTo(dst);
    EXPECT_EQ(dst.ToArray(), Iota(200'000));
}

}  // namespace
}  // namespace base
