#include "tools/testserver/RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/ChannelMessageText.h"
#include "platform/system/WriteAll.h"

namespace vorlix::testserver {

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordFile::Open(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

void RecordFile::Append(std::string_view message) {
  if (fd_ >= 0) AppendLine(FormatChannelMessage(message));
}

void RecordFile::AppendLine(std::string_view text) {
  if (fd_ < 0) return;
  // One write per line: O_APPEND keeps the lines of several connections whole.
  const std::string line = std::string(text) + "\n";
  size_t written = 0;
  platform::WriteAll(fd_, line.data(), line.size(), written);
}

}  // namespace vorlix::testserver
