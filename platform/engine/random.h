#pragma once
// The engine's random numbers: one process-wide generator. It starts from a
// seed drawn from the system; InitState makes a run repeatable.
#include <cstdint>

#include "platform/engine/math.h"

namespace engine {

struct Random {
    static void InitState(int seed);
    // [0, 1] inclusive.
    static float value();
    // [min, max] inclusive; the bounds may come in either order.
    static float Range(float min, float max);
    // [min, max) exclusive of max; min when the range is empty.
    static int Range(int min, int max);
    // A uniformly distributed rotation.
    static Quaternion rotation();
    static void ResetForTests(int seed = 0);
};

}  // namespace engine
