#include "tools/testserver/ToneGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <span>
#include <vector>

#include "tests/support/CaseName.h"

namespace vorlix::testserver {
namespace {

constexpr uint32_t kChannels = ToneGenerator::kChannels;

// A second of the tone, fetched in blocks of `blockFrames` (the last one shorter).
std::vector<int16_t> OneSecond(uint32_t hz, uint32_t sampleRate, uint32_t blockFrames) {
  ToneGenerator tone(hz, sampleRate);
  std::vector<int16_t> samples(size_t{sampleRate} * kChannels);
  for (size_t at = 0; at < samples.size(); at += size_t{blockFrames} * kChannels) {
    const size_t length = std::min(size_t{blockFrames} * kChannels, samples.size() - at);
    tone.Fill(std::span(samples).subspan(at, length));
  }
  return samples;
}

struct ToneCase {
  const char* name;
  uint32_t hz;
  uint32_t sampleRate;
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.name; }

const ToneCase kCases[] = {
    {"lowest", 20, 44100},
    {"concert A", 440, 44100},
    {"concert A at half rate", 440, 22050},
    {"high", 5000, 44100},
};

class ToneGeneratorTest : public ::testing::TestWithParam<ToneCase> {};

// Blocks of 20 ms and of an odd length that ends mid-period give the very samples of one long
// block: no block starts the wave anew.
TEST_P(ToneGeneratorTest, PhaseRunsOnAcrossBlocks) {
  const ToneCase& c = GetParam();
  const std::vector<int16_t> whole = OneSecond(c.hz, c.sampleRate, c.sampleRate);
  EXPECT_EQ(OneSecond(c.hz, c.sampleRate, c.sampleRate / 50), whole);
  EXPECT_EQ(OneSecond(c.hz, c.sampleRate, 333), whole);
}

// A second of the tone rises through zero once per period, peaks at half of full scale and is
// the same on both channels.
TEST_P(ToneGeneratorTest, PlaysTheFrequencyAtHalfScale) {
  const ToneCase& c = GetParam();
  const std::vector<int16_t> samples = OneSecond(c.hz, c.sampleRate, c.sampleRate / 50);
  uint32_t rises = 0;
  int peak = 0;
  for (size_t i = 0; i < samples.size(); i += kChannels) {
    ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << i / kChannels;
    if (i > 0 && samples[i - kChannels] < 0 && samples[i] >= 0) ++rises;
    peak = std::max(peak, std::abs(samples[i]));
  }
  EXPECT_NEAR(rises, c.hz, 1);
  EXPECT_LE(peak, 16384);
  EXPECT_GE(peak, 16300);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneGeneratorTest, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace vorlix::testserver
