/*
 * Converts between UTF-8 and UTF-16 and compares, trims, splits and joins text. Non-ASCII UTF-8 is
 * read through DecodeUtf8, which turns malformed bytes into U+FFFD, so conversions do not throw on
 * bad text. The functions with Ascii in their names work byte by byte and leave non-ASCII bytes
 * alone, while the Ordinal ones compare through ToUpper, which asks ICU beyond ASCII.
 */
#include "platform/base/text.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "platform/base/errors.h"

namespace base::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point and advances `p`. A bad sequence yields U+FFFD and
// consumes its maximal valid prefix (at least one byte), as the Unicode
// standard recommends.
char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    // Reads before any check, so the caller must ensure p < end.
    const unsigned b0 = *p++;
    if (b0 < 0x80) return b0;
    int need;
    // lo and hi bound the next byte. Some lead bytes narrow them for the second byte, to shut out
    // overlong forms (E0, F0), surrogates (ED) and values that are too large (F4); later bytes get
    // the full 80..BF range back.
    unsigned lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        // C0 and C1 could start nothing but overlong forms, 80..BF are stray continuation bytes,
        // and F5 and up lie past the Unicode range. One byte is consumed.
        return kReplacement;
    }
    for (int i = 0; i < need; ++i) {
        // The offending byte is not consumed and is decoded afresh by the next call: E2 41 gives
        // U+FFFD, then 'A'.
        if (p == end || *p < lo || *p > hi) return kReplacement;
        // For E2 82 AC, cp starts at 0x2, becomes 0x82 and then 0x20AC.
        cp = (cp << 6) | (*p++ & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

bool IsAsciiSpace(unsigned c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

char AsciiToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char AsciiToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsUtf8WhiteSpaceAt(const unsigned char* p, const unsigned char* end, size_t& len) {
    const unsigned char* q = p;
    const char32_t cp = DecodeUtf8(q, end);
    len = static_cast<size_t>(q - p);
    return cp != kReplacement && IsWhiteSpace(cp);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    // Replacing these first keeps the appended bytes valid UTF-8 for any input value.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound: no sequence gives more units than it has bytes, with four bytes giving two.
    out.reserve(utf8.size());
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            out.push_back(*p++);
            continue;
        }
        const char32_t cp = DecodeUtf8(p, end);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give D83D and the low ten,
            // 0x200, give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                   utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

// Decodes the same way as ToUtf16 without storing, so the result equals that function's output
// size, malformed input included. Change both together.
size_t Utf16Length(std::string_view utf8) {
    size_t n = 0;
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            ++n;
        } else {
            n += DecodeUtf8(p, end) >= 0x10000 ? 2 : 1;
        }
    }
    return n;
}

std::string ToValidUtf8(std::string_view utf8) {
    auto p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto end = p + utf8.size();
    // Fast path: valid text is copied as it is.
    const unsigned char* q = p;
    while (q < end) {
        if (*q < 0x80) {
            ++q;
            continue;
        }
        const unsigned char* start = q;
        // A U+FFFD that is really in the text decodes to the same value as an error, so its bytes
        // EF BF BD are what tell them apart.
        if (DecodeUtf8(q, end) == kReplacement &&
            !(q - start == 3 && start[0] == 0xEF && start[1] == 0xBF && start[2] == 0xBD)) {
            q = start;
            break;
        }
    }
    if (q == end) return std::string(utf8);
    // The valid prefix is copied whole and decoding resumes at the first bad sequence: 41 FF 42
    // becomes 41 EF BF BD 42.
    std::string out(utf8.substr(0, static_cast<size_t>(q - p)));
    while (q < end) {
        const unsigned char* start = q;
        const char32_t cp = DecodeUtf8(q, end);
        if (cp == kReplacement) {
            AppendUtf8(out, cp);
        } else {
            out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(q - start));
        }
    }
    return out;
}

char16_t ToUpper(char16_t unit) {
    if (unit < 0x80) return static_cast<char16_t>(AsciiToUpper(static_cast<char>(unit)));
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    // This is ICU's simple one-to-one mapping, so a string keeps its length: U+00DF stays as it is
    // and does not become "SS".
    const UChar32 up = u_toupper(unit);
    return up <= 0xFFFF ? static_cast<char16_t>(up) : unit;
}

std::u16string ToUpper(std::u16string_view s) {
    std::u16string out(s);
    for (auto& u : out) u = ToUpper(u);
    return out;
}

bool EqualsOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b) {
    // Valid as an early exit because ToUpper maps one unit to one unit.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && ToUpper(a[i]) != ToUpper(b[i])) return false;
    }
    return true;
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    auto pa = reinterpret_cast<const unsigned char*>(a.data());
    auto pb = reinterpret_cast<const unsigned char*>(b.data());
    const auto ea = pa + a.size(), eb = pb + b.size();
    // Byte lengths are not compared up front, since case pairs can differ in size: U+023A takes
    // two bytes and its lowercase U+2C65 three.
    while (pa < ea && pb < eb) {
        const char32_t ca = DecodeUtf8(pa, ea), cb = DecodeUtf8(pb, eb);
        if (ca == cb) continue;
        // Units outside the BMP are surrogate pairs, which map to themselves.
        if (ca >= 0x10000 || cb >= 0x10000) return false;
        if (ToUpper(static_cast<char16_t>(ca)) != ToUpper(static_cast<char16_t>(cb))) return false;
    }
    return pa == ea && pb == eb;
}

bool IsWhiteSpace(char32_t cp) {
    if (cp < 0x80) return IsAsciiSpace(cp);
    return cp <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(cp));
}

// Testing single units is enough because no white space lies outside the BMP, so a surrogate half
// does not match.
std::u16string Trim(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsWhiteSpace(s[b])) ++b;
    while (e > b && IsWhiteSpace(s[e - 1])) --e;
    return std::u16string(s.substr(b, e - b));
}

std::string TrimStart(std::string_view s) {
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const auto end = p + s.size();
    size_t b = 0, len = 0;
    while (b < s.size() && IsUtf8WhiteSpaceAt(p + b, end, len)) b += len;
    return std::string(s.substr(b));
}

std::string TrimEnd(std::string_view s) {
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    size_t e = s.size();
    while (e > 0) {
        // Step back to the lead byte of the last code point.
        size_t start = e - 1;
        while (start > 0 && e - start < 4 && (p[start] & 0xC0) == 0x80) --start;
        size_t len = 0;
        // The decoded character must end exactly at e. In C2 A0 80 the step back finds a two-byte
        // U+00A0 with a stray 80 after it, and 0 + 2 != 3 stops the trim. In 61 E3 80 80 the check
        // holds, 1 + 3 == 4, and U+3000 is cut.
        if (!IsUtf8WhiteSpaceAt(p + start, p + e, len) || start + len != e) break;
        e = start;
    }
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = AsciiToLower(c);
    return out;
}

std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = AsciiToUpper(c);
    return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
    }
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

bool StartsWithIgnoreAsciiCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreAsciiCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreAsciiCase(std::string_view s, std::string_view suffix) {
    // The size test comes first, as the unsigned subtraction would wrap for a suffix longer than
    // s.
    return s.size() >= suffix.size() &&
           EqualsIgnoreAsciiCase(s.substr(s.size() - suffix.size()), suffix);
}

// Keeps empty parts, so there is one more part than there are separators: "" gives one empty part,
// and "a,,b" split at ',' gives three. Join with the same separator restores the input.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(s.substr(start));
    return parts;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    // An empty match would be found at start each time without moving it, and the loop would not
    // end.
    if (from.empty()) throw ArgumentException("String cannot be of zero length. (Parameter 'oldValue')");
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start));
        out.append(to);
        // Resumes after the match, so inserted text is not searched again: "aaa" with "aa"
        // replaced by "b" gives "ba".
        start = at + from.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so an empty list gives an empty
        // string and a single part comes back unchanged.
        if (i) out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

}  // namespace base::text
