// The byte reader over outside bytes (language files, comma-separated
// tables): reading lines, dictionaries and records always comes to an end,
// lines hold no line ends, and every text it gives is valid UTF-8.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/base/text.h"
#include "ui/byte_reader.h"

namespace {

bool Valid(const std::string& s) { return base::text::ToValidUtf8(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = qorv_fuzz::Bytes(data, size);

    for (bool skip : {true, false}) {
        ByteReader lines(bytes);
        size_t count = 0;
        while (std::optional<std::string> line = lines.ReadLine(skip)) {
            qorv_fuzz::Check(line->find_first_of("\r\n") == std::string::npos, "a line holds a line end");
            qorv_fuzz::Check(Valid(*line), "a line is not valid UTF-8");
            qorv_fuzz::Check(++count <= size + 1, "reading lines does not come to an end");
        }
        qorv_fuzz::Check(!lines.canRead(), "the reader stopped before the end");
    }

    ByteReader dict(bytes);
    for (const auto& [key, value] : dict.ReadDictionary()) {
        qorv_fuzz::Check(Valid(key) && Valid(value), "a dictionary entry is not valid UTF-8");
        qorv_fuzz::Check(key.find('\n') == std::string::npos, "a key holds a line break");
    }

    ByteReader csv(bytes);
    size_t records = 0;
    while (BetterList<std::string>* rec = csv.ReadCSV()) {
        qorv_fuzz::Check(rec->size >= 0 && static_cast<size_t>(rec->size) <= rec->buffer.size(), "a broken record");
        for (int i = 0; i < rec->size; ++i) qorv_fuzz::Check(Valid((*rec)[i]), "a field is not valid UTF-8");
        qorv_fuzz::Check(++records <= size + 1, "reading records does not come to an end");
    }
    return 0;
}
