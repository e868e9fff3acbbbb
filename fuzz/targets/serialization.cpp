// The binary serializer's readers over outside bytes, one value of a type the
// input chooses, from a seekable or a forward-only stream; what reads back is
// written and read again to the same value.
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "bundles/serialization.h"
#include "fuzz/fuzz_support.h"

using BundleSolution::Serialization;

namespace {

// A stream that only reads forward, as a network stream does.
class ForwardStream : public base::Stream {
public:
    explicit ForwardStream(std::vector<uint8_t> data) : inner_(std::move(data), false) {}
    int64_t Read(uint8_t* buffer, int64_t count) override { return inner_.Read(buffer, count); }
    bool CanRead() const override { return true; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return false; }

private:
    base::MemoryStream inner_;
};

template <class T>
void RoundTrip(base::Stream& in) {
    T value{};
    try {
        Serialization::ReadFromStream(in, value);
    } catch (const base::IOException&) {
        return;  // "Bad file": the data ends before the value does
    } catch (const base::OverflowException&) {
        return;  // a negative length
    }
    base::MemoryStream out;
    Serialization::WriteToStream(out, value);
    out.SetPosition(0);
    T again{};
    Serialization::ReadFromStream(out, again);
    qorv_fuzz::Check(again == value, "a value read back differs from the value written");
    qorv_fuzz::Check(out.Position() == out.Length(), "reading back left bytes of the written value");
}

template <class T>
void Run(std::vector<uint8_t> bytes, bool forward) {
    if (forward) {
        ForwardStream s(std::move(bytes));
        RoundTrip<T>(s);
    } else {
        base::MemoryStream s(std::move(bytes), false);
        RoundTrip<T>(s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool forward = in.ConsumeBool();
    const int kind = in.ConsumeIntegralInRange(0, 12);
    std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    using Pair = Serialization::StringListPair;
    using Triple = Serialization::PackTriple;
    switch (kind) {
        case 0: Run<int32_t>(std::move(bytes), forward); break;
        case 1: Run<uint32_t>(std::move(bytes), forward); break;
        case 2: Run<int64_t>(std::move(bytes), forward); break;
        case 3: Run<std::vector<uint8_t>>(std::move(bytes), forward); break;
        case 4: Run<std::string>(std::move(bytes), forward); break;
        case 5: Run<Pair>(std::move(bytes), forward); break;
        case 6: Run<Triple>(std::move(bytes), forward); break;
        case 7: Run<std::vector<std::string>>(std::move(bytes), forward); break;
        case 8: Run<std::set<std::string>>(std::move(bytes), forward); break;
        case 9: Run<std::unordered_set<std::string>>(std::move(bytes), forward); break;
        case 10: Run<std::map<std::string, std::vector<std::string>>>(std::move(bytes), forward); break;
        case 11: Run<std::unordered_map<std::string, Triple>>(std::move(bytes), forward); break;
        default: Run<std::vector<Pair>>(std::move(bytes), forward); break;
    }
    return 0;
}
