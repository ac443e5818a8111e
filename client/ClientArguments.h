#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorlix {

// The client's command line: workplace, top, left, height, width, the command pipe's read end
// and the reply pipe's write end; a standalone start adds the keyboard and mouse ids.
struct ClientArguments {
  static constexpr size_t kManagerCount = 7;
  static constexpr size_t kStandaloneCount = 9;

  int32_t Workplace = 0;
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t PipeIn = -1;
  int32_t PipeOut = -1;
  // -1 unless standalone.
  int32_t KbdId = -1;
  int32_t MouId = -1;
  // Exactly nine arguments; any other count of seven or more is a manager's start whose extra
  // arguments are ignored.
  bool Standalone = false;

  // `args` without the program name. Fewer than seven: nullopt. A value that is not a whole
  // 32-bit decimal raises EConvertError naming it; nothing is taken then.
  static std::optional<ClientArguments> Parse(std::span<const std::string> args);
};

}  // namespace vorlix
