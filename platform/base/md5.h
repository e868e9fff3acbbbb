#pragma once
// MD5 digests (lowercase hex text).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

class Stream;

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes);
std::string Md5Hex(std::span<const uint8_t> bytes);
std::string Md5Hex(std::string_view bytes);
// The rest of a stream, read in blocks.
std::string Md5Hex(Stream& stream);
// Streams the file; throws FileNotFoundException.
std::string Md5File(const std::string& path);
std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace base
