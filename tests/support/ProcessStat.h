#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vorlix::test {

// A process's /proc/PID/stat: its command name (as the kernel cuts it, 15 bytes) and the fields
// after it, from field 3 (state) on; nothing once the process is gone. The name may hold spaces
// and brackets, so the fields start after the last ')'.
struct ProcessStat {
  std::string name;
  std::vector<std::string> fields;

  // Field n as proc(5) numbers them (3 the state, 4 the parent); empty when there is none.
  std::string Field(size_t n) const { return n >= 3 && n - 3 < fields.size() ? fields[n - 3] : ""; }
  // utime + stime in clock ticks; 0 once the process is gone.
  long CpuTicks() const {
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
  }
};

inline ProcessStat ReadProcessStat(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  ProcessStat stat;
  if (open == std::string::npos || close == std::string::npos || close < open) return stat;
  stat.name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) stat.fields.push_back(field);
  return stat;
}

}  // namespace vorlix::test
