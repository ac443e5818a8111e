#pragma once

#include <cstdint>
#include <string>

namespace vorlix {

// The monitor cell's tooltip: the workplace's own server, its keyboard layout and where its
// session's sound plays, or why the layout or the sound are not as stored. `audio` is the
// AudioOutcome its client last reported.
std::string WorkplaceTip(const std::string& monitor, uint32_t audio);

}  // namespace vorlix
