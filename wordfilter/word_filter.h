#pragma once
// Checks player text against the banned-word table and masks every hit.
//
// A word matches when its letters occur in order with at most `filter_deep`
// other units between two consecutive letters; letters are UTF-16 units
// compared ordinally ignoring case (simple upper-case mapping per unit). The
// mask is removed from each entry exactly (case counts) before matching. The
// table is searched in order, and each entry is retried on the masked text
// until it no longer matches.
//
// The table is data: a UTF-8 text file, one entry per line, empty lines being
// empty entries (they never match), order kept. It is read on first use from
// TablePath(), by default "<data path>/wordfilter/words.txt"; on Android, where
// the data path is the apk, by default from the package's stored entry
// "assets/data/wordfilter/words.txt". The scripts can replace the table
// through `s_filters`. A table that cannot be read is reported once through
// the system log and matches nothing.
#include <cstddef>
#include <string>
#include <vector>

class WordFilter {
public:
    // Trims `content` (when bTrim), masks every hit with `replace_str` written
    // once per masked unit and leaves the text in `result_str`. Returns whether
    // anything matched; with `check_only` it returns true at the first hit and
    // `result_str` is the trimmed, unmasked text.
    // An empty `replace_str` throws base::ArgumentException before any work. A
    // mask that keeps spelling an entry again (more passes of one entry than
    // the trimmed `content` has units, plus one) or that would grow the text
    // past kMaxGrownUnits throws base::InvalidOperationException.
    static bool filter(const std::string& content, std::string& result_str, int filter_deep = 1,
                       bool check_only = false, bool bTrim = true, const std::string& replace_str = "*");

    // `s_filters`: the table. Reading it loads the table file on first use;
    // setting it replaces the table (and no file is read afterwards).
    static const std::vector<std::string>& GetFilters();
    static void SetFilters(std::vector<std::string> filters);

    // The table file. Setting the path drops the table in use, so the next use
    // reads the new file; a path set here is always a plain file, on Android too.
    static void SetTablePath(std::string path);
    static std::string TablePath();
    // On Android the package entry, as "jar:file://<apk>!/assets/data/wordfilter/words.txt".
    static std::string DefaultTablePath();

    // Entries of a table file (BOM detected, LF, CR or CRLF line ends).
    // Throws base::FileNotFoundException.
    static std::vector<std::string> LoadTable(const std::string& path);

    static void ResetForTests();

    // A mask longer than one unit lengthens the text on every pass, and a wide
    // `filter_deep` can make the masked stretch double each time; past this
    // length the call fails instead of exhausting memory.
    static constexpr size_t kMaxGrownUnits = size_t{1} << 20;
};
