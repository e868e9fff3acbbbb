/*
 * Turns a block of real samples into scaled magnitudes, one for each output bin. Compute checks
 * its arguments, takes the cached Transform for the size, multiplies the samples by a cached
 * window into that transform's input buffer, runs the plan and reads the magnitudes from its
 * output buffer. Those buffers are shared by all calls of the same size, so two calls must not
 * overlap.
 */
#include "platform/engine/audio/spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/base/errors.h"

namespace engine::spectrum {

namespace {

struct FloatsFree {
    void operator()(float* p) const { fftwf_free(p); }
};
struct ComplexFree {
    void operator()(fftwf_complex* p) const { fftwf_free(p); }
};
struct PlanFree {
    void operator()(fftwf_plan_s* p) const { fftwf_destroy_plan(p); }
};

// A plan with its own aligned buffers; executing it reads `in` and writes `out`.
struct Transform {
    // Members are destroyed in reverse order, so the plan goes before the two buffers it was made
    // for.
    size_t n = 0;
    std::unique_ptr<float, FloatsFree> in;
    std::unique_ptr<fftwf_complex, ComplexFree> out;
    std::unique_ptr<fftwf_plan_s, PlanFree> plan;
    std::map<FFTWindow, std::vector<float>> windows;
};

std::map<size_t, std::unique_ptr<Transform>>& Plans() {
    static std::map<size_t, std::unique_ptr<Transform>> plans;
    return plans;
}

// The entry joins the map only once its buffers and plan exist, so a throw leaves no half-built
// transform to be found later. The map holds pointers, so the reference stays good as other sizes
// are added.
Transform& PlanFor(size_t n) {
    auto& plans = Plans();
    auto it = plans.find(n);
    if (it != plans.end()) return *it->second;
    auto t = std::make_unique<Transform>();
    t->n = n;
    t->in.reset(fftwf_alloc_real(n));
    t->out.reset(fftwf_alloc_complex(n / 2 + 1));
    if (!t->in || !t->out) throw std::bad_alloc();
    t->plan.reset(fftwf_plan_dft_r2c_1d(static_cast<int>(n), t->in.get(), t->out.get(), FFTW_ESTIMATE));
    if (!t->plan) throw base::InvalidOperationException("FFT plan of size " + std::to_string(n) + " failed");
    return *plans.emplace(n, std::move(t)).first->second;
}

const std::vector<float>& WindowOf(Transform& t, FFTWindow window) {
    auto it = t.windows.find(window);
    if (it != t.windows.end()) return it->second;
    std::vector<float> w(t.n, 1.0f);
    // Dividing by n - 1 makes the window symmetric, with its ends on the first and last sample.
    // Triangle with n = 128 gives 0 at i = 0 and i = 127, and 1 - 1/127 at both 63 and 64.
    const double last = static_cast<double>(t.n - 1);
    const double pi2 = 2 * std::numbers::pi;
    for (size_t i = 0; i < t.n; ++i) {
        const double x = static_cast<double>(i);
        switch (window) {
            case FFTWindow::Rectangular: break;
            case FFTWindow::Triangle: w[i] = static_cast<float>(1.0 - std::fabs(2.0 * x / last - 1.0)); break;
            case FFTWindow::Hamming: w[i] = static_cast<float>(0.54 - 0.46 * std::cos(pi2 * x / last)); break;
            case FFTWindow::Blackman:
                w[i] = static_cast<float>(0.42 - 0.5 * std::cos(pi2 * x / last) + 0.08 * std::cos(2 * pi2 * x / last));
                break;
        }
    }
    return t.windows.emplace(window, std::move(w)).first->second;
}

}  // namespace

// A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
bool IsValidBinCount(size_t bins) { return bins >= 64 && bins <= 8192 && (bins & (bins - 1)) == 0; }

void Compute(std::span<const float> signal, std::span<float> out, FFTWindow window) {
    const size_t bins = out.size();
    if (!IsValidBinCount(bins))
        throw base::ArgumentException("Length of the spectrum array must be a power of two between 64 and 8192");
    const int w = static_cast<int>(window);
    if (w < 0 || w > static_cast<int>(FFTWindow::Blackman)) throw base::ArgumentException("Unknown FFT window");
    const size_t n = bins * 2;
    if (signal.size() != n) throw base::ArgumentException("The signal must hold twice as many samples as bins");
    Transform& t = PlanFor(n);
    const std::vector<float>& win = WindowOf(t, window);
    float* in = t.in.get();
    for (size_t i = 0; i < n; ++i) in[i] = signal[i] * win[i];
    fftwf_execute(t.plan.get());
    // The transform yields n / 2 + 1 values; the last, at index bins, is not reported.
    const fftwf_complex* x = t.out.get();
    const float scale = 1.0f / static_cast<float>(n);
    for (size_t k = 0; k < bins; ++k) out[k] = std::hypot(x[k][0], x[k][1]) * scale;
}

}  // namespace engine::spectrum
