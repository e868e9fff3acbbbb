#pragma once
// Binary reader or writer over an in-memory byte stream, used by the scripts to
// build and take apart binary messages. Integers are little-endian, floating
// point values big-endian (the peer's historical format).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace AppFramework {

class ByteBuffer {
public:
    // A writer: an empty, growing stream.
    ByteBuffer();
    // A reader over `data`, from its start.
    explicit ByteBuffer(std::vector<uint8_t> data);
    // A reader over *data, or a writer when `data` is null.
    explicit ByteBuffer(const std::vector<uint8_t>* data);

    // Drops the stream; every later call (Close included) fails.
    void Close();

    void WriteByte(uint8_t v);
    // -32768..65535: negative values as two's complement, so anything
    // ReadShort or ReadUShort gave writes back; others throw base::OverflowException.
    void WriteShort(int32_t v);
    void WriteInt(int32_t v);
    void WriteLong(int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // The UTF-8 bytes alone: no length, no terminator.
    void WriteString(std::string_view v);
    void WriteBytes(const std::vector<uint8_t>& v);
    // The bytes of a script byte string.
    void WriteBuffer(std::string_view strBuffer);

    uint8_t ReadByte();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    int64_t ReadLong();
    uint64_t ReadULong();
    float ReadFloat();
    double ReadDouble();
    // u16 length, then that many bytes as UTF-8 (fewer when the stream ends first).
    std::string ReadString();
    // Every remaining byte, as a script byte string.
    std::string ReadBuffer();

    void Flush();
    // Copy of all bytes written.
    std::vector<uint8_t> ToBytes();

private:
    enum class Mode { Writer, Reader, Closed };

    void RequireWriter(const char* op) const;
    void RequireReader(const char* op) const;
    const uint8_t* Take(size_t n, const char* op);
    template <class U> U ReadLittle(const char* op);
    template <class U> void WriteLittle(U v);
    void Append(const uint8_t* p, size_t n);

    Mode mode_;
    std::vector<uint8_t> data_;
    size_t pos_ = 0;  // reader position
};

}  // namespace AppFramework
