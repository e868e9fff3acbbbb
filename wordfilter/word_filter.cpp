#include "wordfilter/word_filter.h"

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

// An entry made ready for one mask: folded, mask removed, and its distinct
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
    std::u16string foldedMask;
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

// Removes every occurrence of the folded mask from a folded entry, left to
// right, so a mask that differs from an entry's letters only in case is
// removed too (otherwise its own mask would keep matching the entry).
void RemoveMask(std::u16string_view folded, std::u16string_view mask, std::vector<char16_t>& out) {
    size_t i = 0;
    while (i < folded.size()) {
        if (folded.size() - i >= mask.size() && folded.compare(i, mask.size(), mask) == 0) {
            i += mask.size();
        } else {
            out.push_back(folded[i]);
            ++i;
        }
    }
}

const Compiled& Compile(std::u16string_view foldedMask) {
    State& s = S();
    Compiled& c = s.compiled;
    if (c.valid && c.version == s.version && c.foldedMask == foldedMask) return c;
    c.valid = false;
    c.letters.clear();
    c.distinct.clear();
    c.words.clear();
    for (const std::string& entry : s.filters) {
        const std::u16string folded = Fold(base::text::ToUtf16(entry));
        const size_t begin = c.letters.size();
        RemoveMask(folded, foldedMask, c.letters);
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
    c.foldedMask = std::u16string(foldedMask);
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

}  // namespace

bool WordFilter::filter(const std::string& content, std::string& result_str, int filter_deep, bool check_only,
                        bool bTrim, const std::string& replace_str) {
    if (replace_str.empty()) throw base::ArgumentException("WordFilter.filter: replace_str must not be empty");
    std::u16string text = base::text::ToUtf16(content);
    if (bTrim) text = base::text::Trim(text);
    EnsureLoaded();
    if (S().filters.empty()) {
        result_str = base::text::ToUtf8(text);
        return false;
    }

    const std::u16string mask = base::text::ToUtf16(replace_str);
    const std::u16string foldedMask = Fold(mask);
    const Compiled& c = Compile(foldedMask);

    std::u16string folded = Fold(text);
    Presence present;
    for (char16_t u : folded) present.Add(u);
    bool maskPresent = false;
    bool matched = false;

    for (const Word& w : c.words) {
        const char16_t* distinct = c.distinct.data() + w.distinctBegin;
        bool possible = true;
        for (uint32_t i = 0; i < w.distinctCount && possible; ++i) possible = present.Has(distinct[i]);
        if (!possible) continue;

        const char16_t* letters = c.letters.data() + w.begin;
        const size_t cap = text.size() + 1;
        size_t passes = 0;
        size_t first = 0, last = 0;
        // Every pass finds the same first letter that a search from the start
        // would: nothing before `first` holds it (this pass found it first
        // there), and the masked stretch cannot either unless the mask has that
        // unit. So the next pass resumes after the stretch, or at `first` when
        // the mask has that unit. Without this, long texts cost quadratic time.
        const bool maskHasFirstLetter = foldedMask.find(letters[0]) != std::u16string::npos;
        size_t from = 0;
        while (Match(folded, letters, w.length, filter_deep, from, first, last)) {
            if (check_only) {
                result_str = base::text::ToUtf8(text);
                return true;
            }
            if (passes == cap)
                throw base::InvalidOperationException("WordFilter.filter: the mask \"" + replace_str +
                                                      "\" keeps spelling a table entry; stopped after " +
                                                      std::to_string(passes) + " passes");
            ++passes;
            const size_t span = last - first + 1;
            const size_t grown = text.size() - span + span * mask.size();
            if (grown > text.size() && grown > WordFilter::kMaxGrownUnits)
                throw base::InvalidOperationException("WordFilter.filter: masking with \"" + replace_str +
                                                      "\" would make the text longer than " +
                                                      std::to_string(WordFilter::kMaxGrownUnits) + " units");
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
            if (!maskPresent) {
                for (char16_t u : foldedMask) present.Add(u);
                maskPresent = true;
            }
            matched = true;
        }
    }
    result_str = base::text::ToUtf8(text);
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
