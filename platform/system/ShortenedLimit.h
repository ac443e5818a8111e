#pragma once

// A fixed time limit of the programs that a fault test may shorten through the environment, so
// that waiting for the fault does not take the limit's whole length. Only ever shorter: a value
// that is not a number of milliseconds in 1..limitMs leaves limitMs. Any thread.
namespace vorlix::platform {

int ShortenedLimit(const char* variable, int limitMs);

}  // namespace vorlix::platform
