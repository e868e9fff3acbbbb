// The script package unpacker over an outside archive, with the password the
// seeds were made with. Whatever the archive says, nothing may be written
// outside the target folder.
#include <array>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/file.h"
#include "update/script_package_unpacker.h"

namespace {
// The password of the seed archives (fuzz/make_corpus.py).
constexpr const char* kSeedPassword = "fuzz-seed-password";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qorv_fuzz::ScratchDir scratch;
    scratch.Clear();
    const std::string archive = scratch / "zel.zip";
    base::file::WriteAllBytes(archive, qorv_fuzz::Bytes(data, size));

    std::array<uint8_t, 2048> buffer{};
    try {
        ScriptPackageUnpacker::Unpack(archive, scratch / "lua", kSeedPassword, buffer);
    } catch (const base::IOException&) {
        // Not a zip, damaged, a bad entry name, a wrong password, ...
    }
    for (const auto& e : std::filesystem::directory_iterator(scratch.path())) {
        const std::string name = e.path().filename().string();
        qorv_fuzz::Check(name == "zel.zip" || name == "lua", "the unpack wrote outside its target folder");
    }
    return 0;
}
