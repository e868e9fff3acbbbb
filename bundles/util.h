/*
 * Offers stateless helpers for stream reads, map lookups, array slices and number encoding. The
 * templates are defined here because each caller instantiates them with its own types, while the
 * plain functions are only declared. Range errors in the vector-based helpers throw
 * base::ArgumentOutOfRangeException instead of being clipped.
 */
#pragma once
// General utilities of the bundle library.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bundles/pair.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"

namespace BundleSolution {

class Util {
public:
    // Reads into buffer[0..count) until `count` bytes are in or a read gives 0.
    static int ReadFile(base::Stream& stream, std::vector<uint8_t>& buffer, int count);
    static int64_t ReadFile(base::Stream& stream, uint8_t* buffer, int64_t count);
    static void WriteFile(base::Stream& stream, const std::vector<uint8_t>& buffer);
    // 0 when no regular file is at `path`.
    static int64_t GetFileSize(const std::string& path);
    // Lowercase hex, two digits per byte.
    static std::string HashToString(std::span<const uint8_t> hash);

    // Looks up with find, so unlike operator[] a miss adds no entry. The result is a
    // value-initialised mapped_type, such as 0 for int, which can't be told from a stored 0.
    template <class Map>
    static typename Map::mapped_type GetValueOrDefault(const Map& d, const typename Map::key_type& key) {
        auto it = d.find(key);
        return it == d.end() ? typename Map::mapped_type{} : it->second;
    }
    template <class Map>
    static typename Map::mapped_type GetValueOrDefault(const Map& d, const typename Map::key_type& key,
                                                       const typename Map::mapped_type& defaultValue) {
        auto it = d.find(key);
        return it == d.end() ? defaultValue : it->second;
    }
    // The provider runs only on a miss, which suits defaults that are costly to build. An empty
    // std::function throws std::bad_function_call, but again only on a miss.
    template <class Map>
    static typename Map::mapped_type GetValueOrDefault(
        const Map& d, const typename Map::key_type& key,
        const std::function<typename Map::mapped_type()>& defaultValueProvider) {
        auto it = d.find(key);
        return it == d.end() ? defaultValueProvider() : it->second;
    }

    // Taking arguments by value and moving them on admits move-only types. Deduction decays them,
    // so a string literal becomes const char*, not std::string.
    template <class A, class B>
    static Pair<A, B> MakePair(A a, B b) { return Pair<A, B>(std::move(a), std::move(b)); }
    template <class A, class B, class C>
    static Triple<A, B, C> MakeTriple(A a, B b, C c) {
        return Triple<A, B, C>(std::move(a), std::move(b), std::move(c));
    }

    template <class T>
    static std::vector<T> SubArray(const std::vector<T>& array, int index, int length) {
        // The length is compared with what remains after index, so no sum can overflow. With 5
        // elements and index 3, length 2 passes and 3 throws; index 5 with length 0 gives an empty
        // vector.
        if (index < 0 || length < 0 || static_cast<size_t>(index) > array.size() ||
            static_cast<size_t>(length) > array.size() - static_cast<size_t>(index))
            throw base::ArgumentOutOfRangeException();
        return std::vector<T>(array.begin() + index, array.begin() + index + length);
    }

    static float CalculateProgress(float start, float scale, int64_t i, int64_t imax);

    // The argument's type sets the width: 32-bit values give 4 bytes, int64_t gives 8.
    static std::vector<uint8_t> ToBigEndianByteArray(int32_t value);
    static std::vector<uint8_t> ToBigEndianByteArray(uint32_t value);
    static std::vector<uint8_t> ToBigEndianByteArray(int64_t value);

    // True when `name` may be joined under a root (see base::SafeJoin).
    static bool IsSafeName(const std::string& name);
};

}  // namespace BundleSolution
