// The package entry index over package bytes, then every indexed entry read
// back through its window stream, in chunks and after seeks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "bundles/apk_file_system.h"
#include "bundles/sub_read_stream.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/stream.h"

using namespace BundleSolutionSDK::Android;

namespace {

// Reads the whole window in chunks of `chunk` bytes and checks each against
// the package bytes it must show.
void ReadThrough(BundleSolution::SubReadStream& window, const std::vector<uint8_t>& package, const FileInfo& fi,
                 int64_t chunk) {
    std::vector<uint8_t> buf(static_cast<size_t>(chunk));
    int64_t at = 0;
    for (;;) {
        int64_t n = window.Read(buf.data(), chunk);
        qorv_fuzz::Check(n >= 0 && n <= chunk, "a window read returned a bad count");
        if (n == 0) break;
        qorv_fuzz::Check(at + n <= fi.size, "a window read past its end");
        qorv_fuzz::Check(std::memcmp(buf.data(), package.data() + fi.start + at, static_cast<size_t>(n)) == 0,
                         "a window showed other bytes than its entry's");
        at += n;
    }
    qorv_fuzz::Check(at == fi.size, "a window ended before its entry's end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int64_t chunk = in.ConsumeIntegralInRange<int64_t>(1, 4096);
    const int64_t seekTo = in.ConsumeIntegral<int16_t>();
    const std::vector<uint8_t> package = in.ConsumeRemainingBytes<uint8_t>();

    FileInfoMap index;
    try {
        base::MemoryStream stream(package, false);
        Utility::GetFileInfosFromAPK(stream, APKFileSystem::NormalizeBasePath("bundles"), index);
    } catch (const base::IOException&) {
        // A directory cut short ends the index with the stream's error.
        return 0;
    }

    for (const auto& [name, fi] : index.Entries()) {
        qorv_fuzz::Check(fi.start >= 0 && fi.size >= 0 && fi.start <= static_cast<int64_t>(package.size()) &&
                             fi.size <= static_cast<int64_t>(package.size()) - fi.start,
                         "an indexed entry lies outside the package");
        BundleSolution::SubReadStream window(std::make_unique<base::MemoryStream>(package, false), fi.start, fi.size);
        qorv_fuzz::Check(window.Length() == fi.size && window.Position() == 0, "a new window is not at its start");
        ReadThrough(window, package, fi, chunk);

        // Anywhere inside the window reads the entry from there; outside it
        // reads nothing.
        try {
            window.Seek(seekTo, base::SeekOrigin::Begin);
        } catch (const base::IOException&) {
            continue;  // before the package's first byte
        }
        uint8_t b = 0;
        const int64_t n = window.Read(&b, 1);
        if (seekTo >= 0 && seekTo < fi.size) {
            qorv_fuzz::Check(n == 1 && b == package[static_cast<size_t>(fi.start + seekTo)],
                             "a window read after a seek showed the wrong byte");
        } else {
            qorv_fuzz::Check(n == 0, "a window read outside its range");
        }
        window.Seek(-1, base::SeekOrigin::End);
        if (fi.size > 0)
            qorv_fuzz::Check(window.Read(&b, 1) == 1 && b == package[static_cast<size_t>(fi.start + fi.size - 1)],
                             "a window's last byte differs");
        window.Close();
    }
    return 0;
}
