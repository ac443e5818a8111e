#pragma once

#include <cstdint>
#include <span>

namespace vorlix::testserver {

// A sine tone at about -6 dBFS as 16-bit stereo frames, both channels alike. The phase runs on
// from one block to the next, so that blocks played back to back make one unbroken tone.
class ToneGenerator {
 public:
  static constexpr uint32_t kChannels = 2;
  // Half of full scale.
  static constexpr double kAmplitude = 16384.0;

  // `hz` below half of `sampleRate`.
  ToneGenerator(uint32_t hz, uint32_t sampleRate);

  // Fills `samples`, left and right in turn, with the next samples.size() / 2 frames.
  void Fill(std::span<int16_t> samples);

 private:
  // Radians per frame.
  const double step_;
  // In [0, 2π), so that it keeps its precision however long the tone plays.
  double phase_ = 0;
};

}  // namespace vorlix::testserver
