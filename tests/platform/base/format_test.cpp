/*
 * Fixes the exact text that number and string formatting must produce. Format and FormatArray
 * parse the composite string and pass each item's specifier to its value, so most numeric cases
 * can be checked both on a FormatValue directly and through a composite item. Malformed strings
 * and specifiers that do not suit the value throw FormatException. The tests share no state and
 * consist mainly of tables, so a new rule is usually covered by a new row.
 */
#include "platform/base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/errors.h"

namespace base {
namespace {

// A type with a ToString method can be passed to Format directly. Its own method calls Format
// again, so nested calls must work.
struct Point {
    int x, y;
    std::string ToString() const { return Format("({0}, {1})", x, y); }
};

TEST(FormatTest, CompositeItems) {
    EXPECT_EQ(Format("a {0} {1:F2}", 5, 2.5), "a 5 2.50");
    EXPECT_EQ(Format("{1}{0}{1}", "x", "y"), "yxy");
    // Doubled braces are literals and are read from the left: in the second group the first two
    // give {, then {0} gives 7, and the last two give }.
    EXPECT_EQ(Format("{{0}} {{{0}}}", 7), "{0} {7}");
    EXPECT_EQ(Format("}}{{"), "}{");
    // A positive width pads on the left, a negative one on the right. A width smaller than the
    // text, such as 1 for 42, does not cut it.
    EXPECT_EQ(Format("[{0,5}|{0,-5}|{0,1}]", 42), "[   42|42   |42]");
    EXPECT_EQ(Format("[{0 , 4 :D2}]", 3), "[  03]");
    EXPECT_EQ(Format("[{0,3}]", "é"), "[  é]");  // width counts 16-bit units
    EXPECT_EQ(Format("{0} {1} {2} {3}", true, false, 'c', std::string("s")), "True False c s");
    EXPECT_EQ(Format("{0}", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Format("{0}", Point{1, -2}), "(1, -2)");
    EXPECT_EQ(Format("{0:F2}", "text"), "text");  // format strings apply to numbers only
    EXPECT_EQ(FormatArray("{0}-{1}", std::vector<FormatValue>{1, "b"}), "1-b");
}

TEST(FormatTest, MalformedFormatsThrow) {
    // Spaces may follow the index but not precede it, so { 0} is an error. {1} is well formed but
    // fails because only one argument is passed.
    for (const char* bad : {"{", "}", "{0", "{a}", "{ 0}", "{0,}", "{0,x}", "{0:F{}}", "x}y", "{-1}", "{1}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Format(bad, 1), FormatException);
    }
    // Precision and alignment are bounded: the output is sized from them.
    struct Bound {
        FormatValue value;
        const char* format;
    } bounds[] = {
        {1, "{0:D100}"}, {1, "{0:D999999999}"}, {1, "{0:X100}"}, {1, "{0:F100}"}, {1, "{0:N100}"},
        {1.5, "{0:F100}"}, {1.5, "{0:N999999999}"}, {1.5, "{0:G100}"}, {1, "{0:d0100}"},
        {1, "{0,1000000}"}, {1, "{0,-1000000}"}, {1, "{0,999999999999999999999}"},
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.format);
        EXPECT_THROW(FormatArray(b.format, std::vector<FormatValue>{b.value}), FormatException);
    }
    EXPECT_EQ(Format("{0:D99}", 7), std::string(98, '0') + "7");
    EXPECT_EQ(Format("{0:F99}", 0.5), "0." + std::string(1, '5') + std::string(98, '0'));
    EXPECT_EQ(Format("{0,999999}", 1).size(), 999'999u);
    EXPECT_EQ(Format("{0,-999999}", 1).front(), '1');
    // D and X accept integers only, and Q is not a known specifier.
    EXPECT_THROW(Format("{0:D2}", 1.5), FormatException);
    EXPECT_THROW(Format("{0:X}", 1.5f), FormatException);
    EXPECT_THROW(Format("{0:Q}", 1), FormatException);
}

struct Case {
    FormatValue value;
    const char* spec;
    const char* expected;
};

TEST(FormatTest, NumericSpecifiers) {
    // Rounding works on the exact binary value: 0.125 is a true tie and goes to 0.13, while 2.675
    // is stored slightly lower and gives 2.67. The sign of -0.001 survives in F2 but is dropped by
    // the pattern 0.00. Hex width follows the type, so -1 gives FF as int8_t and FFFFFFFF as int.
    // Pattern digits fill from the right, which turns 1234 in 00-00 into 12-34.
    const Case cases[] = {
        // fixed point: exact binary value, half away from zero
        {0.125, "F2", "0.13"},
        {0.375, "F2", "0.38"},
        {2.675, "F2", "2.67"},  // binary value is below 2.675
        {1.005, "F2", "1.00"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {1.0, "F", "1.00"},
        {-0.001, "F2", "-0.00"},
        {0.1, "F20", "0.10000000000000000555"},
        {1e22, "F1", "10000000000000000000000.0"},
        {5e-324, "F3", "0.000"},
        {0.3f, "F9", "0.300000012"},
        {999.995, "F2", "1000.00"},
        {9.995, "F2", "9.99"},
        {9.5, "F0", "10"},
        {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        {-std::numeric_limits<double>::infinity(), "F2", "-Infinity"},
        // group separators
        {1234.5, "N", "1,234.50"},
        {1234.5, "N0", "1,235"},
        {-1234567, "N0", "-1,234,567"},
        {999, "N1", "999.0"},
        // integers
        {7, "D2", "07"},
        {-7, "D3", "-007"},
        {123, "D2", "123"},
        {std::numeric_limits<int64_t>::min(), "D", "-9223372036854775808"},
        {std::numeric_limits<uint64_t>::max(), "", "18446744073709551615"},
        {5, "F2", "5.00"},
        {255, "X2", "FF"},
        {255, "x4", "00ff"},
        {static_cast<int8_t>(-1), "X", "FF"},
        {-1, "X", "FFFFFFFF"},
        // custom patterns
        {5.5, "0.", "6"},
        {0.5f, "0.", "1"},
        {1.5, "0.00", "1.50"},
        {1.234, "0.0#", "1.23"},
        {1.2, "0.0#", "1.2"},
        {1.0, "0.0#", "1.0"},
        {0.5, "#.##", ".5"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-0.001, "0.00", "0.00"},
        {-1.5, "0.0", "-1.5"},
        {42, "000", "042"},
        {42, "0.00", "42.00"},
        {1234, "00-00", "12-34"},
        {12345, "00", "12345"},
        {0.456, "0.0 'pct'", "0.5 pct"},
        // no integer placeholder: the integer digits still show
        {12.5, ".00", "12.50"},
        {0.5, ".00", ".50"},
        {-12.5, ".0", "-12.5"},
        {1234.0, ".##", "1234"},
        {12.5, "'$'.00", "$12.50"},
        {12, ".00", "12.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("spec ") + c.spec + " expected " + c.expected);
        EXPECT_EQ(c.value.ToString(c.spec), c.expected);
        // An empty specifier makes the item {0:}, which must behave like {0}.
        EXPECT_EQ(Format(std::string("{0:") + c.spec + "}", c.value), c.expected);
    }
}

TEST(FormatTest, ShortestRoundTripText) {
    // The text has the fewest digits that read back as the same double. 1.2345678901234567e17 is
    // stored as 123456789012345664, which is nearer to ...660 than to ...670, so it prints with a
    // final 6. Exponents start at 1E+15 and below 0.0001.
    const std::pair<double, const char*> doubles[] = {
        {5, "5"},
        {0.1, "0.1"},
        {-1.25, "-1.25"},
        {1.0 / 3, "0.3333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {1.2345678901234567e17, "1.2345678901234566E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e-300, "1E-300"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [v, text] : doubles) {
        EXPECT_EQ(ToString(v), text);
        EXPECT_EQ(Format("{0}", v), text);
    }
    // Kept as float, because the shortest text depends on the type: 0.1f widened to double would
    // need many more digits than 0.1. Here 1234567 is still plain, while 16777216 takes an
    // exponent.
    const std::pair<float, const char*> floats[] = {
        {0.1f, "0.1"},
        {5.0f, "5"},
        {1234567.0f, "1234567"},
        {16777216.0f, "1.6777216E+07"},
        {3.4028235e38f, "3.4028235E+38"},
        {1.0f / 3, "0.33333334"},
    };
    for (const auto& [v, text] : floats) {
        EXPECT_EQ(ToString(v), text);
        EXPECT_EQ(Format("{0}", v), text);
    }
}

// Uses the same rounding as the F specifier, with ties away from zero on both sides. Digits run
// from 0 to 99; outside that range the error is ArgumentOutOfRangeException, whereas F100 in a
// format string gives FormatException.
TEST(FormatTest, ToFixed) {
    EXPECT_EQ(ToFixed(0.125, 2), "0.13");
    EXPECT_EQ(ToFixed(-0.125, 2), "-0.13");
    EXPECT_EQ(ToFixed(2.675, 2), "2.67");
    EXPECT_EQ(ToFixed(0.5, 0), "1");
    EXPECT_EQ(ToFixed(123.0, 0), "123");
    EXPECT_EQ(ToFixed(0.5, 99), "0.5" + std::string(98, '0'));
    EXPECT_THROW(ToFixed(1.0, -1), ArgumentOutOfRangeException);
    EXPECT_THROW(ToFixed(1.0, 100), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace base
