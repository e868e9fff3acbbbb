// Script bindings of the word filter. The host calls RegisterWordfilterBindings()
// once at start-up (it is idempotent).
//
//   local hit, text = WordFilter.filter(content[, filter_deep[, check_only[, bTrim[, replace_str]]]])
//
// Missing trailing arguments take the defaults; the masked text is the output
// parameter, returned after the result. A nil content is the empty text; a nil
// or empty mask is an argument error.
#include "wordfilter/bind.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/script/class.h"
#include "wordfilter/word_filter.h"

void RegisterWordfilterBindings() {
    if (!script::Registry::Global().FirstTime("wordfilter")) return;

    script::Class<WordFilter>("WordFilter")
        .StaticMethod("filter",
                      [](const std::string& content, std::string& result_str) {
                          return WordFilter::filter(content, result_str);
                      })
        .StaticMethod("filter",
                      [](const std::string& content, std::string& result_str, int filter_deep) {
                          return WordFilter::filter(content, result_str, filter_deep);
                      })
        .StaticMethod("filter",
                      [](const std::string& content, std::string& result_str, int filter_deep, bool check_only) {
                          return WordFilter::filter(content, result_str, filter_deep, check_only);
                      })
        .StaticMethod("filter",
                      [](const std::string& content, std::string& result_str, int filter_deep, bool check_only,
                         bool bTrim) { return WordFilter::filter(content, result_str, filter_deep, check_only, bTrim); })
        .StaticMethod("filter",
                      [](const std::string& content, std::string& result_str, int filter_deep, bool check_only,
                         bool bTrim, const std::string& replace_str) {
                          return WordFilter::filter(content, result_str, filter_deep, check_only, bTrim, replace_str);
                      })
        // Reading loads the table on first use; nil installs an empty table.
        .StaticProperty("s_filters", []() { return WordFilter::GetFilters(); },
                        [](std::vector<std::string> filters) { WordFilter::SetFilters(std::move(filters)); });
}
