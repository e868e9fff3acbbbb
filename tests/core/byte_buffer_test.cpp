#include "core/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>

#include "core/bind.h"
#include "platform/base/errors.h"
#include "platform/engine/player.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"

using AppFramework::ByteBuffer;

namespace {
std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }
}  // namespace

TEST(ByteBufferTest, IntegersLittleEndianFloatsBigEndian) {
    ByteBuffer w;
    w.WriteInt(1);
    w.WriteFloat(1.0f);
    w.WriteDouble(1.0);
    EXPECT_EQ(w.ToBytes(), Bytes({0x01, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

TEST(ByteBufferTest, WritesThenReadsBack) {
    ByteBuffer w;
    w.WriteByte(0xAB);
    w.WriteShort(0xFFFE);
    w.WriteInt(-2);
    w.WriteLong(std::numeric_limits<int64_t>::min());
    w.WriteFloat(-0.5f);
    w.WriteDouble(3.25);
    w.WriteBytes(Bytes({1, 2}));
    w.WriteBuffer(std::string("\0z", 2));
    w.Flush();
    const auto bytes = w.ToBytes();
    ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 4 + 8 + 2 + 2);
    EXPECT_EQ(bytes[1], 0xFE);  // least significant first

    ByteBuffer r(bytes);
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_EQ(r.ReadUShort(), 0xFFFE);
    EXPECT_EQ(r.ReadInt(), -2);
    EXPECT_EQ(r.ReadLong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(r.ReadFloat(), -0.5f);
    EXPECT_EQ(r.ReadDouble(), 3.25);
    EXPECT_EQ(r.ReadBuffer(), std::string("\x01\x02\0z", 4));
}

TEST(ByteBufferTest, ReadsSignedAndUnsignedViews) {
    const auto ff = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(ByteBuffer(ff).ReadShort(), -1);
    EXPECT_EQ(ByteBuffer(ff).ReadUShort(), 65535);
    EXPECT_EQ(ByteBuffer(ff).ReadInt(), -1);
    EXPECT_EQ(ByteBuffer(ff).ReadUInt(), 4294967295u);
    EXPECT_EQ(ByteBuffer(ff).ReadLong(), -1);
    EXPECT_EQ(ByteBuffer(ff).ReadULong(), 18446744073709551615ull);
    EXPECT_EQ(ByteBuffer(Bytes({0x3F, 0x80, 0, 0})).ReadFloat(), 1.0f);
}

TEST(ByteBufferTest, WriteShortTakesBothSixteenBitViews) {
    struct Case {
        int32_t v;
        std::vector<uint8_t> bytes;
        int16_t asShort;
        uint16_t asUShort;
    };
    const Case cases[] = {
        {0, Bytes({0x00, 0x00}), 0, 0},
        {-1, Bytes({0xFF, 0xFF}), -1, 65535},  // two's complement
        {-32768, Bytes({0x00, 0x80}), -32768, 32768},
        {32767, Bytes({0xFF, 0x7F}), 32767, 32767},
        {65535, Bytes({0xFF, 0xFF}), -1, 65535},
        {0x1234, Bytes({0x34, 0x12}), 0x1234, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        ByteBuffer w;
        w.WriteShort(c.v);
        const auto bytes = w.ToBytes();
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(ByteBuffer(bytes).ReadShort(), c.asShort);
        EXPECT_EQ(ByteBuffer(bytes).ReadUShort(), c.asUShort);
        // What ReadShort gave writes back to the same bytes.
        ByteBuffer again;
        again.WriteShort(ByteBuffer(bytes).ReadShort());
        EXPECT_EQ(again.ToBytes(), c.bytes);
    }
    for (int32_t bad : {-32769, 65536, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(bad);
        ByteBuffer w;
        EXPECT_THROW(w.WriteShort(bad), base::OverflowException);
        EXPECT_TRUE(w.ToBytes().empty());
    }
}

TEST(ByteBufferTest, StringFormatsAreAsymmetric) {
    ByteBuffer w;
    w.WriteString("abc");
    EXPECT_EQ(w.ToBytes(), Bytes({0x61, 0x62, 0x63}));

    EXPECT_EQ(ByteBuffer(Bytes({3, 0, 0x61, 0x62, 0x63})).ReadString(), "abc");
    // A length beyond the end gives what is left.
    ByteBuffer shortText(Bytes({9, 0, 0x61, 0x62}));
    EXPECT_EQ(shortText.ReadString(), "ab");
    EXPECT_EQ(shortText.ReadBuffer(), "");
    // Invalid UTF-8 decodes to U+FFFD.
    EXPECT_EQ(ByteBuffer(Bytes({2, 0, 0x61, 0xFF})).ReadString(), "a\xEF\xBF\xBD");
}

TEST(ByteBufferTest, ReadBufferReturnsTheRest) {
    ByteBuffer r(Bytes({1, 2, 3, 4, 5}));
    r.ReadByte();
    EXPECT_EQ(r.ReadBuffer(), std::string("\x02\x03\x04\x05"));
}

TEST(ByteBufferTest, NullDataMakesAWriter) {
    ByteBuffer w(static_cast<const std::vector<uint8_t>*>(nullptr));
    w.WriteByte(7);
    EXPECT_EQ(w.ToBytes(), Bytes({7}));
    const auto data = Bytes({8});
    EXPECT_EQ(ByteBuffer(&data).ReadByte(), 8);
}

TEST(ByteBufferTest, MisuseFailsWithAnError) {
    using Op = std::function<void(ByteBuffer&)>;
    const std::vector<std::pair<const char*, Op>> writes = {
        {"WriteByte", [](ByteBuffer& b) { b.WriteByte(1); }},
        {"WriteShort", [](ByteBuffer& b) { b.WriteShort(1); }},
        {"WriteString", [](ByteBuffer& b) { b.WriteString("a"); }},
        {"WriteBuffer", [](ByteBuffer& b) { b.WriteBuffer("a"); }},
        {"Flush", [](ByteBuffer& b) { b.Flush(); }},
        {"ToBytes", [](ByteBuffer& b) { b.ToBytes(); }},
    };
    const std::vector<std::pair<const char*, Op>> reads = {
        {"ReadByte", [](ByteBuffer& b) { b.ReadByte(); }},
        {"ReadLong", [](ByteBuffer& b) { b.ReadLong(); }},
        {"ReadDouble", [](ByteBuffer& b) { b.ReadDouble(); }},
        {"ReadString", [](ByteBuffer& b) { b.ReadString(); }},
        {"ReadBuffer", [](ByteBuffer& b) { b.ReadBuffer(); }},
    };
    for (const auto& [name, op] : writes) {
        ByteBuffer reader(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_THROW(op(reader), base::InvalidOperationException) << name;
        ByteBuffer closed;
        closed.Close();
        EXPECT_THROW(op(closed), base::ObjectDisposedException) << name;
    }
    for (const auto& [name, op] : reads) {
        ByteBuffer writer;
        writer.WriteInt(5);
        EXPECT_THROW(op(writer), base::InvalidOperationException) << name;
        ByteBuffer closed(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
        closed.Close();
        EXPECT_THROW(op(closed), base::ObjectDisposedException) << name;
    }
    ByteBuffer twice;
    twice.Close();
    EXPECT_THROW(twice.Close(), base::ObjectDisposedException);
}

TEST(ByteBufferTest, ReadPastTheEndFailsAndKeepsPosition) {
    ByteBuffer r(Bytes({1, 2, 3}));
    EXPECT_THROW(r.ReadInt(), base::EndOfStreamException);
    EXPECT_EQ(r.ReadUShort(), 0x0201);
    EXPECT_THROW(r.ReadShort(), base::EndOfStreamException);
    EXPECT_EQ(r.ReadByte(), 3);
    EXPECT_THROW(r.ReadByte(), base::EndOfStreamException);
    EXPECT_THROW(r.ReadString(), base::EndOfStreamException);
    EXPECT_EQ(r.ReadBuffer(), "");
}

TEST(ByteBufferScripts, NoDataOrNilMakesAWriterBytesAReader) {
    engine::Player player;
    RegisterCoreBindings();
    script::Runtime rt;
    rt.BindClasses();
    struct Case {
        const char* code;
        const char* hex;  // bytes of the result
    };
    const Case cases[] = {
        {"local b = ByteBuffer.New(); b:WriteInt(1); return b:ToBytes()", "01000000"},
        {"local b = ByteBuffer.New(nil); b:WriteInt(1); return b:ToBytes()", "01000000"},
        {"local b = ByteBuffer(nil); b:WriteByte(7); return b:ToBytes()", "07"},
        {"return ByteBuffer.New('\\3\\0abc'):ReadString()", "616263"},
        {"return ByteBuffer.New(''):ReadBuffer()", ""},  // empty bytes: still a reader
        {"local b = ByteBuffer.New(); b:WriteShort(-2); b:WriteShort(65534); return b:ToBytes()", "FEFFFEFF"},
        {"local r = ByteBuffer.New('\\254\\255'); local b = ByteBuffer.New(); b:WriteShort(r:ReadShort())\n"
         "return b:ToBytes()",
         "FEFF"},
    };
    for (const Case& c : cases) {
        std::string bytes = rt.DoString(std::string("local ByteBuffer = AppFramework.ByteBuffer\n") + c.code)[0].AsString();
        std::string hex;
        for (unsigned char ch : bytes) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", ch);
            hex += two;
        }
        EXPECT_EQ(hex, c.hex) << c.code;
    }
    EXPECT_THROW(rt.DoString("AppFramework.ByteBuffer.New(nil):ReadByte()"), script::ScriptException);
    EXPECT_THROW(rt.DoString("AppFramework.ByteBuffer.New(''):WriteByte(1)"), script::ScriptException);
    EXPECT_THROW(rt.DoString("AppFramework.ByteBuffer.New():WriteShort(-32769)"), script::ScriptException);
}
