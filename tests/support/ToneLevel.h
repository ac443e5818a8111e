#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vorlix::test {

// The root mean square of a recording, in sample units.
inline double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (const int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// How much of a recording is a tone of `hz`: the amplitude of that one frequency (Goertzel) over
// the amplitude a pure tone of the recording's power would have. About 1 when the recording is
// that tone, about 0 when the tone is not in it; 0 for silence.
inline double ToneShare(const std::vector<int16_t>& samples, double hz, int rate) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
  double last = 0, before = 0;
  for (const int16_t s : samples) {
    const double next = s + coefficient * last - before;
    before = last;
    last = next;
  }
  const double power = last * last + before * before - coefficient * last * before;
  const double amplitude =
      2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
  const double rms = Rms(samples);
  return rms < 1 ? 0 : amplitude / (rms * std::numbers::sqrt2);
}

}  // namespace vorlix::test
