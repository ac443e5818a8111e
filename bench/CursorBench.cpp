// The software cursor's drawing, against the floors it cannot beat, measured in the same run:
//   a flush of one full-window copy (1920 x 1080) with the cursor inside, against a bare
//   XShmPutImage of the same rectangle to the same window (goal: at most 1.2 times) and memcpy
//   of the same pixels;
//   a cursor-only job (the cursor moved by the agent), against a bare put of the cursor's
//   rectangle (goal: at most 2 times);
//   the diverted BitBlt of a display copy over the cursor, which only queues (goal: under 1 µs),
//   beside an eventfd signal.
// Every put counts until the X server has carried it out.
// Runs on $DISPLAY, or on an X server of its own (scripts/xdisplay) when that is not set.
//   build/bin/cursor_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/CursorDrawing.h"
#include "client/CursorHooks.h"
#include "common/ChannelProtocol.h"
#include "platform/system/Event.h"

namespace {

using namespace vorlix;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kImageBytes = size_t{kWidth} * kHeight * 4;
constexpr int kCursorX = 960;
constexpr int kCursorY = 540;

// Runs `command` and gives its first line of output.
std::string FirstLine(const std::string& command) {
  std::string line;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, pipe) != nullptr) line = buffer;
    ::pclose(pipe);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

// An X server with one 1920 x 1080 monitor when none is given.
class BenchDisplay {
 public:
  BenchDisplay() {
    if (std::getenv("DISPLAY") != nullptr) return;
    own_ = FirstLine(std::string(VORLIX_SOURCE_DIR) +
                     "/scripts/xdisplay start --monitors '1920x1080+0+0*'");
    if (!own_.empty()) ::setenv("DISPLAY", own_.c_str(), 1);
  }
  ~BenchDisplay() {
    if (!own_.empty()) FirstLine(std::string(VORLIX_SOURCE_DIR) + "/scripts/xdisplay stop " + own_);
  }

 private:
  std::string own_;
};

// A display window of the full size, the control's surface of it and its shared image, attached
// to the process's cursor drawing with a visible cursor in the middle.
struct Scene {
  Scene() {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    backDC = platform::CreateSharedPixelSurface(kWidth, kHeight, &pixels);
    controlDC = platform::GetDC(window);
    std::vector<uint32_t> arrow(32 * 32, 0xFF000000);
    shape = platform::CreateArgbCursor(32, 32, 0, 0, arrow.data());
    drawing.Cursor.LimitX = kWidth;
    drawing.Cursor.LimitY = kHeight;
    ready = backDC != nullptr && controlDC != nullptr && drawing.Attach(window);
    if (!ready) return;
    std::memset(pixels, 0x40, kImageBytes);
    HookedSetCursor(shape);
    CopyAll();
    MoveCursorTo(kCursorX);
    FlushDrawQueue();
  }
  ~Scene() {
    drawing.Detach();
    platform::DestroyCursor(shape);
    if (controlDC != nullptr) platform::ReleaseDC(window, controlDC);
    if (backDC != nullptr) platform::DeleteDC(backDC);
    if (display != nullptr) XCloseDisplay(display);
  }

  void CopyAll() {
    HookedBitBlt(controlDC, 0, 0, kWidth, kHeight, backDC, 0, 0, platform::SRCCOPY);
  }
  void MoveCursorTo(int x) {
    drawing.ApplyCursorState(drawing.inputSequence,
                             static_cast<uint32_t>(x) |
                                 static_cast<uint32_t>(kCursorY) << kCursorYShift | kCursorVisible);
  }

  CursorDrawing drawing;
  Display* display = nullptr;
  Window window = 0;
  void* pixels = nullptr;
  platform::HDC backDC = nullptr;
  platform::HDC controlDC = nullptr;
  platform::HCURSOR shape = nullptr;
  bool ready = false;
};

Scene* scene = nullptr;

// A shared-memory image on the benchmark's own connection: the floor of every put.
struct BarePut {
  explicit BarePut(int width, int height) {
    Display* display = scene->display;
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &info, width, height);
    info.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    XShmAttach(display, &info);
    XSync(display, False);
    shmctl(info.shmid, IPC_RMID, nullptr);
    gc = XCreateGC(display, scene->window, 0, nullptr);
  }
  ~BarePut() {
    XShmDetach(scene->display, &info);
    XFreeGC(scene->display, gc);
    XDestroyImage(image);
    shmdt(info.shmaddr);
  }
  void Put(int x, int y) {
    XShmPutImage(scene->display, scene->window, gc, image, 0, 0, x, y,
                 static_cast<unsigned>(image->width), static_cast<unsigned>(image->height), False);
    XSync(scene->display, False);
  }

  XShmSegmentInfo info{};
  XImage* image = nullptr;
  GC gc = nullptr;
};

bool Ready(benchmark::State& state) {
  if (scene != nullptr && scene->ready) return true;
  state.SkipWithError("no X server with a window to draw on");
  return false;
}

void BM_FlushFullWindowCopy(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    scene->CopyAll();
    FlushDrawQueue();
    platform::GdiFlush();
  }
}
BENCHMARK(BM_FlushFullWindowCopy)->UseRealTime();

void BM_BareShmPutFullWindow(benchmark::State& state) {
  if (!Ready(state)) return;
  BarePut put(kWidth, kHeight);
  for (auto _ : state) put.Put(0, 0);
}
BENCHMARK(BM_BareShmPutFullWindow)->UseRealTime();

void BM_MemcpyFullWindow(benchmark::State& state) {
  std::vector<char> from(kImageBytes, 1), to(kImageBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kImageBytes);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyFullWindow)->UseRealTime();

void BM_CursorOnlyJob(benchmark::State& state) {
  if (!Ready(state)) return;
  int step = 0;
  for (auto _ : state) {
    scene->MoveCursorTo(kCursorX + (++step & 1));
    FlushDrawQueue();
    platform::GdiFlush();
  }
}
BENCHMARK(BM_CursorOnlyJob)->UseRealTime();

void BM_BareCursorPut(benchmark::State& state) {
  if (!Ready(state)) return;
  BarePut put(32, 32);
  for (auto _ : state) put.Put(kCursorX, kCursorY);
}
BENCHMARK(BM_BareCursorPut)->UseRealTime();

// A block over the cursor, which only such copies are queued for. The queue keeps one job, so
// that neither the push nor the pop changes its event.
void BM_HookedBitBltQueuesACopy(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto copy = [] {
    HookedBitBlt(scene->controlDC, kCursorX - 32, kCursorY - 32, 64, 64, scene->backDC,
                 kCursorX - 32, kCursorY - 32, platform::SRCCOPY);
  };
  scene->MoveCursorTo(kCursorX);
  copy();
  DrawJob job;
  for (auto _ : state) {
    copy();
    scene->drawing.Queue.Pop(job);
  }
  scene->drawing.Queue.Clear();
}
BENCHMARK(BM_HookedBitBltQueuesACopy);

void BM_EventfdSignalAndReset(benchmark::State& state) {
  const platform::Event event(platform::Event::Reset::Manual);
  for (auto _ : state) {
    event.Set();
    event.ResetEvent();
  }
}
BENCHMARK(BM_EventfdSignalAndReset);

// Keeps each benchmark's time per iteration, in nanoseconds, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* what, const std::string& measured, const std::string& floor,
                  const char* goal) const {
    const auto m = times_.find(measured);
    const auto f = times_.find(floor);
    if (m == times_.end() || f == times_.end() || f->second <= 0) return;
    std::printf("%-46s %10.0f ns / %10.0f ns = %6.2f  (%s)\n", what, m->second, f->second,
                m->second / f->second, goal);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const BenchDisplay display;
  Scene own;
  scene = &own;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios, each against its floor in this run:\n");
  reporter.PrintRatio("full-window flush / bare XShmPutImage", "BM_FlushFullWindowCopy/real_time",
                      "BM_BareShmPutFullWindow/real_time", "goal <= 1.2");
  reporter.PrintRatio("full-window flush / memcpy of its pixels",
                      "BM_FlushFullWindowCopy/real_time", "BM_MemcpyFullWindow/real_time",
                      "for scale");
  reporter.PrintRatio("cursor-only job / bare put of its rectangle", "BM_CursorOnlyJob/real_time",
                      "BM_BareCursorPut/real_time", "goal <= 2");
  reporter.PrintRatio("diverted BitBlt, queued / eventfd signal+reset",
                      "BM_HookedBitBltQueuesACopy", "BM_EventfdSignalAndReset",
                      "goal: the first under 1000 ns");
  scene = nullptr;
  benchmark::Shutdown();
  return 0;
}
