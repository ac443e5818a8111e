#pragma once

#include <string>
#include <vector>

#include "platform/display/Rect.h"
#include "platform/system/Process.h"
#include "tests/support/ReadLines.h"
#include "tests/support/TempRoot.h"

namespace vorlix::test {

// Runs the real programs for the end-to-end tests: a fresh VORLIX_ROOT, message boxes answered
// into a log, the manager's grid written to a file.
class SeatHarness {
 public:
  SeatHarness();

  // Starts a program from `folder` (the build's bin folder by default) with arguments.
  platform::Process Start(const std::string& program, const std::string& arguments = "",
                          const std::string& folder = BIN_DIR);
  // Runs it to its end; returns its exit code.
  uint32_t Run(const std::string& program, const std::string& arguments = "",
               const std::string& folder = BIN_DIR);

  std::vector<std::string> DialogLines() const;
  std::vector<std::string> GridLines() const;
  // One cell of the grid file (row 0 the header); empty when there is none.
  std::string GridCell(size_t row, size_t col) const;
  void SetRegistryValue(const std::string& name, const std::string& type, const std::string& data);

  const TempRoot& Root() const { return root_; }

 private:
  TempRoot root_;
};

// The pids of the living children of `parent`.
std::vector<int> ChildrenOf(int parent);
bool IsAlive(int pid);

// Top-level windows of the display named `title` that are mapped, with their rectangles.
std::vector<platform::Rect> MappedWindows(const std::string& title);

// Asks every mapped top-level window named `title` to close, as a window manager's close button
// does (WM_DELETE_WINDOW); the number of windows asked.
int CloseWindows(const std::string& title);

// Gives the first mapped top-level window named `title` the keyboard focus and taps `keysym`
// (an X keysym) on the XTest keyboard, as an operator answers a message box; false when no such
// window is mapped.
bool AnswerWindow(const std::string& title, unsigned long keysym);

// The living children of `parent` whose command line holds `text`.
std::vector<int> ChildrenRunning(int parent, const std::string& text);

}  // namespace vorlix::test
