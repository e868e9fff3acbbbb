// The index of one folder of an application package, over package bytes:
// every indexed name lies below the prefix, and bad bytes are an IOException.
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/engine/package_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto index = engine::PackageFolder::IndexBytes({data, size}, "assets/data/Resources/");
        for (const auto& [folder, names] : index) {
            qorv_fuzz::Check(folder.empty() || folder.back() != '/', "a folder name ends in a slash");
            for (const auto& name : names)
                qorv_fuzz::Check(!name.empty() && name.find('/') == std::string::npos, "a file name is empty or has a slash");
        }
    } catch (const base::IOException&) {
    }
    return 0;
}
