#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/RunTool.h"

namespace vorlix::test {
namespace {

TEST(ImportPatchToolTest, PrintsTheSlotOrNoneAndExitsAccordingly) {
  const std::string pe32 = SAMPLE_PE32;
  const std::string pe32plus = SAMPLE_PE32PLUS;
  const struct {
    std::string arguments;
    int exitCode;
    const char* output;  // a pattern for the whole output
  } cases[] = {
      {pe32 + " user32.dll SetCursor", 0, "patched 0x[0-9A-F]{8} 0x[0-9A-F]{8}\n"},
      {pe32plus + " USER32.DLL setcursor", 0, "patched 0x[0-9A-F]{8} 0x[0-9A-F]{16}\n"},
      {pe32 + " madeup.dll '#7'", 0, "patched 0x[0-9A-F]{8} 0x80000007\n"},
      {pe32plus + " madeup.dll '#7'", 0, "patched 0x[0-9A-F]{8} 0x8000000000000007\n"},
      {pe32plus + " gdi32.dll SetCursor", 1, "none\n"},
      {pe32 + " madeup.dll '#8'", 1, "none\n"},
      {"/nonexistent.dll user32.dll SetCursor", 2, "importpatch: [^\n]+\n"},
      {std::string(PE_SOURCE_DIR) + "/sample.c user32.dll SetCursor", 2, "importpatch: [^\n]+\n"},
      {pe32 + " user32.dll '#x'", 2, "importpatch: [^\n]+\n"},
      {pe32 + " user32.dll", 2, "importpatch: [^\n]+\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolResult result = RunTool(std::string(IMPORTPATCH) + " " + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(std::regex_match(result.output, std::regex(c.output))) << result.output;
  }
}

}  // namespace
}  // namespace vorlix::test
