#pragma once
// The ratio of two pieces of work timed in alternating rounds, so that load
// from other processes on a shared machine falls on both sides alike: each
// round times a batch of `ours`, then a batch of `reference`; the result is
// the median of the per-round ratios.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

inline double PairedRatio(const std::function<void()>& ours, const std::function<void()>& reference,
                          int rounds = 31) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](const std::function<void()>& work, int reps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) work();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    // Warm up, then size the batches to about two milliseconds each.
    seconds(ours, 20);
    seconds(reference, 20);
    const double one = std::max(seconds(ours, 10), seconds(reference, 10)) / 10;
    const int reps = std::max(1, static_cast<int>(0.002 / std::max(one, 1e-9)));
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        const double a = seconds(ours, reps);
        const double b = seconds(reference, reps);
        if (b > 0) ratios.push_back(a / b);
    }
    if (ratios.empty()) return 0;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

}  // namespace bench
