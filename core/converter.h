#pragma once
// Byte-order conversions. Nothing in the host calls them; scripts may.
#include <cstdint>

namespace AppFramework {

class Converter {
public:
    // Reversed bytes on a little-endian machine, unchanged on a big-endian one.
    static int32_t GetBigEndian(int32_t value);
    static uint32_t GetBigEndian(uint32_t value);
    static uint16_t GetBigEndian(uint16_t value);
    static int64_t GetBigEndian(int64_t value);
    static double GetBigEndian(double value);
    static float GetBigEndian(float value);

    // Reversed bytes on a big-endian machine, unchanged on a little-endian one.
    static int32_t GetLittleEndian(int32_t value);
    static uint32_t GetLittleEndian(uint32_t value);
    static uint16_t GetLittleEndian(uint16_t value);
    static double GetLittleEndian(double value);

    // Always reversed.
    static int32_t swapByteOrder(int32_t value);
    static uint32_t swapByteOrder(uint32_t value);
    static int64_t swapByteOrder(int64_t value);
    static uint16_t swapByteOrder(uint16_t value);
    static double swapByteOrder(double value);
};

}  // namespace AppFramework
