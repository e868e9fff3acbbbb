#include "bundles/serialization.h"

#include <algorithm>
#include <limits>

#include "bundles/util.h"

namespace BundleSolution {

namespace {

void ReadExact(base::Stream& s, uint8_t* buf, int64_t n) {
    if (Util::ReadFile(s, buf, n) != n) throw base::IOException("Bad file");
}

uint64_t ReadBig(base::Stream& s, int width) {
    uint8_t b[8];
    ReadExact(s, b, width);
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | b[i];
    return v;
}

}  // namespace

void Serialization::WriteToStream(base::Stream& s, int32_t value) {
    Util::WriteFile(s, Util::ToBigEndianByteArray(value));
}

void Serialization::WriteToStream(base::Stream& s, uint32_t value) {
    Util::WriteFile(s, Util::ToBigEndianByteArray(value));
}

void Serialization::WriteToStream(base::Stream& s, int64_t value) {
    Util::WriteFile(s, Util::ToBigEndianByteArray(value));
}

void Serialization::WriteToStream(base::Stream& s, const std::vector<uint8_t>& value) {
    WriteCount(s, value.size());
    if (!value.empty()) s.Write(value.data(), static_cast<int64_t>(value.size()));
}

void Serialization::WriteToStream(base::Stream& s, const std::string& value) {
    WriteCount(s, value.size());
    if (!value.empty()) s.Write(reinterpret_cast<const uint8_t*>(value.data()), static_cast<int64_t>(value.size()));
}

void Serialization::WriteToStream(base::Stream& s, const StringListPair& value) {
    WriteToStream(s, value.first);
    WriteToStream(s, value.second);
}

void Serialization::WriteToStream(base::Stream& s, const PackTriple& value) {
    WriteToStream(s, value.first);
    WriteToStream(s, value.second);
    WriteToStream(s, value.third);
}

void Serialization::WriteCount(base::Stream& s, size_t count) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw base::OverflowException();
    WriteToStream(s, static_cast<int32_t>(count));
}

void Serialization::ReadFromStream(base::Stream& s, int32_t& value) {
    value = static_cast<int32_t>(static_cast<uint32_t>(ReadBig(s, 4)));
}

void Serialization::ReadFromStream(base::Stream& s, uint32_t& value) {
    value = static_cast<uint32_t>(ReadBig(s, 4));
}

void Serialization::ReadFromStream(base::Stream& s, int64_t& value) {
    value = static_cast<int64_t>(ReadBig(s, 8));
}

void Serialization::ReadFromStream(base::Stream& s, std::vector<uint8_t>& value) {
    int32_t n = 0;
    ReadFromStream(s, n);
    if (n < 0) throw base::OverflowException();
    std::vector<uint8_t> out;
    if (s.CanSeek()) {
        // The declared length must fit in what is left.
        if (static_cast<int64_t>(n) > s.Length() - s.Position()) throw base::IOException("Bad file");
        out.resize(static_cast<size_t>(n));
        ReadExact(s, out.data(), n);
    } else {
        // Unknown remainder: grow as bytes actually arrive.
        int64_t left = n;
        while (left > 0) {
            size_t step = static_cast<size_t>(std::min<int64_t>(left, 1 << 16));
            size_t at = out.size();
            out.resize(at + step);
            ReadExact(s, out.data() + at, static_cast<int64_t>(step));
            left -= static_cast<int64_t>(step);
        }
    }
    value = std::move(out);
}

void Serialization::ReadFromStream(base::Stream& s, std::string& value) {
    std::vector<uint8_t> bytes;
    ReadFromStream(s, bytes);
    value.assign(bytes.begin(), bytes.end());
}

void Serialization::ReadFromStream(base::Stream& s, StringListPair& value) {
    StringListPair out;
    ReadFromStream(s, out.first);
    ReadFromStream(s, out.second);
    value = std::move(out);
}

void Serialization::ReadFromStream(base::Stream& s, PackTriple& value) {
    PackTriple out;
    ReadFromStream(s, out.first);
    ReadFromStream(s, out.second);
    ReadFromStream(s, out.third);
    value = std::move(out);
}

int32_t Serialization::ReadCount(base::Stream& s) {
    int32_t n = 0;
    ReadFromStream(s, n);
    return n < 0 ? 0 : n;
}

}  // namespace BundleSolution
