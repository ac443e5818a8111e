#include "tools/testserver/ServerOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tools/testserver/PointerShapes.h"

namespace vorlix::testserver {
namespace {

using std::chrono::seconds;

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  // Nothing when the arguments are refused.
  std::optional<uint32_t> pointerShapes;
  std::optional<seconds> stallReads = std::nullopt;
  std::optional<uint32_t> toneHz = std::nullopt;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

const std::string kMostShapes = std::to_string(kMaxPointerShapes);

const ParseCase kCases[] = {
    {"neither", {}, 0},
    {"shapes", {"--pointer-shapes", "25"}, 25},
    {"one shape", {"--pointer-shapes", "1"}, 1},
    {"most shapes", {"--pointer-shapes", kMostShapes}, kMaxPointerShapes},
    {"stall", {"--stall-reads", "5"}, 0, seconds(5)},
    {"stall of a day", {"--stall-reads", "86400"}, 0, seconds(86400)},
    {"both", {"--stall-reads", "2", "--pointer-shapes", "0x10"}, 16, seconds(2)},
    {"lowest tone", {"--tone", "20"}, 0, std::nullopt, 20},
    {"highest tone", {"--tone", "20000"}, 0, std::nullopt, 20000},
    {"no shapes", {"--pointer-shapes", "0"}, std::nullopt},
    {"more shapes than told apart",
     {"--pointer-shapes", std::to_string(kMaxPointerShapes + 1)},
     std::nullopt},
    {"shapes not a number", {"--pointer-shapes", "many"}, std::nullopt},
    {"shapes negative", {"--pointer-shapes", "-3"}, std::nullopt},
    {"shapes without a count", {"--pointer-shapes"}, std::nullopt},
    {"no stall", {"--stall-reads", "0"}, std::nullopt},
    {"stall over a day", {"--stall-reads", "86401"}, std::nullopt},
    {"stall with a unit", {"--stall-reads", "5s"}, std::nullopt},
    {"stall without seconds", {"--stall-reads"}, std::nullopt},
    {"tone too low", {"--tone", "19"}, std::nullopt},
    {"tone too high", {"--tone", "20001"}, std::nullopt},
    {"tone not a number", {"--tone", "A4"}, std::nullopt},
};

class ServerOptionsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ServerOptionsTest, ReadsPointerShapesStalledReadsAndTone) {
  const ParseCase& c = GetParam();
  std::vector<std::string> words = {"vorlix-testserver", "--port", "0", "--cert-dir", "/certs"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  std::string error;
  const auto options = ParseServerOptions(static_cast<int>(argv.size()), argv.data(), error);
  ASSERT_EQ(options.has_value(), c.pointerShapes.has_value()) << error;
  if (!options) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options->pointerShapes, *c.pointerShapes);
  EXPECT_EQ(options->stallReads, c.stallReads);
  EXPECT_EQ(options->toneHz, c.toneHz);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ServerOptionsTest, ::testing::ValuesIn(kCases),
                         test::CaseName());

}  // namespace
}  // namespace vorlix::testserver
