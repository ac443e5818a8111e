#include "tools/testserver/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlix::testserver {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

}  // namespace

ToneGenerator::ToneGenerator(uint32_t hz, uint32_t sampleRate) : step_(kTurn * hz / sampleRate) {}

void ToneGenerator::Fill(std::span<int16_t> samples) {
  for (size_t i = 0; i + kChannels <= samples.size(); i += kChannels) {
    const auto sample = static_cast<int16_t>(std::lround(kAmplitude * std::sin(phase_)));
    std::fill_n(samples.begin() + i, kChannels, sample);
    phase_ += step_;
    if (phase_ >= kTurn) phase_ -= kTurn;
  }
}

}  // namespace vorlix::testserver
