// The script-facing byte buffer: reads the input chooses over outside bytes,
// and values the input chooses written and read back to the same bits.
#include <cstring>
#include <variant>

#include "core/byte_buffer.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"

using AppFramework::ByteBuffer;

namespace {

// Reads over outside bytes until the input or the buffer runs out.
void ReadOutside(FuzzedDataProvider& in) {
    // FuzzedDataProvider takes integers from the end of the input and byte runs from the front, so
    // the leading bytes become the buffer and the trailing ones steer the reads. A request longer
    // than what is left yields a shorter buffer, down to an empty one.
    const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 512));
    ByteBuffer reader(bytes);
    try {
        while (in.remaining_bytes() > 0) {
            // A range this small uses up one input byte per turn, which is what ends the loop. The
            // byte is reduced modulo 12: 23 gives 11 and tries the write. The first exception
            // leaves the loop, since both handlers sit outside it.
            switch (in.ConsumeIntegralInRange(0, 11)) {
                case 0: reader.ReadByte(); break;
                case 1: reader.ReadShort(); break;
                case 2: reader.ReadUShort(); break;
                case 3: reader.ReadInt(); break;
                case 4: reader.ReadUInt(); break;
                case 5: reader.ReadLong(); break;
                case 6: reader.ReadULong(); break;
                case 7: reader.ReadFloat(); break;
                case 8: reader.ReadDouble(); break;
                case 9: {
                    const std::string s = reader.ReadString();
                    // Text that cannot survive the trip through UTF-16 and back unchanged is
                    // reported.
                    qorv_fuzz::Check(base::text::ToUtf8(base::text::ToUtf16(s)) == s, "ReadString gave text that is not UTF-8");
                    break;
                }
                case 10: reader.ReadBuffer(); break;
                default: reader.WriteByte(1); break;  // a reader refuses writes
            }
        }
    } catch (const base::EndOfStreamException&) {
    } catch (const base::InvalidOperationException&) {
    }
}

using Written = std::variant<uint8_t, uint16_t, int32_t, int64_t, float, double, std::string>;

// Writes values, then reads them back with the matching reads.
void RoundTrip(FuzzedDataProvider& in) {
    ByteBuffer writer;
    std::vector<Written> values;
    // The cap keeps one input to 64 values; an input already used up writes none, and the
    // read-back then starts on an empty buffer.
    while (in.remaining_bytes() > 0 && values.size() < 64) {
        switch (in.ConsumeIntegralInRange(0, 6)) {
            case 0: values.emplace_back(in.ConsumeIntegral<uint8_t>()); writer.WriteByte(std::get<0>(values.back())); break;
            case 1: values.emplace_back(in.ConsumeIntegral<uint16_t>()); writer.WriteShort(std::get<1>(values.back())); break;
            case 2: values.emplace_back(in.ConsumeIntegral<int32_t>()); writer.WriteInt(std::get<2>(values.back())); break;
            case 3: values.emplace_back(in.ConsumeIntegral<int64_t>()); writer.WriteLong(std::get<3>(values.back())); break;
            case 4: {
                // Building the float from raw bits also reaches infinities, negative zero and NaNs
                // such as 0x7FC00000. The read-back compares with memcmp because a NaN never
                // equals itself.
                const uint32_t bits = in.ConsumeIntegral<uint32_t>();
                float f;
                std::memcpy(&f, &bits, 4);
                values.emplace_back(f);
                writer.WriteFloat(f);
                break;
            }
            case 5: {
                const uint64_t bits = in.ConsumeIntegral<uint64_t>();
                double d;
                std::memcpy(&d, &bits, 8);
                values.emplace_back(d);
                writer.WriteDouble(d);
                break;
            }
            default: {
                // A length-prefixed string as the peer writes one.
                const std::string s = base::text::ToUtf8(base::text::ToUtf16(in.ConsumeRandomLengthString(64)));
                values.emplace_back(s);
                // The prefix counts bytes, not characters. The source string has at most 64 bytes,
                // so even at three bytes for each of them the size is 192 and the cast loses
                // nothing.
                writer.WriteShort(static_cast<uint16_t>(s.size()));
                writer.WriteString(s);
                break;
            }
        }
    }
    ByteBuffer reader(writer.ToBytes());
    // Values are read in the order written, with the variant's index choosing the read. No handler
    // surrounds these reads, so running out of bytes early escapes and counts as a crash.
    for (const Written& v : values) {
        bool same = false;
        switch (v.index()) {
            case 0: same = reader.ReadByte() == std::get<0>(v); break;
            case 1: same = reader.ReadUShort() == std::get<1>(v); break;
            case 2: same = reader.ReadInt() == std::get<2>(v); break;
            case 3: same = reader.ReadLong() == std::get<3>(v); break;
            case 4: {
                const float f = reader.ReadFloat();
                same = std::memcmp(&f, &std::get<4>(v), 4) == 0;
                break;
            }
            case 5: {
                const double d = reader.ReadDouble();
                same = std::memcmp(&d, &std::get<5>(v), 8) == 0;
                break;
            }
            default: same = reader.ReadString() == std::get<6>(v); break;
        }
        qorv_fuzz::Check(same, "a value read back differs from the value written");
    }
    // Catches a write that put out more bytes than its matching read takes, which the value
    // comparisons alone would miss for the last value.
    qorv_fuzz::Check(reader.ReadBuffer().empty(), "bytes are left after reading back every value");
    reader.Close();
    try {
        reader.Close();
        // Reached only if the second Close returns normally. Check aborts instead of throwing, so
        // the handler below cannot swallow the report.
        qorv_fuzz::Check(false, "a closed buffer closed again");
    } catch (const base::ObjectDisposedException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // An odd last byte picks the outside reads; an even one, or an empty input, picks the round
    // trip.
    if (in.ConsumeBool())
        ReadOutside(in);
    else
        RoundTrip(in);
    return 0;
}
