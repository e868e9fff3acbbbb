#pragma once
#include <cstdint>

namespace BundleSolutionSDK {

// Where a bundle file lives. There is no value 0.
enum class Location : int32_t {
    Initial = 1,   // the application package; read only
    Download = 2,  // persistent data folder
    Update = 3,    // persistent data folder
};

}  // namespace BundleSolutionSDK
