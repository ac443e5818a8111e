#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/system/Process.h"

namespace vorlix::platform::test {

// How long a test waits for a child it started to answer or to end: a child that hangs, or a
// pipe end leaked into it, fails the test instead of stalling it.
inline constexpr uint32_t kChildMs = 10000;

// The test child program and a command line that runs it with args.
std::string TestChildPath();
std::string TestChildCommand(std::string_view args);

// Everything fd delivers until its writer is gone; a failure when that takes over kChildMs.
std::string ReadToEnd(int fd);

// Whether fd has bytes to read, or its writer is gone, within kChildMs.
bool ReadableSoon(int fd);

// Waits up to kChildMs for the child to end; one still running then fails the test and is killed.
// 0 once it has ended, else the wait's error.
uint32_t AwaitEnd(Process& child);

// The descriptors a child spawned now has open, not counting the one it reports them on.
std::set<int> FdsSeenByChild();

}  // namespace vorlix::platform::test
