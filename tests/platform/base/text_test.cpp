/*
 * Tests the text helpers: conversion between UTF-8 and UTF-16, case mapping, trimming, and
 * splitting, replacing and joining. Invalid input is replaced or kept but does not throw. Most
 * tests run a table of cases, and where a helper takes both encodings the same case is put through
 * each and must give matching results.
 */
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace base::text {
namespace {

TEST(TextTest, Utf8ToUtf16) {
    // A sequence that starts well but is cut short becomes one U+FFFD. Bytes that cannot begin or
    // continue a valid sequence become one each, so F4 90 80 80 gives four, as F4 allows only 80
    // to 8F next.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"é中", u"é中"},
        {"😀x", u"\xD83D\xDE00x"},
        {"\xff", u"\xFFFD"},
        {"a\xe4\xb8", u"a\xFFFD"},            // truncated sequence: one replacement
        {"\xe4\xb8z", u"\xFFFDz"},
        {"\xc0\x80", u"\xFFFD\xFFFD"},        // overlong
        {"\xed\xa0\x80", u"\xFFFD\xFFFD\xFFFD"},  // encoded surrogate
        {"\xf4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
        {"\x80\xbf", u"\xFFFD\xFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
        // Counts UTF-16 units, not characters: the emoji followed by x has length 3.
        EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size());
    }
}

TEST(TextTest, Utf16ToUtf8) {
    EXPECT_EQ(ToUtf8(u"é中\xD83D\xDE00"), "é中😀");
    EXPECT_EQ(ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");         // lone high surrogate
    // The literals are split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(ToUtf8(u"\xDC00" "b"), "\xEF\xBF\xBD" "b");  // lone low surrogate
    EXPECT_EQ(ToValidUtf8("ok \xEF\xBF\xBD"), "ok \xEF\xBF\xBD");
    EXPECT_EQ(ToValidUtf8("a\xffz"), "a\xEF\xBF\xBDz");
}

TEST(TextTest, SimpleUpperCaseMapping) {
    // The mapping is one unit to one unit, so ß, whose full upper case is "SS", stays as it is,
    // and so does half of a surrogate pair.
    const std::pair<char16_t, char16_t> cases[] = {
        {u'a', u'A'},     {u'Z', u'Z'},     {u'1', u'1'},
        {u'é', u'É'},     {u'ÿ', u'\x178'},  {u'ß', u'ß'},  // no single-unit upper case
        {u'\x131', u'I'}, {u'σ', u'Σ'},     {u'ς', u'Σ'},
        {u'\x1C6', u'\x1C4'}, {u'ａ', u'Ａ'}, {u'\xD83D', u'\xD83D'},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToUpper(in), out) << int(in);
    EXPECT_EQ(ToUpper(u"straße ok"), u"STRAßE OK");
}

TEST(TextTest, OrdinalIgnoreCase) {
    // Both small sigmas map to Σ, so "σας" equals "ΣΑΣ", but ß is not expanded and "straße"
    // differs from "STRASSE".
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"Hello", "hELLO", true},
        {"σας", "ΣΑΣ", true},
        {"éa", "ÉA", true},
        {"straße", "STRASSE", false},
        {"abc", "abcd", false},
        {"😀", "😀", true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(EqualsOrdinalIgnoreCase(ToUtf16(c.a), ToUtf16(c.b)), c.equal);
        EXPECT_EQ(EqualsOrdinalIgnoreCase(std::string_view(c.a), std::string_view(c.b)), c.equal);
    }
}

TEST(TextTest, TrimUnicodeWhiteSpace) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"  ", ""},
        {"\t a b \r\n", "a b"},
        {"\u3000x\u00A0", "x"},
        {"\u0085\u2028x\u2003", "x"},
        {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero-width space is not white space
        {"\xff ", "\xff"},                    // invalid bytes are kept
        {" 中 ", "中"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(Trim(std::string_view(in)), out);
        // Conversion to UTF-16 has already turned invalid bytes into U+FFFD, so the expected text
        // needs the same repair. The temporary string lives until the end of this expression,
        // which keeps the view valid.
        EXPECT_EQ(ToUtf8(Trim(std::u16string_view(ToUtf16(in)))), ToValidUtf8(out));
    }
    EXPECT_EQ(TrimStart("  a  "), "a  ");
    EXPECT_EQ(TrimEnd("  a  "), "  a");
    EXPECT_TRUE(IsWhiteSpace(0x1680));
    // One above the last code point, 0x10FFFF: out of range input is answered with false.
    EXPECT_FALSE(IsWhiteSpace(0x110000));
}

TEST(TextTest, AsciiFolding) {
    // Only A to Z change; É is made of bytes above 0x7F and stays.
    EXPECT_EQ(AsciiLower("Assets/ÉA.PNG"), "assets/Éa.png");
    EXPECT_EQ(AsciiUpper("a.txt"), "A.TXT");
    EXPECT_TRUE(EqualsIgnoreAsciiCase("Foo.Bundle", "foo.bundle"));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("é", "É"));
    EXPECT_TRUE(StartsWithIgnoreAsciiCase("Assets/X", "assets/"));
    EXPECT_TRUE(EndsWithIgnoreAsciiCase("a.LUA", ".lua"));
    // The suffix is longer than the text, which must give false and not read before its start.
    EXPECT_FALSE(EndsWithIgnoreAsciiCase("a", ".lua"));
    EXPECT_TRUE(StartsWith("abc", "ab"));
    EXPECT_FALSE(EndsWith("abc", "b"));
}

TEST(TextTest, SplitReplaceJoin) {
    // The result has one part more than there are separators, so even empty text gives one empty
    // part.
    EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(Split("a,", ','), (std::vector<std::string>{"a", ""}));
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third stays.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Replace("x.y.z", ".", "::"), "x::y::z");
    EXPECT_THROW(Replace("x", "", "y"), ArgumentException);
    EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Join({}, ","), "");
}

}  // namespace
}  // namespace base::text
