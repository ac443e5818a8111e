// The client's input path, end to end, beside its floor, in one run:
//   a key and a mouse move, from the record the input service writes into the open handle's ring
//   (the real service, in this process) to the chInput bytes the input thread hands to the
//   control's send: p50 and p99 over single events, each sent only after the last arrived;
//   the floor: an eventfd wake-up between two threads (goal: the path's p99 at most 3 times the
//   floor's p99);
//   a mouse read of 56 move units folded into one message: time per read.
// Every figure counts the allocations the whole process made while it was measured.
//   build/bin/input_latency_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "client/ConnectionState.h"
#include "client/CursorDrawing.h"
#include "client/TInputThread.h"
#include "common/ChannelProtocol.h"
#include "drivers/InputService.h"
#include "inputdev/InputUnits.h"
#include "platform/system/Event.h"
#include "platform/system/ThreadPriority.h"

namespace {

std::atomic<uint64_t> allocations{0};

}  // namespace

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

using namespace vorlix;
using Clock = std::chrono::steady_clock;

constexpr int kSamples = 5000;

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Sorts the samples and reports p50 and p99 (µs) and the allocations per sample.
void Report(benchmark::State& state, std::vector<double>& samples, uint64_t allocated) {
  std::sort(samples.begin(), samples.end());
  state.counters["p50_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[samples.size() * 99 / 100];
  state.counters["allocs"] = static_cast<double>(allocated) / static_cast<double>(samples.size());
}

// The service with one keyboard and one mouse on a runtime folder of its own, run on its thread;
// records are queued on that thread, as a backend queues them.
class Service {
 public:
  Service() {
    char folder[] = "/tmp/vorlix-bench-XXXXXX";
    root_ = mkdtemp(folder);
    setenv("VORLIX_ROOT", root_.c_str(), 1);
    ok_ = service_.Start() == 0 &&
          service_.Hub().Plug(DeviceKind::kKeyboard, "bench-kbd", false, {}) == 0 &&
          service_.Hub().Plug(DeviceKind::kMouse, "bench-mou", false, {}) == 0;
    service_.Watch(inject_.Fd(), [this] { Inject(); });
    thread_ = std::thread([this] { service_.Run(stop_.Fd()); });
  }
  ~Service() {
    stop_.Set();
    thread_.join();
    std::filesystem::remove_all(root_);
  }
  bool Ok() const { return ok_; }

  // Queues one record on the service's thread; `queuedAt` is when the service wrote it.
  void Queue(DeviceKind kind, const void* record) {
    kind_ = kind;
    std::memcpy(record_, record, RecordSize(kind));
    inject_.Set();
  }
  Clock::time_point QueuedAt() const { return queuedAt_.load(); }

 private:
  void Inject() {
    inject_.ResetEvent();
    queuedAt_ = Clock::now();
    service_.Hub().Queue(kind_, kind_ == DeviceKind::kMouse ? "bench-mou" : "bench-kbd", record_,
                         1);
  }

  std::string root_;
  drivers::InputService service_;
  platform::Event inject_;
  platform::Event stop_;
  DeviceKind kind_ = DeviceKind::kKeyboard;
  alignas(8) unsigned char record_[kMouseRecordSize] = {};
  std::atomic<Clock::time_point> queuedAt_{};
  std::thread thread_;
  bool ok_ = false;
};

// A connected client's input thread on the service's devices; it notes when each message is
// handed to the send.
class Client {
 public:
  Client() {
    drawing_.Cursor.LimitX = 1920;
    drawing_.Cursor.LimitY = 1080;
    drawing_.Cursor.SetPosition(960, 540);
    kbdId_ = kbd_.GetDeviceList().empty() ? -1 : kbd_.GetDeviceList().front().Id;
    mouId_ = mou_.GetDeviceList().empty() ? -1 : mou_.GetDeviceList().front().Id;
    thread_.emplace(InputSeat{state_, kbd_, mou_, kbdId_, mouId_, kbdEvent_, mouEvent_, deviceLock_,
                              buffer_, input_},
                    &drawing_);
  }
  ~Client() { thread_.reset(); }

  // Waits until the next message was handed over; when that was.
  std::optional<Clock::time_point> NextSent() {
    const platform::Event* events[] = {&sent_};
    if (platform::WaitAny(events, 2000) != 0) return std::nullopt;
    sent_.ResetEvent();
    return sentAt_.load();
  }

 private:
  CursorDrawing drawing_;
  std::atomic<int8_t> state_{LOGGEDON};
  TZephKbd kbd_;
  TZephMou mou_;
  std::atomic<int32_t> kbdId_{-1};
  std::atomic<int32_t> mouId_{-1};
  platform::Event kbdEvent_;
  platform::Event mouEvent_;
  Mutex deviceLock_;
  uint8_t buffer_[4 + kMaxInputUnits * kUnitSize] = {};
  platform::Event sent_;
  std::atomic<Clock::time_point> sentAt_{};
  SessionInput input_{&drawing_,
                      [this](uint16_t, const void*, uint16_t) {
                        sentAt_ = Clock::now();
                        sent_.Set();
                      },
                      [](const platform::RdpInputEvent*, uint32_t) {}};
  std::optional<TInputThread> thread_;
};

Service* service = nullptr;
Client* client = nullptr;

void MeasurePath(benchmark::State& state, DeviceKind kind, const void* record) {
  if (service == nullptr || !service->Ok()) {
    state.SkipWithError("the input service did not start");
    return;
  }
  // The thread opens its devices on its first active pass.
  service->Queue(kind, record);
  client->NextSent();
  std::vector<double> samples;
  samples.reserve(kSamples);
  const auto settle = std::chrono::microseconds(50);
  const uint64_t before = allocations;
  for (auto _ : state) {
    std::this_thread::sleep_for(settle);
    service->Queue(kind, record);
    const auto sent = client->NextSent();
    if (!sent) {
      state.SkipWithError("a record never reached the send");
      return;
    }
    const double latency = Microseconds(*sent - service->QueuedAt());
    samples.push_back(latency);
    state.SetIterationTime(latency / 1e6);
  }
  Report(state, samples, allocations - before);
}

void BM_KeyPath(benchmark::State& state) {
  RawKeyboardRecord key{};
  key.makeCode = 0x1E;
  MeasurePath(state, DeviceKind::kKeyboard, &key);
}
BENCHMARK(BM_KeyPath)->UseManualTime()->Iterations(kSamples);

void BM_MouseMovePath(benchmark::State& state) {
  RawMouseRecord move{};
  move.lastX = 1;
  MeasurePath(state, DeviceKind::kMouse, &move);
}
BENCHMARK(BM_MouseMovePath)->UseManualTime()->Iterations(kSamples);

// One thread sets an event another waits on, as the service wakes the input thread.
void BM_EventfdWakeUp(benchmark::State& state) {
  platform::Event wake;
  platform::Event back;
  std::atomic<Clock::time_point> setAt{};
  std::atomic<Clock::time_point> wokeAt{};
  std::atomic<bool> done{false};
  // At the input thread's priority, so that both wake-ups are alike.
  std::thread waiter([&] {
    platform::SetThreadTimeCritical(true);
    const platform::Event* events[] = {&wake};
    while (!done) {
      if (platform::WaitAny(events, 200) != 0) continue;
      wokeAt = Clock::now();
      wake.ResetEvent();
      back.Set();
    }
  });
  std::vector<double> samples;
  samples.reserve(kSamples);
  const platform::Event* backs[] = {&back};
  // Let the waiter get to its wait before each wake, as the input thread is when an event comes.
  const auto settle = std::chrono::microseconds(50);
  const uint64_t before = allocations;
  for (auto _ : state) {
    std::this_thread::sleep_for(settle);
    setAt = Clock::now();
    wake.Set();
    platform::WaitAny(backs, 2000);
    back.ResetEvent();
    const double latency = Microseconds(wokeAt.load() - setAt.load());
    samples.push_back(latency);
    state.SetIterationTime(latency / 1e6);
  }
  const uint64_t allocated = allocations - before;
  done = true;
  waiter.join();
  Report(state, samples, allocated);
}
BENCHMARK(BM_EventfdWakeUp)->UseManualTime()->Iterations(kSamples);

// 56 move units: the cursor moved 56 times and one message sent; to the agent (argument 0) or
// as the server's own input (1).
void BM_MouseReadOf56Moves(benchmark::State& state) {
  CursorDrawing drawing;
  drawing.Cursor.LimitX = 1920;
  drawing.Cursor.LimitY = 1080;
  drawing.Cursor.SetPosition(960, 540);
  std::atomic<int8_t> connected{DISCONNECTED};
  TZephKbd kbd;
  TZephMou mou;
  std::atomic<int32_t> none{-1};
  platform::Event kbdEvent, mouEvent;
  Mutex deviceLock;
  uint8_t buffer[4 + kMaxInputUnits * kUnitSize] = {};
  int messages = 0;
  SessionInput input(
      &drawing, [&](uint16_t, const void*, uint16_t) { ++messages; },
      [&](const platform::RdpInputEvent*, uint32_t) { ++messages; });
  input.Start(state.range(0) == 1);
  TInputThread thread(
      InputSeat{connected, kbd, mou, none, none, kbdEvent, mouEvent, deviceLock, buffer, input},
      &drawing);
  uint8_t units[kMaxInputUnits * kUnitSize] = {};
  for (uint32_t i = 0; i < kMaxInputUnits; ++i) {
    uint8_t* unit = units + i * kUnitSize;
    WriteField<int32_t>(unit, kMouseDx, (i % 2 == 0) ? 1 : -1);
    WriteField(unit, kMouseFlags, MOUSEEVENTF_MOVE);
  }
  const uint64_t before = allocations;
  for (auto _ : state) thread.ForwardMouseUnits(units, kMaxInputUnits);
  state.counters["allocs"] =
      static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
  state.counters["messages_per_read"] =
      static_cast<double>(messages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MouseReadOf56Moves)->Arg(0)->Arg(1);

// Keeps each benchmark's counters for the closing lines.
class PercentileReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      for (const auto& [name, counter] : run.counters) {
        counters_[run.benchmark_name()][name] = counter.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintPath(const char* what, const std::string& path, const std::string& floor) const {
    const auto p = Find(path);
    const auto f = Find(floor);
    if (p == nullptr || f == nullptr) return;
    std::printf(
        "%-10s p50 %7.1f µs  p99 %7.1f µs | floor p50 %5.1f µs  p99 %5.1f µs | "
        "p99 ratio %5.2f (goal <= 3) | allocations per event %.2f\n",
        what, p->at("p50_us"), p->at("p99_us"), f->at("p50_us"), f->at("p99_us"),
        p->at("p99_us") / f->at("p99_us"), p->at("allocs"));
  }

 private:
  const std::map<std::string, double>* Find(const std::string& prefix) const {
    for (const auto& [name, counters] : counters_) {
      if (name.starts_with(prefix)) return &counters;
    }
    return nullptr;
  }
  std::map<std::string, std::map<std::string, double>> counters_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Service ownService;
  service = &ownService;
  Client ownClient;
  client = &ownClient;
  PercentileReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nthe input path beside an eventfd wake-up between two threads, in this run:\n");
  reporter.PrintPath("key", "BM_KeyPath", "BM_EventfdWakeUp");
  reporter.PrintPath("mouse move", "BM_MouseMovePath", "BM_EventfdWakeUp");
  client = nullptr;
  service = nullptr;
  benchmark::Shutdown();
  return 0;
}
