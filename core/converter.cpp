/*
 * Reverses the bytes of integers and floating-point numbers, either unconditionally or only when
 * the machine's byte order differs from the wanted one. The public overloads are thin wrappers
 * over one template, and the argument's type alone decides how many bytes are swapped.
 */
#include "core/converter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace AppFramework {
namespace {

// Works on a byte copy, since memcpy is a well-defined way to view a float or double as bytes. The
// int32_t 0x11223344 becomes 0x44332211.
template <class T>
T Reverse(T value) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    std::reverse(b, b + sizeof(T));
    std::memcpy(&value, b, sizeof(T));
    return value;
}

constexpr bool kLittle = std::endian::native == std::endian::little;

// For the uint16_t value 1, a little-endian machine gets 256 from ToBig and 1 from ToLittle.
template <class T>
T ToBig(T v) { return kLittle ? Reverse(v) : v; }
template <class T>
T ToLittle(T v) { return kLittle ? v : Reverse(v); }

}  // namespace

int32_t Converter::GetBigEndian(int32_t value) { return ToBig(value); }
uint32_t Converter::GetBigEndian(uint32_t value) { return ToBig(value); }
uint16_t Converter::GetBigEndian(uint16_t value) { return ToBig(value); }
int64_t Converter::GetBigEndian(int64_t value) { return ToBig(value); }
double Converter::GetBigEndian(double value) { return ToBig(value); }
float Converter::GetBigEndian(float value) { return ToBig(value); }

int32_t Converter::GetLittleEndian(int32_t value) { return ToLittle(value); }
uint32_t Converter::GetLittleEndian(uint32_t value) { return ToLittle(value); }
uint16_t Converter::GetLittleEndian(uint16_t value) { return ToLittle(value); }
double Converter::GetLittleEndian(double value) { return ToLittle(value); }

int32_t Converter::swapByteOrder(int32_t value) { return Reverse(value); }
uint32_t Converter::swapByteOrder(uint32_t value) { return Reverse(value); }
int64_t Converter::swapByteOrder(int64_t value) { return Reverse(value); }
uint16_t Converter::swapByteOrder(uint16_t value) { return Reverse(value); }
double Converter::swapByteOrder(double value) { return Reverse(value); }

}  // namespace AppFramework
