// The INI reader over outside text, then a look-up of every section and key
// it reports.
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"
#include "services/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    base::MemoryStream stream(qorv_fuzz::Bytes(data, size), false);
    try {
        ini.LoadFromStream(stream);
    } catch (const base::FormatException&) {
        // A bad line stops the load; what was read before it stays.
    }
    qorv_fuzz::Check(!stream.CanRead(), "the load left its stream open");
    for (const std::string& name : ini.GetAllSectionName()) {
        IniSection* section = ini.GetSection(name);
        qorv_fuzz::Check(section != nullptr, "a listed section is not found by its name");
        for (const auto& [key, value] : section->KV()) {
            qorv_fuzz::Check(ini.GetValue(name, key, "\x01") == value, "a listed key reads another value");
            section->GetComments(key);
        }
    }
    return 0;
}
