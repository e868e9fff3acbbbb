#pragma once
// Text helpers. Text is stored as UTF-8; code that counts or indexes 16-bit
// units converts to std::u16string at that boundary.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base::text {

// Invalid UTF-8 (bad lead or continuation bytes, overlong forms, surrogates,
// values above U+10FFFF) becomes U+FFFD, one per maximal bad subsequence.
std::u16string ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
// Number of UTF-16 units ToUtf16 would produce, without building it.
size_t Utf16Length(std::string_view utf8);
// Same text with invalid sequences replaced by U+FFFD (a copy when valid).
std::string ToValidUtf8(std::string_view utf8);
// Appends the UTF-8 form of one code point (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// Simple upper-case mapping, one UTF-16 unit at a time; surrogate halves are
// left as they are.
char16_t ToUpper(char16_t unit);
std::u16string ToUpper(std::u16string_view s);
// Ordinal comparison after simple upper-case mapping of each unit.
bool EqualsOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b);
// Same, on UTF-8 text (converted unit by unit).
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);

// Unicode White_Space property.
bool IsWhiteSpace(char32_t cp);
// Remove Unicode white space from both ends.
std::u16string Trim(std::u16string_view s);
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);

// ASCII folding, used for names of files and assets.
std::string AsciiLower(std::string_view s);
std::string AsciiUpper(std::string_view s);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool StartsWithIgnoreAsciiCase(std::string_view s, std::string_view prefix);
bool EndsWithIgnoreAsciiCase(std::string_view s, std::string_view suffix);

// Keeps empty parts: Split("a,,b", ',') -> {"a", "", "b"}; Split("", ',') -> {""}.
std::vector<std::string> Split(std::string_view s, char sep);
// Replaces every occurrence of `from` (left to right, not overlapping).
// An empty `from` is an error (ArgumentException).
std::string Replace(std::string_view s, std::string_view from, std::string_view to);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

}  // namespace base::text
