// The input path a client runs for every device read, through the real TZephDev::Read: whole
// records out of the open's shared ring into the tail of the unit buffer, then converted in
// place. Nothing on it may allocate or take a lock. Beside it, its floor in the same run: the
// same records through the bare ring, unconverted; the closing line gives the ratio.
//   build/bin/input_path_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inputdev/InputUnits.h"
#include "inputdev/TZephDev.h"
#include "platform/devices/RecordRing.h"
#include "tests/inputdev/DeviceClasses.h"
#include "tests/support/TempRoot.h"

namespace {

using vorlix::platform::RecordRing;

constexpr uint32_t kUnits = 56;  // the client's read buffer
constexpr uint32_t kMouseRecord = vorlix::kMouseRecordSize;
constexpr const char* kMousePath =
    "\\\\?\\HID#VID_046D&PID_C077#7&bench#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";

// The open's ring: the benchmarks fill it as the input service would.
RecordRing* ring = nullptr;

// The device file as a read with records waiting meets it (DeviceFile::Read): whole records out
// of the open's ring. No service takes part; requests and flushes succeed.
class RingFile {
 public:
  static uint32_t Open(const std::string&, RingFile& out) {
    out.open_ = true;
    return 0;
  }
  bool IsOpen() const { return open_; }
  uint32_t Read(void* buffer, uint32_t size, uint32_t& bytesRead) {
    bytesRead = ring->Pop(buffer, size / kMouseRecord) * kMouseRecord;
    return 0;
  }
  uint32_t Control(uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t& returned) {
    returned = 0;
    return 0;
  }
  uint32_t Flush() {
    ring->Drop();
    return 0;
  }
  void Close() { open_ = false; }

 private:
  bool open_ = false;
};

std::array<uint8_t, kMouseRecord> MoveRecord() {
  std::array<uint8_t, kMouseRecord> record{};
  const int32_t dx = 3;
  const int32_t dy = -2;
  record[4] = 0x01;  // left down
  std::memcpy(&record[12], &dx, 4);
  std::memcpy(&record[16], &dy, 4);
  return record;
}

void Fill(const std::array<uint8_t, kMouseRecord>& record) {
  for (uint32_t i = 0; i < kUnits; ++i) ring->Push(record.data());
}

// The floor: the records in and out of the ring, nothing converted.
void BM_BareRing(benchmark::State& state) {
  const auto record = MoveRecord();
  std::array<uint8_t, kUnits * kMouseRecord> records{};
  for (auto _ : state) {
    Fill(record);
    benchmark::DoNotOptimize(ring->Pop(records.data(), kUnits));
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_BareRing);

void BM_MouseRead(benchmark::State& state) {
  vorlix::TZephDev<vorlix::DeviceKind::kMouse, RingFile> mouse;
  if (mouse.OpenByPath(kMousePath) != 0) {
    state.SkipWithError("the mouse does not open");
    return;
  }
  const auto record = MoveRecord();
  alignas(4) std::array<uint8_t, kUnits * vorlix::kUnitSize> units{};
  uint32_t count = 0;
  for (auto _ : state) {
    Fill(record);
    if (mouse.Read(kUnits, units.data(), 0, count) != 0 || count != kUnits) {
      state.SkipWithError("a read delivered less than was queued");
      break;
    }
    benchmark::DoNotOptimize(units.data());
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_MouseRead);

// The console's report, closed by the line that sets the read beside its floor.
class RatioToFloor : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.benchmark_name() == "BM_MouseRead") read_ = run.GetAdjustedRealTime();
      if (run.benchmark_name() == "BM_BareRing") floor_ = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (read_ <= 0 || floor_ <= 0) return;
    std::printf("\nTZephDev::Read of %u moves / the bare ring: %.0f ns / %.0f ns = %.2f\n", kUnits,
                read_, floor_, read_ / floor_);
  }

 private:
  double read_ = 0;
  double floor_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The handle finds its device in a registry of the benchmark's own.
  const vorlix::test::TempRoot root;
  vorlix::test::DeviceClasses mice(vorlix::DeviceKind::kMouse);
  mice.InstallDriver();
  mice.Publish(kMousePath, true, 0);
  RecordRing own;
  if (RecordRing::Create(kMouseRecord, own) != 0) {
    std::fprintf(stderr, "input_path_bench: no ring\n");
    return 1;
  }
  ring = &own;
  RatioToFloor reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ring = nullptr;
  benchmark::Shutdown();
  return 0;
}
