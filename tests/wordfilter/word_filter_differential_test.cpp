// WordFilter against the literal algorithm over generated inputs.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/engine/player.h"
#include "tests/fixtures/word_filter_reference.h"
#include "wordfilter/word_filter.h"

namespace {

struct Outcome {
    std::string kind;  // "ok", "argument", "invalid"
    bool hit = false;
    std::string result;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome Run(F&& f) {
    Outcome o;
    try {
        o.hit = f(o.result);
        o.kind = "ok";
    } catch (const base::InvalidOperationException&) {
        o.kind = "invalid";
        o.result.clear();
    } catch (const base::ArgumentException&) {
        o.kind = "argument";
        o.result.clear();
    }
    return o;
}

// Units chosen to hit the corners: case pairs, letters whose upper case is
// special, surrogate pairs, white space, the mask characters.
const std::vector<std::u16string> kPieces = {
    u"a", u"A", u"b", u"B", u"c", u"*", u"#", u"x", u"X", u" ", u"\u3000", u"中", u"文",
    u"ß", u"ǅ", u"ǆ", u"ı", u"İ", u"i", u"\U0001F600", u"\U0001F601"};

std::u16string Pieces(std::mt19937& rng, int maxPieces) {
    std::u16string s;
    const int n = std::uniform_int_distribution<int>(0, maxPieces)(rng);
    for (int i = 0; i < n; ++i) s += kPieces[rng() % kPieces.size()];
    return s;
}

void Compare(const std::vector<std::string>& table, const std::vector<std::u16string>& table16,
             const std::string& content, int deep, bool checkOnly, bool trim, const std::string& mask) {
    const Outcome ours = Run([&](std::string& r) { return WordFilter::filter(content, r, deep, checkOnly, trim, mask); });
    const Outcome ref = Run([&](std::string& r) {
        return qorv_test::ReferenceWordFilter(table16, content, r, deep, checkOnly, trim, mask);
    });
    if (ours == ref) return;
    std::string tableText;
    for (const auto& e : table) tableText += "[" + e + "]";
    ADD_FAILURE() << "table " << tableText << "\ncontent [" << content << "] deep " << deep << " check_only "
                  << checkOnly << " trim " << trim << " mask [" << mask << "]\nours " << ours.kind << " "
                  << ours.hit << " [" << ours.result << "]\nref  " << ref.kind << " " << ref.hit << " ["
                  << ref.result << "]";
}

class WordFilterDifferentialTest : public ::testing::Test {
protected:
    void SetUp() override { WordFilter::ResetForTests(); }
    void TearDown() override { WordFilter::ResetForTests(); }
    engine::Player player_;
};

}  // namespace

// 99,600 inputs over small tables of awkward units, every option varied.
TEST_F(WordFilterDifferentialTest, SmallTablesOfAwkwardUnits) {
    std::mt19937 rng(20240611);
    const std::vector<std::string> masks = {"*", "*", "*", "#", "x", "X", "中", "ß", "\U0001F600",
                                            "##", "ab", "aa", "*#", ""};
    const std::vector<int> deeps = {-2, -1, 0, 1, 1, 2, 3, 5};
    for (int t = 0; t < 996 && !::testing::Test::HasFailure(); ++t) {
        std::vector<std::string> table;
        const int entries = std::uniform_int_distribution<int>(1, 12)(rng);
        for (int i = 0; i < entries; ++i) table.push_back(base::text::ToUtf8(Pieces(rng, 4)));
        WordFilter::SetFilters(table);
        const auto table16 = qorv_test::ToUtf16Table(table);
        for (int i = 0; i < 100; ++i) {
            const std::string mask = masks[rng() % masks.size()];
            int deep = deeps[rng() % deeps.size()];
            // Extreme widths only with one-unit masks: a wider mask could then
            // double its stretch on every pass (covered in the unit tests).
            if (base::text::Utf16Length(mask) == 1 && rng() % 10 == 0) deep = (rng() % 2) ? INT_MAX : INT_MIN;
            const std::string content = base::text::ToUtf8(Pieces(rng, 16));
            Compare(table, table16, content, deep, rng() % 7 == 0, rng() % 4 != 0, mask);
        }
    }
}

// 400 chat lines against a table shaped like the real one.
TEST_F(WordFilterDifferentialTest, ChatLinesOnAFullTable) {
    const std::vector<std::string> table = qorv_test::GenerateWordTable(7);
    ASSERT_EQ(table.size(), 2384u);
    WordFilter::SetFilters(table);
    const auto table16 = qorv_test::ToUtf16Table(table);
    std::mt19937 rng(99);
    int hits = 0;
    for (int i = 0; i < 400 && !::testing::Test::HasFailure(); ++i) {
        const std::string line = qorv_test::GenerateChatLine(rng, table, 20, 200);
        const std::string mask = (i % 10 == 0) ? "##" : "*";
        const int deep = static_cast<int>(rng() % 4);
        Compare(table, table16, line, deep, i % 9 == 0, true, mask);
        std::string r;
        hits += WordFilter::filter(line, r, deep) ? 1 : 0;
    }
    // The generated lines should exercise both outcomes.
    EXPECT_GT(hits, 40);
    EXPECT_LT(hits, 360);
}

// Long texts that make one entry match again and again, pass after pass:
// every later pass must find what a search from the start of the text finds.
TEST_F(WordFilterDifferentialTest, LongRepetitiveTexts) {
    struct Case {
        const char* name;
        std::vector<std::string> table;
        std::string unit;  // repeated to make the text
        int repeats;
        int deep;
        std::string mask;
    };
    const std::vector<Case> cases = {
        {"one letter everywhere", {"a"}, "a", 3000, 1, "*"},
        {"one letter, capitals", {"a"}, "aA", 1500, 1, "#"},
        {"two letters side by side", {"ab"}, "ab", 1500, 0, "*"},
        {"two letters with gaps", {"ab", "ba"}, "axb", 1000, 1, "*"},
        {"gaps too wide for deep", {"ab"}, "axxb", 750, 1, "*"},
        {"chained words", {"aba", "ab"}, "ab", 1500, 2, "*"},
        {"overlapping entries", {"abc", "bca", "ca"}, "abcab", 600, 3, "*"},
        {"mask inside the entry", {"a*b"}, "ab", 1500, 1, "*"},
        {"two-unit mask", {"a"}, "a", 1500, 1, "##"},
        {"two-unit mask with gaps", {"ab"}, "ab.", 1000, 1, "##"},
        // Later entries search, and span, the masks that earlier ones wrote.
        {"two-unit mask, entries over earlier masks", {"a", "cb", "b#c", "c"}, "abxcb", 600, 2, "##"},
        // The second entry spells itself in every mask: the pass cap counts
        // the 200 units given, not the 400 the first entry grew them to.
        {"pass cap on a grown text", {"a", "#"}, "a", 200, 1, "##"},
        // The mask holds the word's first letter: the next pass finds it in
        // the masked stretch and stops there (deep 1) or keeps going (deep 9).
        {"mask holds the first letter", {"#a"}, "#a", 1000, 1, "#*"},
        {"mask holds the first letter, wide", {"#a"}, "#a", 300, 9, "#*"},
        {"mask holds a later letter", {"a#"}, "a#", 1000, 1, "*#"},
        {"surrogate pairs", {"\U0001F600"}, "\U0001F600x", 1000, 1, "*"},
        {"no hit", {"ab"}, "a", 3000, 1, "*"},
    };
    for (const Case& c : cases) {
        std::string content;
        for (int i = 0; i < c.repeats; ++i) content += c.unit;
        WordFilter::SetFilters(c.table);
        Compare(c.table, qorv_test::ToUtf16Table(c.table), content, c.deep, false, true, c.mask);
        EXPECT_FALSE(HasFailure()) << c.name;
        if (HasFailure()) return;
    }

    // Repeated random patterns over the awkward units.
    std::mt19937 rng(7);
    const std::vector<std::string> masks = {"*", "*", "#", "x", "中", "##", "*#", "x#"};
    for (int t = 0; t < 60 && !HasFailure(); ++t) {
        std::vector<std::string> table;
        const int entries = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int i = 0; i < entries; ++i) table.push_back(base::text::ToUtf8(Pieces(rng, 3)));
        std::u16string pattern = Pieces(rng, 5);
        if (pattern.empty()) pattern = u"a";
        std::u16string text;
        while (text.size() < 1200) text += pattern;
        WordFilter::SetFilters(table);
        Compare(table, qorv_test::ToUtf16Table(table), base::text::ToUtf8(text),
                std::uniform_int_distribution<int>(0, 3)(rng), false, rng() % 4 != 0, masks[rng() % masks.size()]);
    }
}
