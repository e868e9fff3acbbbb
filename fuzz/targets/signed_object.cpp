// The signed-object reader: an object file and its ".sign" file. Most inputs
// come with a signature that verifies, so the body's binary form is read;
// the rest carry their own 16 signature bytes.
#include "bundles/utility.h"
#include "fuzz/fuzz_support.h"
#include "platform/base/errors.h"
#include "platform/base/md5.h"
#include "tests/fixtures/memory_file_system.h"

using BundleSolutionSDK::FileLocator;
using BundleSolutionSDK::Location;
using BundleSolutionSDK::Utility;

namespace {

std::vector<uint8_t> SignatureOf(const std::vector<uint8_t>* body) {
    const std::array<uint8_t, 16> digest = base::Md5(*body);
    return std::vector<uint8_t>(digest.begin(), digest.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool ownSignature = in.ConsumeIntegralInRange(0, 7) == 0;
    std::vector<uint8_t> signature;
    if (ownSignature) signature = in.ConsumeBytes<uint8_t>(16);
    std::vector<uint8_t> body = in.ConsumeRemainingBytes<uint8_t>();

    fixtures::MemoryFileSystem fs;
    const FileLocator file(Location::Download, "state");
    const FileLocator sign(Location::Download, "state.sign");
    fs.PutBytes(file.location, file.filename, std::move(body));
    if (ownSignature)
        fs.PutBytes(sign.location, sign.filename, std::move(signature));
    else
        fs.PutBytes(sign.location, sign.filename, SignatureOf(fs.Find(file.location, file.filename)));

    std::optional<base::Json> value;
    try {
        value = Utility::LoadObjectFromFile(fs, file);
    } catch (const base::FormatException&) {
        return 0;  // signed, but not an object file
    }
    qorv_fuzz::Check(value.has_value() || ownSignature, "a correct signature did not verify");
    return 0;
}
