// JPG loading into a texture from outside bytes (fuzz/image_round_trip.h).
#include "fuzz/image_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qorv_fuzz::CheckImageRoundTrip(data, size);
    return 0;
}
