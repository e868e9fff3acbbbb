#include "wordfilter/word_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "bundles/apk_file_system.h"
#include "logging/log_system.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "platform/base/stream.h"
#include "platform/base/text.h"
#include "platform/base/text_reader.h"
#include "platform/engine/application.h"

namespace {

// Simple upper-case mapping of every UTF-16 unit, built once: the matching
// below compares folded units, which is the ordinal ignore-case comparison.
const char16_t* FoldTable() {
    static const std::unique_ptr<char16_t[]> table = [] {
        auto t = std::make_unique<char16_t[]>(0x10000);
        for (uint32_t u = 0; u < 0x10000; ++u) t[u] = base::text::ToUpper(static_cast<char16_t>(u));
        return t;
    }();
    return table.get();
}

std::u16string Fold(std::u16string_view s) {
    const char16_t* fold = FoldTable();
    std::u16string out(s.size(), u'\0');
    for (size_t i = 0; i < s.size(); ++i) out[i] = fold[s[i]];
    return out;
}

// An entry made ready for one mask: mask removed, folded, and its distinct
// letters (a text lacking any of them cannot match).
struct Word {
    uint32_t begin;
    uint32_t length;
    uint32_t distinctBegin;
    uint32_t distinctCount;
};

struct Compiled {
    bool valid = false;
    uint64_t version = 0;
    std::u16string mask;
    std::vector<char16_t> letters;
    std::vector<char16_t> distinct;
    std::vector<Word> words;  // non-empty words, in table order
};

struct State {
    std::vector<std::string> filters;
    bool loaded = false;
    std::optional<std::string> tablePath;
    uint64_t version = 1;
    Compiled compiled;
};

State& S() {
    static State state;
    return state;
}

// Where the packer puts the table: the package's data folder, which inside an
// apk lies under "assets/".
constexpr const char* kTableFolder = "data/wordfilter";
constexpr const char* kTableName = "words.txt";

// On Android the data path is the apk itself.
bool TableInPackage() {
    return !S().tablePath && engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::vector<std::string> LoadPackagedTable() {
    const std::string& apk = engine::Application::dataPath();
    const BundleSolutionSDK::Android::APKFileSystem package(kTableFolder, apk);
    if (!package.Exists(kTableName))
        throw base::FileNotFoundException("no stored entry assets/" + std::string(kTableFolder) + "/" + kTableName +
                                          " in the package " + apk);
    const std::unique_ptr<base::Stream> in = package.OpenRead(kTableName);
    std::vector<uint8_t> bytes(static_cast<size_t>(in->Length()));
    if (!bytes.empty() && !in->ReadFull(bytes.data(), static_cast<int64_t>(bytes.size())))
        throw base::EndOfStreamException();
    return base::SplitLines(base::DecodeText(bytes));
}

void EnsureLoaded() {
    State& s = S();
    if (s.loaded) return;
    s.loaded = true;
    ++s.version;
    std::string path = "(no path)";
    try {
        path = WordFilter::TablePath();
        s.filters = TableInPackage() ? LoadPackagedTable() : WordFilter::LoadTable(path);
    } catch (const std::exception& e) {
        // Without a table nothing matches; say so once instead of failing every
        // call. The system log reaches the launch's log file even where the
        // engine log is switched off.
        s.filters.clear();
        com::Log::plugin::log::LogSystem::Error(std::string("WordFilter: cannot read the word table \"") + path +
                                                "\": " + e.what());
    }
}

// Removes every occurrence of the mask from an entry, left to right and
// exactly: a mask that differs from an entry's letters only in case stays in
// the word (and the pass cap stops the entry if the mask then spells it).
void RemoveMask(std::u16string_view entry, std::u16string_view mask, std::vector<char16_t>& out) {
    const char16_t* fold = FoldTable();
    size_t i = 0;
    while (i < entry.size()) {
        if (entry.size() - i >= mask.size() && entry.compare(i, mask.size(), mask) == 0) {
            i += mask.size();
        } else {
            out.push_back(fold[entry[i]]);
            ++i;
        }
    }
}

const Compiled& Compile(std::u16string_view mask) {
    State& s = S();
    Compiled& c = s.compiled;
    if (c.valid && c.version == s.version && c.mask == mask) return c;
    c.valid = false;
    c.letters.clear();
    c.distinct.clear();
    c.words.clear();
    for (const std::string& entry : s.filters) {
        const size_t begin = c.letters.size();
        RemoveMask(base::text::ToUtf16(entry), mask, c.letters);
        const size_t length = c.letters.size() - begin;
        if (length == 0) continue;
        const size_t distinctBegin = c.distinct.size();
        for (size_t i = begin; i < begin + length; ++i) {
            bool seen = false;
            for (size_t j = distinctBegin; j < c.distinct.size(); ++j) seen = seen || c.distinct[j] == c.letters[i];
            if (!seen) c.distinct.push_back(c.letters[i]);
        }
        c.words.push_back(Word{static_cast<uint32_t>(begin), static_cast<uint32_t>(length),
                               static_cast<uint32_t>(distinctBegin),
                               static_cast<uint32_t>(c.distinct.size() - distinctBegin)});
    }
    c.mask = std::u16string(mask);
    c.version = s.version;
    c.valid = true;
    return c;
}

// Units that may occur in the text: every unit it had, plus the mask's once a
// mask was written. A superset is enough; it only decides what to skip.
class Presence {
public:
    void Add(char16_t u) { bits_[u >> 6] |= uint64_t{1} << (u & 63); }
    bool Has(char16_t u) const { return (bits_[u >> 6] >> (u & 63)) & 1; }

private:
    std::array<uint64_t, 1024> bits_{};
};

// Finds `word` in the folded text: each letter at the first place after the
// previous one, at most deep + 1 units further on. No second attempt from a
// later first letter. The first letter is looked for from `from` on: callers
// pass a place before which the text cannot hold it.
bool Match(std::u16string_view text, const char16_t* word, size_t length, int64_t deep, size_t from,
           size_t& first, size_t& last) {
    const size_t n = text.size();
    size_t start = from;
    for (size_t k = 0; k < length; ++k) {
        if (start >= n) return false;
        size_t end = n;
        if (k > 0) {
            const int64_t limit = static_cast<int64_t>(last) + deep + 2;  // pos - last <= deep + 1
            if (limit <= static_cast<int64_t>(start)) return false;
            if (limit < static_cast<int64_t>(n)) end = static_cast<size_t>(limit);
        }
        const char16_t c = word[k];
        size_t pos = start;
        while (pos < end && text[pos] != c) ++pos;
        if (pos == end) return false;
        if (k == 0) first = pos;
        last = pos;
        start = pos + 1;
    }
    return true;
}

// One call's text, both as given and folded, and what every pass checks.
struct Masking {
    std::u16string text;
    std::u16string folded;
    std::u16string mask;
    std::u16string foldedMask;
    std::string replaceStr;  // for messages
    int64_t deep = 1;
    // Passes of one entry. Each pass of a mask that cannot spell the entry
    // masks at least one unit of the text as given, so more passes than it
    // has units mean the mask keeps spelling the entry. Counting against the
    // text as given keeps this bound from growing with the masks written.
    size_t cap = 1;

    void CountPass(size_t& passes) const {
        if (passes == cap)
            throw base::InvalidOperationException("WordFilter.filter: the mask \"" + replaceStr +
                                                  "\" keeps spelling a table entry; stopped after " +
                                                  std::to_string(passes) + " passes");
        ++passes;
    }
    void CheckGrowth(size_t length, size_t span) const {
        const size_t grown = length - span + span * mask.size();
        if (grown > length && grown > WordFilter::kMaxGrownUnits)
            throw base::InvalidOperationException("WordFilter.filter: masking with \"" + replaceStr +
                                                  "\" would make the text longer than " +
                                                  std::to_string(WordFilter::kMaxGrownUnits) + " units");
    }

    // Masks the word pass after pass, each pass writing into the text in place.
    // Every pass finds the same first letter that a search from the start
    // would: nothing before `first` holds it (this pass found it first there),
    // and the masked stretch cannot either unless the mask has that unit. So
    // the next pass resumes after the stretch, or at `first` when the mask
    // has that unit.
    bool MaskInPlace(const char16_t* letters, size_t length, bool maskHasFirstLetter) {
        size_t passes = 0, first = 0, last = 0, from = 0;
        bool matched = false;
        while (Match(folded, letters, length, deep, from, first, last)) {
            CountPass(passes);
            const size_t span = last - first + 1;
            CheckGrowth(text.size(), span);
            if (mask.size() == 1) {
                std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(first), span, mask[0]);
                std::fill_n(folded.begin() + static_cast<std::ptrdiff_t>(first), span, foldedMask[0]);
            } else {
                std::u16string m, fm;
                m.reserve(span * mask.size());
                fm.reserve(span * mask.size());
                for (size_t i = 0; i < span; ++i) {
                    m += mask;
                    fm += foldedMask;
                }
                text.replace(first, span, m);
                folded.replace(first, span, fm);
            }
            from = maskHasFirstLetter ? first : first + span * mask.size();
            matched = true;
        }
        return matched;
    }

    // The same passes for a mask of several units that lacks the word's first
    // letter: each pass resumes after the stretch the previous one wrote, so
    // it searches only text not yet touched by this word, and the masked text
    // is built once, left to right, instead of moving the tail on every hit.
    bool MaskInOnePass(const char16_t* letters, size_t length) {
        std::u16string outText, outFolded;
        size_t passes = 0, first = 0, last = 0, cursor = 0;
        size_t current = text.size();  // length of the masked text so far
        while (Match(folded, letters, length, deep, cursor, first, last)) {
            CountPass(passes);
            const size_t span = last - first + 1;
            CheckGrowth(current, span);
            if (passes == 1) {
                outText.reserve(text.size() + span * (mask.size() - 1));
                outFolded.reserve(outText.capacity());
            }
            outText.append(text, cursor, first - cursor);
            outFolded.append(folded, cursor, first - cursor);
            for (size_t i = 0; i < span; ++i) {
                outText += mask;
                outFolded += foldedMask;
            }
            current = current - span + span * mask.size();
            cursor = last + 1;
        }
        if (passes == 0) return false;
        outText.append(text, cursor);
        outFolded.append(folded, cursor);
        text.swap(outText);
        folded.swap(outFolded);
        return true;
    }
};

}  // namespace

bool WordFilter::filter(const std::string& content, std::string& result_str, int filter_deep, bool check_only,
                        bool bTrim, const std::string& replace_str) {
    if (replace_str.empty()) throw base::ArgumentException("WordFilter.filter: replace_str must not be empty");
    Masking m;
    m.text = base::text::ToUtf16(content);
    if (bTrim) m.text = base::text::Trim(m.text);
    EnsureLoaded();
    if (S().filters.empty()) {
        result_str = base::text::ToUtf8(m.text);
        return false;
    }

    m.mask = base::text::ToUtf16(replace_str);
    m.foldedMask = Fold(m.mask);
    m.replaceStr = replace_str;
    m.deep = filter_deep;
    m.cap = m.text.size() + 1;
    m.folded = Fold(m.text);
    const Compiled& c = Compile(m.mask);

    Presence present;
    for (char16_t u : m.folded) present.Add(u);
    bool maskPresent = false;
    bool matched = false;

    for (const Word& w : c.words) {
        const char16_t* distinct = c.distinct.data() + w.distinctBegin;
        bool possible = true;
        for (uint32_t i = 0; i < w.distinctCount && possible; ++i) possible = present.Has(distinct[i]);
        if (!possible) continue;

        const char16_t* letters = c.letters.data() + w.begin;
        if (check_only) {
            // Nothing is masked before the first hit, so the text is the trimmed one.
            size_t first = 0, last = 0;
            if (!Match(m.folded, letters, w.length, m.deep, 0, first, last)) continue;
            result_str = base::text::ToUtf8(m.text);
            return true;
        }
        const bool maskHasFirstLetter = m.foldedMask.find(letters[0]) != std::u16string::npos;
        const bool hit = (m.mask.size() > 1 && !maskHasFirstLetter) ? m.MaskInOnePass(letters, w.length)
                                                                     : m.MaskInPlace(letters, w.length, maskHasFirstLetter);
        if (!hit) continue;
        if (!maskPresent) {
            for (char16_t u : m.foldedMask) present.Add(u);
            maskPresent = true;
        }
        matched = true;
    }
    result_str = base::text::ToUtf8(m.text);
    return matched;
}

const std::vector<std::string>& WordFilter::GetFilters() {
    EnsureLoaded();
    return S().filters;
}

void WordFilter::SetFilters(std::vector<std::string> filters) {
    State& s = S();
    s.filters = std::move(filters);
    s.loaded = true;
    ++s.version;
}

void WordFilter::SetTablePath(std::string path) {
    State& s = S();
    s.tablePath = std::move(path);
    s.filters.clear();
    s.loaded = false;
    ++s.version;
}

std::string WordFilter::TablePath() {
    const State& s = S();
    return s.tablePath ? *s.tablePath : DefaultTablePath();
}

std::string WordFilter::DefaultTablePath() {
    if (engine::Application::platform() == engine::RuntimePlatform::Android)
        return "jar:file://" + engine::Application::dataPath() + "!/assets/" + kTableFolder + "/" + kTableName;
    return engine::Application::dataPath() + "/wordfilter/" + kTableName;
}

std::vector<std::string> WordFilter::LoadTable(const std::string& path) {
    return base::SplitLines(base::file::ReadAllText(path));
}

void WordFilter::ResetForTests() {
    State& s = S();
    s.filters.clear();
    s.loaded = false;
    s.tablePath.reset();
    ++s.version;
    s.compiled = Compiled();
}
