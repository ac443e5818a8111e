#include "client/ClientArguments.h"

#include "common/StrToInt.h"

namespace vorlix {

std::optional<ClientArguments> ClientArguments::Parse(std::span<const std::string> args) {
  if (args.size() < kManagerCount) return std::nullopt;
  ClientArguments parsed;
  parsed.Workplace = StrToInt(args[0]);
  parsed.Top = StrToInt(args[1]);
  parsed.Left = StrToInt(args[2]);
  parsed.Height = StrToInt(args[3]);
  parsed.Width = StrToInt(args[4]);
  parsed.PipeIn = StrToInt(args[5]);
  parsed.PipeOut = StrToInt(args[6]);
  if (args.size() == kStandaloneCount) {
    parsed.KbdId = StrToInt(args[7]);
    parsed.MouId = StrToInt(args[8]);
    parsed.Standalone = true;
  }
  return parsed;
}

}  // namespace vorlix
