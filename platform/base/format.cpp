/*
 * Turns numbers, characters and text into strings under .NET-style format strings, without using
 * the locale. FormatArray splits a composite string into literal text and items, and gives each
 * item's format to FormatValue::ToString, which picks the integer or floating-point path by kind.
 * ParseSpec then decides between a standard format such as "N2" and a custom pattern such as
 * "#,##0.00", which ParseCustom breaks into items for RenderCustom to fill. The helpers work on
 * unsigned digit strings, and the sign is added late.
 */
#include "platform/base/format.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/errors.h"
#include "platform/base/text.h"

namespace base {
namespace {

// Output is sized from the precision and the alignment, so both are bounded:
// a format string from data must not ask for a gigabyte.
constexpr int kMaxPrecision = 99;
// Also caps the argument index, since both numbers are read by the same helper in FormatArray.
constexpr int64_t kMaxAlignment = 999'999;

[[noreturn]] void BadFormat() { throw FormatException("Input string was not in a correct format."); }

// Shortest round-trip text. Scientific notation from 10^precision up and
// below 10^-4, with at least two exponent digits ("1E+20", "1E-05").
template <typename T>
std::string ShortestText(T v, int precision) {
    // Takes the digits and exponent from to_chars and lays them out again. `precision` only
    // chooses the notation and never rounds. 1234.5 gives digits "12345" and exp 3, so the point
    // goes after four digits; 1500 gives "15" and exp 3, so two zeros are added; 0.00012 gives
    // "12" and exp -4, so "0." and three zeros come first.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "-d.ddde+XX"
    const size_t epos = sci.find('e');
    std::string_view mant = sci.substr(0, epos);
    int exp = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to
    // read.
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+'), sci.data() + sci.size(), exp);

    std::string out;
    if (mant.front() == '-') {
        out.push_back('-');
        mant.remove_prefix(1);
    }
    std::string digits;
    for (char c : mant)
        if (c != '.') digits.push_back(c);
    const int n = static_cast<int>(digits.size());

    if (exp >= precision || exp < -4) {
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exp < 0 ? '-' : '+');
        const int a = exp < 0 ? -exp : exp;
        if (a < 10) out.push_back('0');
        out.append(std::to_string(a));
    } else if (exp < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-exp - 1), '0');
        out.append(digits);
    } else if (n <= exp + 1) {
        out.append(digits);
        out.append(static_cast<size_t>(exp + 1 - n), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(exp + 1));
        out.push_back('.');
        out.append(digits, static_cast<size_t>(exp + 1));
    }
    return out;
}

// Adds one unit in the last place of a decimal digit string ("9.99" -> "10.00").
void IncrementDecimal(std::string& s) {
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == '.') continue;
        if (s[i] != '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    // Reached when the digits were all nines and are now zeros, so "99" becomes "100".
    s.insert(s.begin(), '1');
}

// |v| with `digits` decimals, rounded half away from zero on the exact binary
// value. std::to_chars rounds correctly except on exact ties (where it picks
// the even digit); a tie is only possible when the exact expansion ends one
// place after the last kept digit, so that case is rounded by hand.
std::string FixedAbs(double v, int digits) {
    // The lowest set bit of the mantissa tells how many decimals the exact value has. For 2.5, f
    // is 0.625 and exp2 is 2; the mantissa is 5 * 2^50, so e = 2 - 53 + 50 = -1 and there is one
    // decimal. With digits = 0 that is a tie: "2.5" loses its "5" and its point, and "2" is raised
    // to "3". By contrast 2.675 is stored slightly below its written value, so two decimals give
    // "2.67" with no tie.
    v = std::fabs(v);
    int fracDigits = 0;
    // Zero has no set bit to find, and needs no decimals anyway.
    if (v != 0) {
        int exp2 = 0;
        const double f = std::frexp(v, &exp2);  // v = f * 2^exp2, f in [0.5, 1)
        const auto mant = static_cast<uint64_t>(std::ldexp(f, 53));
        const int e = exp2 - 53 + std::countr_zero(mant);
        fracDigits = e < 0 ? -e : 0;
    }
    const bool tie = fracDigits == digits + 1;
    const int precision = tie ? digits + 1 : digits;
    // The largest double has 309 digits before the point, so 330 plus the decimals leaves room for
    // the point as well.
    std::string out(330 + static_cast<size_t>(precision), '\0');
    const auto res = std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed, precision);
    out.resize(static_cast<size_t>(res.ptr - out.data()));
    if (tie) {
        out.pop_back();  // the '5'
        if (out.back() == '.') out.pop_back();
        IncrementDecimal(out);
    }
    return out;
}

// Lets RenderCustom drop the minus sign when the digits it will show are zero. An empty string
// counts as zero.
bool AllZero(std::string_view s) {
    for (char c : s)
        if (c != '0' && c != '.' && c != ',') return false;
    return true;
}

// Expects bare digits without sign or point. A comma goes in where the number of digits left is a
// multiple of three: "1234567" has 6 left at i = 1 and 3 left at i = 4, giving "1,234,567".
void Group(std::string& intPart) {
    std::string out;
    const size_t n = intPart.size();
    out.reserve(n + n / 3);
    for (size_t i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(intPart[i]);
    }
    intPart.swap(out);
}

// "123.45" -> "123" and "45".
void SplitNumber(const std::string& s, std::string& intPart, std::string& frac) {
    const size_t dot = s.find('.');
    intPart = s.substr(0, dot);
    frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

struct Spec {
    char letter = 0;     // upper case; 0 for a custom format
    int precision = -1;  // -1 when not given
};

// "N2" gives letter 'N' and precision 2, and "d" gives 'D' and -1. "0.00" and "N2x" keep letter 0
// and are treated as custom. An empty format also gives letter 0, so callers must test for it
// separately.
Spec ParseSpec(std::string_view f) {
    Spec spec;
    if (f.empty()) return spec;
    const char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return spec;
    int64_t p = -1;
    for (size_t i = 1; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9') return spec;  // not a standard format: custom
        p = (p < 0 ? 0 : p) * 10 + (f[i] - '0');
        // Tested after each digit, so a long run of digits throws before the value could overflow.
        if (p > kMaxPrecision) BadFormat();
    }
    // Clearing bit 0x20 makes an ASCII letter upper case; c is known to be a letter here.
    spec.letter = static_cast<char>(c & ~0x20);
    spec.precision = static_cast<int>(p);
    return spec;
}

std::string UnsignedText(uint64_t u) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, u);
    return std::string(buf, res.ptr);
}

// Custom numeric format: '0' mandatory digit, '#' optional digit, '.' the
// decimal point, ',' between digit places turns on grouping; quoted text and
// backslash escapes are copied, as is any other character.
struct Custom {
    // One piece of the pattern in written order. `text` belongs to Literal; `zero` and `fraction`
    // belong to Digit.
    struct Item {
        enum Type { Literal, Digit, Point } type;
        std::string text;  // Literal
        bool zero = false; // Digit: '0'
        bool fraction = false;
    };
    std::vector<Item> items;
    int intPlaces = 0;      // digit places before the point
    int minInt = 0;         // places from the first '0' to the point
    int fracPlaces = 0;
    int minFrac = 0;        // up to and including the last '0' after the point
    bool grouping = false;
};

// Counts the places and lists the items in one pass. For "#,##0.0#" there are four integer places
// with the first '0' at index 3, so minInt is 1; the fraction has two places with the last '0' at
// the first, so minFrac is 1. '%' and ';' have no special meaning and are copied, so values are
// not scaled by 100.
Custom ParseCustom(std::string_view f) {
    Custom c;
    bool afterPoint = false;
    int firstZero = -1;  // index among integer places
    auto literal = [&](std::string text) {
        if (!c.items.empty() && c.items.back().type == Custom::Item::Literal) {
            c.items.back().text += text;
        } else {
            c.items.push_back({Custom::Item::Literal, std::move(text)});
        }
    };
    for (size_t i = 0; i < f.size(); ++i) {
        const char ch = f[i];
        if (ch == '0' || ch == '#') {
            Custom::Item item{Custom::Item::Digit, {}, ch == '0', afterPoint};
            if (afterPoint) {
                ++c.fracPlaces;
                if (ch == '0') c.minFrac = c.fracPlaces;
            } else {
                if (ch == '0' && firstZero < 0) firstZero = c.intPlaces;
                ++c.intPlaces;
            }
            c.items.push_back(item);
        } else if (ch == '.' && !afterPoint) {
            afterPoint = true;
            c.items.push_back({Custom::Item::Point, {}});
        } else if (ch == ',') {
            // A comma is never copied. After the point, or before the first integer place, it has
            // no effect.
            if (!afterPoint && c.intPlaces > 0) c.grouping = true;
        } else if (ch == '\'' || ch == '"') {
            const size_t close = f.find(ch, i + 1);
            // A quote with no partner runs to the end of the pattern.
            const size_t end = close == std::string_view::npos ? f.size() : close;
            literal(std::string(f.substr(i + 1, end - i - 1)));
            i = end;
        } else if (ch == '\\' && i + 1 < f.size()) {
            literal(std::string(1, f[++i]));
        } else {
            literal(std::string(1, ch));
        }
    }
    // Every place from the first '0' to the point is mandatory, even a '#' among them: "0#" needs
    // two digits.
    c.minInt = firstZero < 0 ? 0 : c.intPlaces - firstZero;
    return c;
}

// `number` is |value| already rounded to fracPlaces decimals.
std::string RenderCustom(const Custom& c, const std::string& number, bool negative) {
    std::string intPart, frac;
    SplitNumber(number, intPart, frac);
    // A lone zero counts as no digits, so "#.##" shows 0.5 as ".5" and "0.##" gets its zero back
    // from the padding below.
    if (intPart == "0") intPart.clear();
    if (static_cast<int>(intPart.size()) < c.minInt)
        intPart.insert(0, static_cast<size_t>(c.minInt) - intPart.size(), '0');
    // Trailing zeros are cut down to minFrac: with "0.0##", the digits "500" shrink to "5".
    int fracKeep = static_cast<int>(frac.size());
    while (fracKeep > c.minFrac && frac[static_cast<size_t>(fracKeep) - 1] == '0') --fracKeep;
    std::string out;
    // The sign depends on the digits shown, so -0.001 under "0.00" gives "0.00". It goes before
    // the whole pattern, literals included.
    if (negative && !AllZero(intPart + frac.substr(0, static_cast<size_t>(fracKeep)))) out.push_back('-');
    const int nInt = static_cast<int>(intPart.size());
    int place = 0;  // index of the integer place being written
    int fracIndex = 0;
    auto emitIntDigit = [&](int k) {  // k: digit index from the right
        out.push_back(intPart[static_cast<size_t>(nInt - 1 - k)]);
        // k digits remain to the right, so a comma follows the digit when k is 3, 6 and so on.
        if (c.grouping && k > 0 && k % 3 == 0) out.push_back(',');
    };
    for (const auto& item : c.items) {
        switch (item.type) {
            case Custom::Item::Literal:
                out += item.text;
                break;
            case Custom::Item::Digit:
                if (!item.fraction) {
                    // Integer places line up from the right. With "00-00" and 12345 the first
                    // place has k = 3, so the extra digit "1" goes out there before "2", and the
                    // result is "123-45". A '#' place with no digit left writes nothing.
                    const int k = c.intPlaces - 1 - place;  // this place's index from the right
                    if (place == 0) {
                        // Digits beyond the places go out at the first place.
                        for (int j = nInt - 1; j > k; --j) emitIntDigit(j);
                    }
                    if (k < nInt) emitIntDigit(k);
                    ++place;
                } else {
                    if (fracIndex < fracKeep) out.push_back(frac[static_cast<size_t>(fracIndex)]);
                    ++fracIndex;
                }
                break;
            case Custom::Item::Point:
                // No integer placeholder: the integer digits still show, before the point.
                if (c.intPlaces == 0) out += intPart;
                // The point is written only if a fraction digit follows, so "0.##" shows 3 as "3".
                if (fracKeep > 0) out.push_back('.');
                break;
        }
    }
    return out;
}

std::string FormatDouble(double v, bool isFloat, std::string_view format) {
    const Spec spec = ParseSpec(format);
    if (format.empty() || spec.letter == 'G' || spec.letter == 'R') {
        // A float is narrowed back first: 0.1f widened to double would print as
        // 0.10000000149011612.
        if (spec.precision <= 0) return isFloat ? ShortestText(static_cast<float>(v), 7) : ShortestText(v, 15);
        if (!std::isfinite(v)) return ShortestText(v, 15);
        // Gn: n significant digits.
        char buf[1200];
        // Rounds by printing n significant digits and reading them back, then lets ShortestText
        // choose the notation. 1234.5 with "G3" becomes "1.23e+03", is read as 1230, and since exp
        // 3 is not below 3 it comes out as "1.23E+03".
        const int p = std::min(spec.precision, 767);
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p - 1);
        double rounded = 0;
        std::from_chars(buf, res.ptr, rounded);
        return ShortestText(rounded, p);
    }
    // NaN and the infinities have no digits to lay out, so they print the same text whatever the
    // format, even one that would throw for a finite value.
    if (!std::isfinite(v)) return ShortestText(v, 15);
    const bool negative = std::signbit(v);
    switch (spec.letter) {
        case 'F':
        case 'N': {
            std::string s = FixedAbs(v, spec.precision < 0 ? 2 : spec.precision);
            if (spec.letter == 'N') {
                std::string intPart, frac;
                SplitNumber(s, intPart, frac);
                Group(intPart);
                s = frac.empty() ? intPart : intPart + "." + frac;
            }
            // Unlike a custom pattern, F and N keep the sign of a value that rounds to zero:
            // -0.001 with "F2" gives "-0.00".
            return negative ? "-" + s : s;
        }
        case 0: {
            const Custom c = ParseCustom(format);
            return RenderCustom(c, FixedAbs(v, c.fracPlaces), negative);
        }
        // These two formats are for integers.
        case 'D':
        case 'X':
            throw FormatException("Format specifier was invalid.");
        default:
            throw FormatException(std::string("Format specifier '") + spec.letter + "' is not supported.");
    }
}

std::string FormatInteger(const FormatValue& v, std::string_view format) {
    const bool negative = v.kind() == FormatValue::Kind::Signed && v.AsSigned() < 0;
    // The magnitude is taken in unsigned arithmetic, because negating the smallest int64_t as a
    // signed value would overflow.
    const uint64_t mag = v.kind() == FormatValue::Kind::Unsigned ? v.AsUnsigned()
                         : negative ? 0 - static_cast<uint64_t>(v.AsSigned())
                                    : static_cast<uint64_t>(v.AsSigned());
    std::string digits = UnsignedText(mag);
    const Spec spec = ParseSpec(format);
    const std::string sign = negative ? "-" : "";
    switch (spec.letter) {
        case 'G':
        case 'R':
            // More digits than asked for means rounding, which the floating-point path does:
            // 123456 with "G3" gives "1.23E+05".
            if (spec.precision > 0 && static_cast<int>(digits.size()) > spec.precision)
                return FormatDouble(negative ? -static_cast<double>(mag) : static_cast<double>(mag), false, format);
            return sign + digits;
        case 'D':
            // The precision counts digits without the sign, so -42 with "D5" gives "-00042".
            if (static_cast<int>(digits.size()) < spec.precision)
                digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
            return sign + digits;
        case 'F':
        case 'N': {
            if (spec.letter == 'N') Group(digits);
            const int p = spec.precision < 0 ? 2 : spec.precision;
            // The decimals of an integer are plain zeros, added as text; going through double
            // would lose digits above 2^53.
            if (p > 0) digits += "." + std::string(static_cast<size_t>(p), '0');
            return sign + digits;
        }
        case 'X': {
            uint64_t bits = v.kind() == FormatValue::Kind::Unsigned ? v.AsUnsigned()
                                                                    : static_cast<uint64_t>(v.AsSigned());
            // Cuts a sign-extended value back to its own width, so -1 held in 32 bits prints as
            // FFFFFFFF. The test also avoids a shift by 64, which is undefined.
            if (v.Bits() < 64) bits &= (uint64_t{1} << v.Bits()) - 1;
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, bits, 16);
            std::string hex(buf, res.ptr);
            // ParseSpec folded the letter to upper case, so the format string itself has to tell
            // "X" from "x".
            if (format[0] == 'X')
                for (auto& ch : hex) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (static_cast<int>(hex.size()) < spec.precision)
                hex.insert(0, static_cast<size_t>(spec.precision) - hex.size(), '0');
            return hex;
        }
        case 0: {
            if (format.empty()) return sign + digits;
            const Custom c = ParseCustom(format);
            // RenderCustom expects fracPlaces decimals, so they are supplied as zeros and trimmed
            // there as the pattern allows.
            if (c.fracPlaces > 0) digits += "." + std::string(static_cast<size_t>(c.fracPlaces), '0');
            return RenderCustom(c, digits, negative);
        }
        default:
            throw FormatException(std::string("Format specifier '") + spec.letter + "' is not supported.");
    }
}

}  // namespace

FormatValue::FormatValue(char16_t c) : kind_(Kind::Text), text_(text::ToUtf8(std::u16string_view(&c, 1))) {}
FormatValue::FormatValue(char32_t c) : kind_(Kind::Text) { text::AppendUtf8(text_, c); }

// Bool and text ignore the format, so a bad one raises no error for them.
std::string FormatValue::ToString(std::string_view format) const {
    switch (kind_) {
        case Kind::Signed:
        case Kind::Unsigned:
            return FormatInteger(*this, format);
        case Kind::Float:
            return FormatDouble(f_, true, format);
        case Kind::Double:
            return FormatDouble(d_, false, format);
        case Kind::Bool:
            return b_ ? "True" : "False";
        case Kind::Text:
            break;
    }
    return text_;
}

// The second argument is where scientific notation begins: 1e15 gives "1E+15" as a double, and 1e7
// gives "1E+07" as a float.
std::string ToString(double v) { return ShortestText(v, 15); }
std::string ToString(float v) { return ShortestText(v, 7); }

// The range is checked before the value, so a bad `digits` throws even for NaN. The sign bit
// decides the minus, so -0.0 with two digits gives "-0.00".
std::string ToFixed(double v, int digits) {
    if (digits < 0 || digits > kMaxPrecision)
        throw ArgumentOutOfRangeException("Number of decimals must be between 0 and " +
                                          std::to_string(kMaxPrecision) + ".");
    if (!std::isfinite(v)) return ShortestText(v, 15);
    std::string s = FixedAbs(v, digits);
    return std::signbit(v) ? "-" + s : s;
}

std::string ToString(const FormatValue& v, std::string_view format) { return v.ToString(format); }

// Scans left to right with `i` on the next unread byte. Arguments that no item names are ignored.
std::string FormatArray(std::string_view fmt, std::span<const FormatValue> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    const size_t n = fmt.size();
    size_t i = 0;
    while (i < n) {
        const char c = fmt[i];
        if (c == '}') {
            if (i + 1 < n && fmt[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            // A '}' outside an item must be doubled.
            BadFormat();
        }
        if (c != '{') {
            // Copies the text up to the next brace in one go; braces are ASCII, so a UTF-8
            // character is never split.
            const size_t next = fmt.find_first_of("{}", i);
            const size_t end = next == std::string_view::npos ? n : next;
            out.append(fmt.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        ++i;
        auto skipSpaces = [&] {
            while (i < n && fmt[i] == ' ') ++i;
        };
        // Needs at least one digit, so "{}", "{ 0}" and a '{' at the very end throw.
        auto readNumber = [&]() -> int64_t {
            if (i >= n || fmt[i] < '0' || fmt[i] > '9') BadFormat();
            int64_t v = 0;
            while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
                v = v * 10 + (fmt[i++] - '0');
                // Checked per digit, which keeps v far below overflow.
                if (v > kMaxAlignment) BadFormat();
            }
            return v;
        };
        const int64_t index = readNumber();
        skipSpaces();
        int64_t width = 0;
        bool left = false;
        if (i < n && fmt[i] == ',') {
            ++i;
            skipSpaces();
            if (i < n && fmt[i] == '-') {
                left = true;
                ++i;
            }
            width = readNumber();
            skipSpaces();
        }
        std::string_view spec;
        if (i < n && fmt[i] == ':') {
            const size_t start = ++i;
            while (i < n && fmt[i] != '}') {
                // Braces cannot appear inside an item's format, even doubled, since the first '}'
                // ends the item.
                if (fmt[i] == '{') BadFormat();
                ++i;
            }
            spec = fmt.substr(start, i - start);
        }
        if (i >= n || fmt[i] != '}') BadFormat();
        ++i;
        // Checked after the item has been parsed, so a malformed item is reported as such even
        // when its index is also out of range.
        if (index >= static_cast<int64_t>(args.size()))
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");

        std::string item = args[static_cast<size_t>(index)].ToString(spec);
        // The width counts UTF-16 units, not bytes, so "é" takes one column and a character
        // outside the basic plane takes two. "{0,6:F1}" with 2.5 gives "2.5", 3 units, and so 3
        // spaces in front. Text wider than the field is not cut.
        const size_t units = width > 0 ? text::Utf16Length(item) : 0;
        const size_t pad = static_cast<size_t>(width) > units ? static_cast<size_t>(width) - units : 0;
        if (!left) out.append(pad, ' ');
        out.append(item);
        if (left) out.append(pad, ' ');
    }
    return out;
}

}  // namespace base
