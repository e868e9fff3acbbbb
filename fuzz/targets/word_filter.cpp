// The word filter over an outside table, text and options; whenever it
// accepts the input, its answer must equal the literal algorithm's.
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "tests/fixtures/word_filter_reference.h"
#include "wordfilter/word_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int deep = in.ConsumeIntegralInRange(-1, 64);
    const bool checkOnly = in.ConsumeBool();
    const bool trim = in.ConsumeBool();
    const std::string mask = in.ConsumeRandomLengthString(16);
    const std::vector<std::string> table = base::text::Split(in.ConsumeRandomLengthString(96), '\n');
    const std::string content = in.ConsumeRemainingBytesAsString();

    WordFilter::SetFilters(table);
    std::string result;
    bool hit = false;
    try {
        hit = WordFilter::filter(content, result, deep, checkOnly, trim, mask);
    } catch (const base::ArgumentException&) {
        qorv_fuzz::Check(mask.empty(), "a mask that is not empty was refused");
        return 0;
    } catch (const base::InvalidOperationException&) {
        return 0;  // a mask that keeps spelling an entry, or grows the text without end
    }
    qorv_fuzz::Check(!mask.empty(), "an empty mask was accepted");

    std::string expected;
    bool expectedHit = false;
    try {
        expectedHit =
            qorv_test::ReferenceWordFilter(qorv_test::ToUtf16Table(table), content, expected, deep, checkOnly, trim, mask);
    } catch (const base::InvalidOperationException&) {
        qorv_fuzz::Check(false, "the filter accepted what the literal algorithm refuses");
    }
    qorv_fuzz::Check(hit == expectedHit, "the filter's hit differs from the literal algorithm's");
    qorv_fuzz::Check(result == expected, "the filter's text differs from the literal algorithm's");
    return 0;
}
