// base::Format with any format text over arguments of every kind the input
// chooses. Beyond the crash checks, the text made must stay within what the
// format asks for: no placeholder may grow past its alignment cap or its
// argument's text by more than a number's worth of digits.
#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"

namespace {

base::FormatValue MakeValue(FuzzedDataProvider& in, size_t& longestText) {
    switch (in.ConsumeIntegralInRange(0, 11)) {
        case 0: return in.ConsumeIntegral<int8_t>();
        case 1: return in.ConsumeIntegral<int16_t>();
        case 2: return in.ConsumeIntegral<int32_t>();
        case 3: return in.ConsumeIntegral<int64_t>();
        case 4: return in.ConsumeIntegral<uint8_t>();
        case 5: return in.ConsumeIntegral<uint32_t>();
        case 6: return in.ConsumeIntegral<uint64_t>();
        case 7: {
            const uint32_t bits = in.ConsumeIntegral<uint32_t>();
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        case 8: {
            const uint64_t bits = in.ConsumeIntegral<uint64_t>();
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        case 9: return in.ConsumeBool();
        case 10: return static_cast<char32_t>(in.ConsumeIntegralInRange<uint32_t>(0, 0x10FFFF));
        default: {
            std::string s = in.ConsumeRandomLengthString(32);
            longestText = std::max(longestText, s.size());
            return s;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const size_t count = in.ConsumeIntegralInRange<size_t>(0, 4);
    size_t longestText = 0;
    std::vector<base::FormatValue> args;
    for (size_t i = 0; i < count; ++i) args.push_back(MakeValue(in, longestText));
    const std::string fmt = in.ConsumeRemainingBytesAsString();

    std::string out;
    try {
        out = base::FormatArray(fmt, args);
    } catch (const base::FormatException&) {
        return 0;
    }
    // Alignments stay below 1,000,000; a number's text, even with 99
    // decimals and group separators, stays far below 1,024 units beyond the
    // format text itself.
    const size_t perPlaceholder = 1'000'000 + longestText * 4 + 1024;
    qorv_fuzz::Check(out.size() <= (fmt.size() + 1) * perPlaceholder, "a format made far more text than it asks for");
    return 0;
}
