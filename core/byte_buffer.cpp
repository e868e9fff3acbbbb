#include "core/byte_buffer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/base/text.h"

namespace AppFramework {

ByteBuffer::ByteBuffer() : mode_(Mode::Writer) {}

ByteBuffer::ByteBuffer(std::vector<uint8_t> data) : mode_(Mode::Reader), data_(std::move(data)) {}

ByteBuffer::ByteBuffer(const std::vector<uint8_t>* data)
    : mode_(data ? Mode::Reader : Mode::Writer) {
    if (data) data_ = *data;
}

void ByteBuffer::RequireWriter(const char* op) const {
    if (mode_ == Mode::Closed)
        throw base::ObjectDisposedException(std::string("ByteBuffer.") + op + ": the buffer is closed");
    if (mode_ != Mode::Writer)
        throw base::InvalidOperationException(std::string("ByteBuffer.") + op +
                                              ": the buffer was made for reading");
}

void ByteBuffer::RequireReader(const char* op) const {
    if (mode_ == Mode::Closed)
        throw base::ObjectDisposedException(std::string("ByteBuffer.") + op + ": the buffer is closed");
    if (mode_ != Mode::Reader)
        throw base::InvalidOperationException(std::string("ByteBuffer.") + op +
                                              ": the buffer was made for writing");
}

void ByteBuffer::Close() {
    if (mode_ == Mode::Closed)
        throw base::ObjectDisposedException("ByteBuffer.Close: the buffer is closed");
    mode_ = Mode::Closed;
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
}

const uint8_t* ByteBuffer::Take(size_t n, const char* op) {
    RequireReader(op);
    if (data_.size() - pos_ < n)
        throw base::EndOfStreamException(std::string("ByteBuffer.") + op +
                                         ": unable to read beyond the end of the stream");
    const uint8_t* p = data_.data() + pos_;
    pos_ += n;
    return p;
}

void ByteBuffer::Append(const uint8_t* p, size_t n) {
    if (n) data_.insert(data_.end(), p, p + n);
}

template <class U>
U ByteBuffer::ReadLittle(const char* op) {
    const uint8_t* p = Take(sizeof(U), op);
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(p[i]) << (8 * i)));
    return v;
}

template <class U>
void ByteBuffer::WriteLittle(U v) {
    uint8_t b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    Append(b, sizeof(U));
}

void ByteBuffer::WriteByte(uint8_t v) {
    RequireWriter("WriteByte");
    Append(&v, 1);
}

void ByteBuffer::WriteShort(int32_t v) {
    RequireWriter("WriteShort");
    // The one 16-bit writer serves both readers: a value ReadShort gave back
    // (negative) writes as its two's complement, one ReadUShort gave as is.
    if (v < INT16_MIN || v > UINT16_MAX)
        throw base::OverflowException("Value was either too large or too small for a 16-bit integer.");
    WriteLittle<uint16_t>(static_cast<uint16_t>(v));
}

void ByteBuffer::WriteInt(int32_t v) {
    RequireWriter("WriteInt");
    WriteLittle<uint32_t>(static_cast<uint32_t>(v));
}

void ByteBuffer::WriteLong(int64_t v) {
    RequireWriter("WriteLong");
    WriteLittle<uint64_t>(static_cast<uint64_t>(v));
}

void ByteBuffer::WriteFloat(float v) {
    RequireWriter("WriteFloat");
    uint32_t bits = std::bit_cast<uint32_t>(v);
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * (3 - i)));
    Append(b, 4);
}

void ByteBuffer::WriteDouble(double v) {
    RequireWriter("WriteDouble");
    uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * (7 - i)));
    Append(b, 8);
}

void ByteBuffer::WriteString(std::string_view v) {
    RequireWriter("WriteString");
    Append(reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

void ByteBuffer::WriteBytes(const std::vector<uint8_t>& v) {
    RequireWriter("WriteBytes");
    Append(v.data(), v.size());
}

void ByteBuffer::WriteBuffer(std::string_view strBuffer) {
    RequireWriter("WriteBuffer");
    Append(reinterpret_cast<const uint8_t*>(strBuffer.data()), strBuffer.size());
}

uint8_t ByteBuffer::ReadByte() { return *Take(1, "ReadByte"); }
int16_t ByteBuffer::ReadShort() { return static_cast<int16_t>(ReadLittle<uint16_t>("ReadShort")); }
uint16_t ByteBuffer::ReadUShort() { return ReadLittle<uint16_t>("ReadUShort"); }
int32_t ByteBuffer::ReadInt() { return static_cast<int32_t>(ReadLittle<uint32_t>("ReadInt")); }
uint32_t ByteBuffer::ReadUInt() { return ReadLittle<uint32_t>("ReadUInt"); }
int64_t ByteBuffer::ReadLong() { return static_cast<int64_t>(ReadLittle<uint64_t>("ReadLong")); }
uint64_t ByteBuffer::ReadULong() { return ReadLittle<uint64_t>("ReadULong"); }

float ByteBuffer::ReadFloat() {
    const uint8_t* p = Take(4, "ReadFloat");
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | p[i];
    return std::bit_cast<float>(bits);
}

double ByteBuffer::ReadDouble() {
    const uint8_t* p = Take(8, "ReadDouble");
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

std::string ByteBuffer::ReadString() {
    size_t len = ReadLittle<uint16_t>("ReadString");
    size_t n = std::min(len, data_.size() - pos_);
    std::string_view raw(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    // Decoding replaces invalid sequences, as a UTF-8 decoder does.
    return base::text::ToUtf8(base::text::ToUtf16(raw));
}

std::string ByteBuffer::ReadBuffer() {
    RequireReader("ReadBuffer");
    std::string out(reinterpret_cast<const char*>(data_.data() + pos_), data_.size() - pos_);
    pos_ = data_.size();
    return out;
}

void ByteBuffer::Flush() { RequireWriter("Flush"); }

std::vector<uint8_t> ByteBuffer::ToBytes() {
    RequireWriter("ToBytes");
    return data_;
}

}  // namespace AppFramework
