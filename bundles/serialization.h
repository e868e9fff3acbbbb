#pragma once
// Big-endian, length-prefixed writer and reader of integers, byte arrays,
// strings, the library's pair and triple and collections of them. Every read
// checks its lengths against what the stream still holds ("Bad file").
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bundles/pair.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"

namespace BundleSolution {

class Serialization {
public:
    using StringListPair = Pair<std::string, std::vector<std::string>>;
    using PackTriple = Triple<std::string, int64_t, int64_t>;

    static void WriteToStream(base::Stream& s, int32_t value);
    static void WriteToStream(base::Stream& s, uint32_t value);
    static void WriteToStream(base::Stream& s, int64_t value);
    static void WriteToStream(base::Stream& s, const std::vector<uint8_t>& value);
    static void WriteToStream(base::Stream& s, const std::string& value);
    static void WriteToStream(base::Stream& s, const StringListPair& value);
    static void WriteToStream(base::Stream& s, const PackTriple& value);
    template <class T>
    static void WriteToStream(base::Stream& s, const std::vector<T>& list) { WriteRange(s, list); }
    template <class T>
    static void WriteToStream(base::Stream& s, const std::set<T>& set) { WriteRange(s, set); }
    template <class T>
    static void WriteToStream(base::Stream& s, const std::unordered_set<T>& set) { WriteRange(s, set); }
    template <class K, class V>
    static void WriteToStream(base::Stream& s, const std::map<K, V>& map) { WriteMap(s, map); }
    template <class K, class V>
    static void WriteToStream(base::Stream& s, const std::unordered_map<K, V>& map) { WriteMap(s, map); }

    static void ReadFromStream(base::Stream& s, int32_t& value);
    static void ReadFromStream(base::Stream& s, uint32_t& value);
    static void ReadFromStream(base::Stream& s, int64_t& value);
    static void ReadFromStream(base::Stream& s, std::vector<uint8_t>& value);
    static void ReadFromStream(base::Stream& s, std::string& value);
    static void ReadFromStream(base::Stream& s, StringListPair& value);
    static void ReadFromStream(base::Stream& s, PackTriple& value);
    template <class T>
    static void ReadFromStream(base::Stream& s, std::vector<T>& list) {
        std::vector<T> out;
        ReadElements<T>(s, [&](T&& e) { out.push_back(std::move(e)); });
        list = std::move(out);
    }
    template <class T>
    static void ReadFromStream(base::Stream& s, std::set<T>& set) {
        std::set<T> out;
        ReadElements<T>(s, [&](T&& e) { out.insert(std::move(e)); });
        set = std::move(out);
    }
    template <class T>
    static void ReadFromStream(base::Stream& s, std::unordered_set<T>& set) {
        std::unordered_set<T> out;
        ReadElements<T>(s, [&](T&& e) { out.insert(std::move(e)); });
        set = std::move(out);
    }
    template <class K, class V>
    static void ReadFromStream(base::Stream& s, std::map<K, V>& map) { ReadMap(s, map); }
    template <class K, class V>
    static void ReadFromStream(base::Stream& s, std::unordered_map<K, V>& map) { ReadMap(s, map); }

private:
    static void WriteCount(base::Stream& s, size_t count);
    // Collection count; 0 for a count of 0 or less.
    static int32_t ReadCount(base::Stream& s);

    template <class C>
    static void WriteRange(base::Stream& s, const C& c) {
        WriteCount(s, c.size());
        for (const auto& e : c) WriteToStream(s, e);
    }
    template <class M>
    static void WriteMap(base::Stream& s, const M& m) {
        WriteCount(s, m.size());
        for (const auto& [k, v] : m) {
            WriteToStream(s, k);
            WriteToStream(s, v);
        }
    }
    // Elements are read one by one and never reserved from the count: a
    // damaged count fails at the end of the data instead of allocating.
    template <class T, class Add>
    static void ReadElements(base::Stream& s, Add add) {
        int32_t n = ReadCount(s);
        for (int32_t i = 0; i < n; ++i) {
            T e{};
            ReadFromStream(s, e);
            add(std::move(e));
        }
    }
    template <class M>
    static void ReadMap(base::Stream& s, M& map) {
        M out;
        int32_t n = ReadCount(s);
        for (int32_t i = 0; i < n; ++i) {
            typename M::key_type k{};
            typename M::mapped_type v{};
            ReadFromStream(s, k);
            ReadFromStream(s, v);
            out[std::move(k)] = std::move(v);
        }
        map = std::move(out);
    }
};

}  // namespace BundleSolution
