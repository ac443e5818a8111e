#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Pipe.h"
#include "platform/system/Process.h"

namespace vorlix::test {

// A vorlixcln with its two pipes held by the test as the manager holds them.
class ClientProcess {
 public:
  ClientProcess() = default;
  // Ends the client with SIGTERM; a client that does not end in time fails the test.
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  // Starts `vorlixcln WORKPLACE TOP LEFT HEIGHT WIDTH IN OUT [extra]` and reads its ready
  // message; false (with `error` set) when that fails.
  bool Start(const std::string& geometry, const std::string& extra, std::string& error);
  // One command and its reply's value; ~0 when the pipes fail.
  uint32_t Request(uint32_t command, uint32_t value = 0);

 private:
  platform::Process process_;
  platform::Handle commands_;
  platform::Handle replies_;
};

}  // namespace vorlix::test
