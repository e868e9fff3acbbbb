/*
 * Moves bytes between streams and memory and formats hashes, progress values and integers, keeping
 * no state between calls; the vector form of ReadFile checks the range, then leaves the reading to
 * the pointer form.
 */
#include "bundles/util.h"

#include "platform/base/file.h"
#include "platform/base/path.h"

namespace BundleSolution {

int Util::ReadFile(base::Stream& stream, std::vector<uint8_t>& buffer, int count) {
    if (count < 0 || static_cast<size_t>(count) > buffer.size()) throw base::ArgumentOutOfRangeException();
    return static_cast<int>(ReadFile(stream, buffer.data(), count));
}

int64_t Util::ReadFile(base::Stream& stream, uint8_t* buffer, int64_t count) {
    int64_t total = 0;
    // One Read may deliver less than asked, so 10 bytes can arrive as 4, 4 and 2. A total below
    // count means the stream gave no more, and the caller has to test for that.
    while (total < count) {
        int64_t n = stream.Read(buffer + total, count - total);
        if (n <= 0) break;
        total += n;
    }
    return total;
}

void Util::WriteFile(base::Stream& stream, const std::vector<uint8_t>& buffer) {
    stream.Write(buffer.data(), static_cast<int64_t>(buffer.size()));
}

int64_t Util::GetFileSize(const std::string& path) {
    if (!base::file::Exists(path)) return 0;
    try {
        return base::file::Length(path);
    } catch (const base::FileNotFoundException&) {
        return 0;  // removed between the two calls
    }
}

std::string Util::HashToString(std::span<const uint8_t> hash) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(hash.size() * 2);
    for (uint8_t b : hash) {
        // High half first: 0xAF gives digits[10] and digits[15], "af".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

float Util::CalculateProgress(float start, float scale, int64_t i, int64_t imax) {
    // Zero steps count as finished, which also avoids 0/0. Otherwise start 0.5, scale 0.25 and
    // step 1 of 2 give 0.625.
    if (imax == 0) return start + scale;
    return start + scale * static_cast<float>(static_cast<double>(i) / static_cast<double>(imax));
}

std::vector<uint8_t> Util::ToBigEndianByteArray(int32_t value) {
    return ToBigEndianByteArray(static_cast<uint32_t>(value));
}

std::vector<uint8_t> Util::ToBigEndianByteArray(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

std::vector<uint8_t> Util::ToBigEndianByteArray(int64_t value) {
    uint64_t v = static_cast<uint64_t>(value);
    std::vector<uint8_t> out(8);
    // The shifts run 56, 48 and so on down to 0, so the top byte comes first whatever the host
    // order.
    for (int k = 0; k < 8; ++k) out[k] = static_cast<uint8_t>(v >> (56 - 8 * k));
    return out;
}

bool Util::IsSafeName(const std::string& name) { return base::UnsafeNameReason(name) == nullptr; }

}  // namespace BundleSolution
