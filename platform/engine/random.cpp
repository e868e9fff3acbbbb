#include "platform/engine/random.h"

#include <cmath>
#include <random>

namespace engine {

namespace {
std::mt19937& Gen() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
// 24 random bits over [0, 1], so both ends can come out.
float Unit() { return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Random::InitState(int seed) { Gen().seed(static_cast<uint32_t>(seed)); }
void Random::ResetForTests(int seed) { InitState(seed); }

float Random::value() { return Unit(); }

float Random::Range(float min, float max) { return min + (max - min) * Unit(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // In 64 bits: max - min may not fit an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(d(Gen())));
}

Quaternion Random::rotation() {
    // Three uniform numbers give a unit quaternion spread evenly over all rotations.
    float u1 = Unit(), u2 = Unit() * 2 * Mathf::PI, u3 = Unit() * 2 * Mathf::PI;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

}  // namespace engine
