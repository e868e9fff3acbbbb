#pragma once
// Magnitude spectra of real signals (FFTW, single precision).
//
// One plan per transform size, made on first use and reused for the rest of
// the process; main thread only (plan creation is not thread-safe).
#include <span>

namespace engine {

enum class FFTWindow : int { Rectangular = 0, Triangle = 1, Hamming = 2, Blackman = 3 };

namespace spectrum {

// True for 64, 128, ..., 8192.
bool IsValidBinCount(size_t bins);

// out.size() = n bins (IsValidBinCount, else base::ArgumentException);
// `signal` holds N = 2n samples. out[k] = |X_k| / N for k < n, X the real
// FFT of the windowed signal.
void Compute(std::span<const float> signal, std::span<float> out, FFTWindow window);

}  // namespace spectrum
}  // namespace engine
