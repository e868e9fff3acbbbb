#pragma once
// The published 32-bit xxHash, one-shot over bytes or a stream, and incremental.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/stream.h"

namespace BundleSolution {

class XXHash32 {
public:
    static constexpr uint32_t PRIME32_1 = 2654435761u;
    static constexpr uint32_t PRIME32_2 = 2246822519u;
    static constexpr uint32_t PRIME32_3 = 3266489917u;
    static constexpr uint32_t PRIME32_4 = 668265263u;
    static constexpr uint32_t PRIME32_5 = 374761393u;

    struct XXH_State {
        uint64_t total_len = 0;
        uint32_t seed = 0;
        uint32_t v1 = 0, v2 = 0, v3 = 0, v4 = 0;
        int32_t memsize = 0;
        uint8_t memory[16] = {};
    };

    // The first `len` bytes of `buf`; -1 means all of it.
    static uint32_t CalculateHash(const std::vector<uint8_t>& buf, int len = -1, uint32_t seed = 0);
    static uint32_t CalculateHash(const uint8_t* data, size_t len, uint32_t seed);
    // The first `len` bytes from the stream's start (-1: its length); the
    // position is restored. Fails with "Bad file" when the stream is shorter.
    static uint32_t CalculateHash(base::Stream& stream, int64_t len = -1, uint32_t seed = 0);

    void Init(uint32_t seed = 0);
    bool Update(const std::vector<uint8_t>& input, int len);
    bool Update(const uint8_t* input, size_t len);
    uint32_t Digest() const;

private:
    XXH_State state_;
};

}  // namespace BundleSolution
