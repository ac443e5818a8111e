#include "client/ClientArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/StrToInt.h"

namespace vorlix {
namespace {

using Args = std::vector<std::string>;

std::string Describe(const ClientArguments& a) {
  return std::to_string(a.Workplace) + " " + std::to_string(a.Top) + " " + std::to_string(a.Left) +
         " " + std::to_string(a.Height) + " " + std::to_string(a.Width) + " " +
         std::to_string(a.PipeIn) + " " + std::to_string(a.PipeOut) + " " +
         std::to_string(a.KbdId) + " " + std::to_string(a.MouId) +
         (a.Standalone ? " standalone" : "");
}

TEST(ClientArguments, CountsDecideTheKindOfStart) {
  const struct {
    Args args;
    std::string parsed;  // empty: too few
  } cases[] = {
      {{"1", "0", "800", "480", "640", "5"}, ""},
      {{"1", "0", "800", "480", "640", "5", "6"}, "1 0 800 480 640 5 6 -1 -1"},
      {{"2", "-1024", "-1280", "1024", "+1280", "-1", "-1", "3"},
       "2 -1024 -1280 1024 1280 -1 -1 -1 -1"},
      {{"1", "0", "800", "480", "640", "-1", "-1", "3", "4"},
       "1 0 800 480 640 -1 -1 3 4 standalone"},
      {{"1", "0", "800", "480", "640", "5", "6", "3", "4", "x"}, "1 0 800 480 640 5 6 -1 -1"},
  };
  for (const auto& c : cases) {
    const auto parsed = ClientArguments::Parse(c.args);
    EXPECT_EQ(parsed ? Describe(*parsed) : "", c.parsed) << c.args.size() << " arguments";
  }
}

TEST(ClientArguments, ABadNumberIsNamedInTheError) {
  const Args good = {"1", "0", "800", "480", "640", "-1", "-1", "3", "4"};
  for (const std::string bad : {"", "x", "12a", " 1", "2147483648", "-2147483649", "0x10"}) {
    for (size_t at = 0; at < good.size(); ++at) {
      Args args = good;
      args[at] = bad;
      try {
        ClientArguments::Parse(args);
        ADD_FAILURE() << "'" << bad << "' at " << at << " was taken";
      } catch (const EConvertError& error) {
        EXPECT_EQ(error.what(), "'" + bad + "' is not a valid integer value");
      }
    }
  }
}

}  // namespace
}  // namespace vorlix
