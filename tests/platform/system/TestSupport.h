#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vorlix::platform::test {

// The test child program and a command line that runs it with args.
std::string TestChildPath();
std::string TestChildCommand(std::string_view args);

// Everything fd delivers until its writer is gone.
std::string ReadToEnd(int fd);

// The descriptors a child spawned now has open, not counting the one it reports them on.
std::set<int> FdsSeenByChild();

}  // namespace vorlix::platform::test
