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
  std::string bindAddress = "127.0.0.1";
  std::string redirectTo = "";
  std::string routingToken = "";
  PictureMode picture = PictureMode::kBlock;
  uint32_t fps = 10;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

const std::string kMostShapes = std::to_string(kMaxPointerShapes);
const std::string kLongestHostName = std::string(253, 'h');
const std::string kLongestToken = std::string(128, 't');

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
    {.name = "bind",
     .args = {"--bind", "127.0.0.2"},
     .pointerShapes = 0,
     .bindAddress = "127.0.0.2"},
    {.name = "highest loopback",
     .args = {"--bind", "127.255.255.255"},
     .pointerShapes = 0,
     .bindAddress = "127.255.255.255"},
    {.name = "redirect",
     .args = {"--redirect-to", "127.0.0.2"},
     .pointerShapes = 0,
     .redirectTo = "127.0.0.2"},
    {.name = "redirect to the longest name",
     .args = {"--redirect-to", kLongestHostName},
     .pointerShapes = 0,
     .redirectTo = kLongestHostName},
    {.name = "routing token",
     .args = {"--routing-token", kLongestToken, "--redirect-to", "broker.example"},
     .pointerShapes = 0,
     .redirectTo = "broker.example",
     .routingToken = kLongestToken},
    {.name = "full picture",
     .args = {"--picture", "full", "--fps", "30"},
     .pointerShapes = 0,
     .picture = PictureMode::kFull,
     .fps = 30},
    {.name = "block picture", .args = {"--picture", "block"}, .pointerShapes = 0},
    {.name = "most pictures", .args = {"--fps", "60"}, .pointerShapes = 0, .fps = 60},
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
    {"unknown picture", {"--picture", "video"}, std::nullopt},
    {"no pictures", {"--fps", "0"}, std::nullopt},
    {"too many pictures", {"--fps", "61"}, std::nullopt},
    {"bind beyond loopback", {"--bind", "128.0.0.1"}, std::nullopt},
    {"bind any address", {"--bind", "0.0.0.0"}, std::nullopt},
    {"bind a name", {"--bind", "localhost"}, std::nullopt},
    {"bind a short form", {"--bind", "127.1"}, std::nullopt},
    {"bind IPv6", {"--bind", "::1"}, std::nullopt},
    {"redirect to nothing", {"--redirect-to", ""}, std::nullopt},
    {"redirect to a blank", {"--redirect-to", "broker example"}, std::nullopt},
    {"redirect to a control character", {"--redirect-to", "broker\texample"}, std::nullopt},
    {"redirect to too long a name", {"--redirect-to", kLongestHostName + "h"}, std::nullopt},
    {"routing token without a redirect", {"--routing-token", "t"}, std::nullopt},
    {"routing token too long",
     {"--redirect-to", "127.0.0.2", "--routing-token", kLongestToken + "t"},
     std::nullopt},
    {"routing token with a blank",
     {"--redirect-to", "127.0.0.2", "--routing-token", "a b"},
     std::nullopt},
};

class ServerOptionsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ServerOptionsTest, ReadsTheOptionsOrRefusesThem) {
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
  EXPECT_EQ(options->bindAddress, c.bindAddress);
  EXPECT_EQ(options->redirectTo, c.redirectTo);
  EXPECT_EQ(options->routingToken, c.routingToken);
  EXPECT_EQ(options->picture, c.picture);
  EXPECT_EQ(options->fps, c.fps);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ServerOptionsTest, ::testing::ValuesIn(kCases),
                         test::CaseName());

}  // namespace
}  // namespace vorlix::testserver
