#pragma once

#include <cstdint>
#include <string>

namespace vorlix {

// The monitor cell's tooltip: the workplace's keyboard layout and where its session's sound
// plays, or why either is not as stored. `audio` is the AudioOutcome its client last reported.
std::string WorkplaceTip(const std::string& monitor, uint32_t audio);

}  // namespace vorlix
