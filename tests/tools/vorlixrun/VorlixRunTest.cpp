#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/TRegistry.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadLines.h"
#include "tests/support/RunTool.h"
#include "tests/support/TempRoot.h"

namespace vorlix {
namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A program for the start list. It waits until the test lets it go, which the test does only once
// vorlixrun has ended, then writes its arguments, and whether it leads a session of its own, to
// "argv" beside itself. Its output is let go at once, so that vorlixrun's end is seen.
constexpr const char* kMarkerProgram = R"sh(#!/bin/sh
exec >/dev/null 2>&1
dir=$(dirname "$0")
i=0
while [ ! -e "$dir/go" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done
[ -e "$dir/go" ] || exit 1
{
  printf '%s\n' "$@"
  [ "$(cut -d' ' -f6 /proc/$$/stat)" = "$$" ] && echo "session leader"
} >"$dir/argv.new"
mv "$dir/argv.new" "$dir/argv"
)sh";

void PutEntry(const char* name, const std::string& commandLine) {
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRunKey, true));
  reg.WriteString(name, commandLine);
}

class VorlixRunTest : public ::testing::Test {
 protected:
  // The marker program, written into `folder` below the test's root.
  std::filesystem::path MarkerProgramIn(const std::string& folder) const {
    const auto program = root_.Path() / folder / "marker";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << kMarkerProgram;
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    return program;
  }

  // Lets `program` go; the lines it wrote, none when it wrote nothing in time.
  static std::vector<std::string> Released(const std::filesystem::path& program) {
    const auto folder = program.parent_path();
    std::ofstream(folder / "go").close();
    test::RunEventsUntil([&] { return std::filesystem::exists(folder / "argv"); });
    return test::ReadLines(folder / "argv");
  }

  test::TempRoot root_;
};

TEST_F(VorlixRunTest, StartsEveryCommandLineOfTheListDetached) {
  struct Case {
    const char* name;
    const char* folder;
    bool quoted;
    std::string arguments;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"Quillory", "plain", false, " autostart", {"autostart", "session leader"}},
      {"Spaced",
       "with space",
       true,
       " autostart \"two words\"",
       {"autostart", "two words", "session leader"}},
  };
  for (const Case& c : cases) {
    const std::string program = MarkerProgramIn(c.folder).string();
    PutEntry(c.name, (c.quoted ? "\"" + program + "\"" : program) + c.arguments);
  }
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRunKey, false));
  reg.WriteInteger("NotACommand", 1);

  const test::ToolResult run = test::RunTool(VORLIXRUN);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Released(root_.Path() / c.folder / "marker"), c.written);
  }
}

TEST_F(VorlixRunTest, MissingKeyRunsNothing) {
  const test::ToolResult run = test::RunTool(VORLIXRUN);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
}

TEST_F(VorlixRunTest, ProgramThatCannotStartIsReportedAndTheOthersStillStart) {
  const auto program = MarkerProgramIn("plain");
  PutEntry("Gone", "/nonexistent/program autostart");
  PutEntry("Quillory", program.string() + " autostart");
  const test::ToolResult run = test::RunTool(VORLIXRUN);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output,
            "vorlixrun: cannot start Gone (/nonexistent/program autostart): No such file or "
            "directory\n");
  EXPECT_EQ(Released(program), (std::vector<std::string>{"autostart", "session leader"}));
}

TEST(VorlixRunAutostartEntry, IsAValidDesktopEntry) {
  const test::ToolResult check =
      test::RunTool(std::string("desktop-file-validate '") + DESKTOP_ENTRY + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output, "");
}

}  // namespace
}  // namespace vorlix
