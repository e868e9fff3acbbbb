#include "core/converter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using AppFramework::Converter;

TEST(ConverterTest, ReversesBytes) {
    static_assert(std::endian::native == std::endian::little);
    EXPECT_EQ(Converter::swapByteOrder(int32_t{0x01020304}), 0x04030201);
    EXPECT_EQ(Converter::swapByteOrder(uint32_t{0xAABBCCDDu}), 0xDDCCBBAAu);
    EXPECT_EQ(Converter::swapByteOrder(uint16_t{0x1234}), 0x3412);
    EXPECT_EQ(Converter::swapByteOrder(int64_t{0x0102030405060708}), int64_t{0x0807060504030201});
    EXPECT_EQ(Converter::swapByteOrder(int32_t{-1}), -1);

    // 1.0 is 3F F0 00 .. 00; reversed it is the double with bits 00 .. F0 3F.
    const double swapped = Converter::swapByteOrder(1.0);
    EXPECT_EQ(std::bit_cast<uint64_t>(swapped), 0x000000000000F03Full);
    EXPECT_EQ(Converter::swapByteOrder(swapped), 1.0);
}

TEST(ConverterTest, EndianHelpersOnALittleEndianMachine) {
    EXPECT_EQ(Converter::GetBigEndian(int32_t{1}), 0x01000000);
    EXPECT_EQ(Converter::GetBigEndian(uint32_t{1}), 0x01000000u);
    EXPECT_EQ(Converter::GetBigEndian(uint16_t{1}), 0x0100);
    EXPECT_EQ(Converter::GetBigEndian(int64_t{1}), int64_t{1} << 56);
    EXPECT_EQ(std::bit_cast<uint32_t>(Converter::GetBigEndian(1.0f)), 0x0000803Fu);
    EXPECT_EQ(std::bit_cast<uint64_t>(Converter::GetBigEndian(1.0)), 0x000000000000F03Full);

    EXPECT_EQ(Converter::GetLittleEndian(int32_t{0x01020304}), 0x01020304);
    EXPECT_EQ(Converter::GetLittleEndian(uint32_t{7}), 7u);
    EXPECT_EQ(Converter::GetLittleEndian(uint16_t{7}), 7);
    EXPECT_EQ(Converter::GetLittleEndian(2.5), 2.5);
}
