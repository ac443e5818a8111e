#include "tests/system/SeatHarness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/ProcessStat.h"
#include "tests/support/RunTool.h"

namespace vorlix::test {

SeatHarness::SeatHarness() {
  ::setenv("VORLIX_DIALOG_LOG", (root_.Path() / "dialogs.log").c_str(), 1);
  ::setenv("VORLIX_GRID_FILE", (root_.Path() / "grid.txt").c_str(), 1);
  const auto runtime = root_.Path() / "xdg";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

platform::Process SeatHarness::Start(const std::string& program, const std::string& arguments,
                                     const std::string& folder) {
  platform::Process process;
  const std::string path = folder + "/" + program;
  platform::Process::Spawn(path, "\"" + path + "\" " + arguments, platform::PriorityClass::Normal,
                           process);
  return process;
}

uint32_t SeatHarness::Run(const std::string& program, const std::string& arguments,
                          const std::string& folder) {
  platform::Process process = Start(program, arguments, folder);
  if (process.Wait(60000) != 0) {
    ::kill(process.Pid(), SIGKILL);
    process.Wait(platform::kInfinite);
    return 0xFFFFFFFF;
  }
  return process.ExitCode();
}

std::vector<std::string> SeatHarness::DialogLines() const {
  return ReadLines(root_.Path() / "dialogs.log");
}

std::vector<std::string> SeatHarness::GridLines() const {
  return ReadLines(root_.Path() / "grid.txt");
}

std::string SeatHarness::GridCell(size_t row, size_t col) const {
  const auto lines = GridLines();
  if (row >= lines.size()) return {};
  std::istringstream cells(lines[row]);
  std::string cell;
  for (size_t i = 0; i <= col; ++i) {
    if (!std::getline(cells, cell, '\t')) return {};
  }
  return cell;
}

void SeatHarness::SetRegistryValue(const std::string& name, const std::string& type,
                                   const std::string& data) {
  RunTool(std::string(BIN_DIR) + "/vorlixreg add 'HKLM\\Software\\Brackenholt\\Vorlix' /v " + name +
          " /t " + type + " /d '" + data + "' /f");
}

std::vector<int> ChildrenOf(int parent) {
  std::vector<int> children;
  DIR* proc = ::opendir("/proc");
  while (const dirent* e = ::readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    const ProcessStat stat = ReadProcessStat(pid);
    if (stat.Field(4) == std::to_string(parent) && stat.Field(3) != "Z") children.push_back(pid);
  }
  ::closedir(proc);
  return children;
}

bool IsAlive(int pid) {
  const std::string state = ReadProcessStat(pid).Field(3);
  return !state.empty() && state != "Z";
}

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The window's title as window managers read it: _NET_WM_NAME, else WM_NAME.
std::string WindowName(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &items,
                         &left, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  char* plain = nullptr;
  if (name.empty() && XFetchName(display, window, &plain) && plain != nullptr) name = plain;
  if (plain != nullptr) XFree(plain);
  return name;
}

// Calls `visit` with every mapped top-level window named `title`. A window may go while it is
// looked at (a message box closing): the error that brings is passed over.
void ForEachMappedWindow(Display* display, const std::string& title,
                         const std::function<void(Window, const XWindowAttributes&)>& visit) {
  const auto previous = XSetErrorHandler(IgnoreXError);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (WindowName(display, children[i]) == title &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      visit(children[i], attributes);
    }
  }
  if (children) XFree(children);
  XSync(display, False);
  XSetErrorHandler(previous);
}

}  // namespace

std::vector<platform::Rect> MappedWindows(const std::string& title) {
  std::vector<platform::Rect> found;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return found;
  ForEachMappedWindow(display, title, [&](Window, const XWindowAttributes& a) {
    found.push_back({a.x, a.y, a.x + a.width, a.y + a.height});
  });
  XCloseDisplay(display);
  return found;
}

int CloseWindows(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  int asked = 0;
  ForEachMappedWindow(display, title, [&](Window window, const XWindowAttributes&) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    ++asked;
  });
  XCloseDisplay(display);
  return asked;
}

bool AnswerWindow(const std::string& title, unsigned long keysym) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  Window found = None;
  ForEachMappedWindow(display, title, [&](Window window, const XWindowAttributes&) {
    if (found == None) found = window;
  });
  if (found != None) {
    XSetInputFocus(display, found, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = found;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    for (const int type : {KeyPress, KeyRelease}) {
      event.type = type;
      XSendEvent(display, found, True, KeyPressMask | KeyReleaseMask, &event);
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return found != None;
}

std::vector<int> ChildrenRunning(int parent, const std::string& text) {
  std::vector<int> found;
  for (const int pid : ChildrenOf(parent)) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(text) != std::string::npos) found.push_back(pid);
  }
  return found;
}

}  // namespace vorlix::test
