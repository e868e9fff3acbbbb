#pragma once
// Shared pieces of the fuzz targets. Each target feeds the input to one of the
// project's own entry points. The failures that entry point documents are
// caught and end the run quietly; anything else (a crash, a sanitizer report,
// an exception it does not promise, a broken invariant below) aborts, and
// libFuzzer saves the input that did it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qorv_fuzz {

// A promise of the code under test that the input broke: reported as a crash.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process under the temporary folder, emptied before every
// input and removed at exit. For entry points that only read or write files.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qorv-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Check(false, "cannot make a scratch folder");
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    void Clear() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(e.path(), ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

}  // namespace qorv_fuzz
