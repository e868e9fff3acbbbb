#pragma once
// Composite formatting: "{index[,alignment][:format]}" with "{{" and "}}" as
// literal braces. Numbers always use the "C" locale.
//
// Format strings for numbers:
//   F / Fn   fixed point, n decimals (2 when omitted)
//   N / Nn   fixed point with "," group separators (2 decimals when omitted)
//   D / Dn   integers only, at least n digits (zero padded)
//   X / Xn   integers only, hexadecimal (two's complement for negatives)
//   G / R    the default text
//   custom   '0' (mandatory digit), '#' (optional digit), '.', ',' grouping,
//            other characters copied: "0.", "0.00", "0.0#", "#,##0.00"
// Fixed point rounds the exact binary value half away from zero.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace base {

template <typename T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

// One argument of Format, captured by value.
class FormatValue {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };

    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
                 !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
    FormatValue(T v) : bits_(sizeof(T) * 8) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            i_ = static_cast<int64_t>(v);
        } else {
            kind_ = Kind::Unsigned;
            u_ = static_cast<uint64_t>(v);
        }
    }
    FormatValue(bool v) : kind_(Kind::Bool), b_(v) {}
    FormatValue(char c) : kind_(Kind::Text), text_(1, c) {}
    FormatValue(char16_t c);  // one UTF-16 unit, as text
    FormatValue(char32_t c);  // one code point, as text
    FormatValue(float v) : kind_(Kind::Float), f_(v) {}
    FormatValue(double v) : kind_(Kind::Double), d_(v) {}
    FormatValue(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    FormatValue(std::string_view s) : kind_(Kind::Text), text_(s) {}
    template <HasToString T>
    FormatValue(const T& v) : kind_(Kind::Text), text_(v.ToString()) {}

    Kind kind() const { return kind_; }
    int64_t AsSigned() const { return i_; }
    uint64_t AsUnsigned() const { return u_; }
    double AsDouble() const { return kind_ == Kind::Float ? static_cast<double>(f_) : d_; }
    float AsFloat() const { return f_; }
    bool AsBool() const { return b_; }
    const std::string& AsText() const { return text_; }
    int Bits() const { return bits_; }  // width of the original integer type

    // Text of this value under a format string ("" = default text).
    std::string ToString(std::string_view format = {}) const;

private:
    Kind kind_ = Kind::Text;
    int bits_ = 64;
    union {
        int64_t i_ = 0;
        uint64_t u_;
        float f_;
        double d_;
        bool b_;
    };
    std::string text_;
};

// Throws FormatException on a malformed format, an index with no argument, a
// precision above 99 ("{0:D100}") or an alignment or index of 1,000,000 or more.
std::string FormatArray(std::string_view fmt, std::span<const FormatValue> args);
inline std::string FormatArray(std::string_view fmt, const std::vector<FormatValue>& args) {
    return FormatArray(fmt, std::span<const FormatValue>(args.data(), args.size()));
}

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArray(fmt, std::span<const FormatValue>());
    } else {
        const FormatValue values[] = {FormatValue(args)...};
        return FormatArray(fmt, std::span<const FormatValue>(values, sizeof...(Args)));
    }
}

// Shortest text that reads back to the same value: "5", "0.1", "1E+20",
// "-0", "NaN", "Infinity", "-Infinity".
std::string ToString(double v);
std::string ToString(float v);
// Fixed point with `digits` decimals (0 to 99), exact binary value rounded
// half away from zero: ToFixed(0.125, 2) == "0.13", ToFixed(2.675, 2) == "2.67".
std::string ToFixed(double v, int digits);
// A value under a format string, as `value.ToString("F2")` would.
std::string ToString(const FormatValue& v, std::string_view format);

}  // namespace base
