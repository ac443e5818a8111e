// Raw device records, as the input service queues them, through a handle's read: the Pause
// collapse and the conversion into units in the caller's buffer. The first byte picks the kind
// and how many units a read asks for; the rest is what the service has queued.
#include <cstdint>
#include <vector>

#include "common/ChannelProtocol.h"
#include "fuzz/FuzzRoot.h"
#include "fuzz/Require.h"
#include "inputdev/TZephDev.h"
#include "tests/inputdev/DeviceClasses.h"
#include "tests/inputdev/FakeDeviceFile.h"

namespace {

using namespace vorlix;
using fuzz::Require;
using test::FakeDriver;

constexpr const char* kDevicePath = "\\\\?\\HID#VID_046D&PID_C31C#fuzz#{cc2b81d0}";
// A read whose Pause was cut short finds its rest queued at its first poll, so it never sleeps.
const std::vector<uint8_t> kPauseRest(3 * kKeyboardRecordSize, 0);
// Plenty for any input: each read takes at least one record or ends the loop.
constexpr int kMaxReads = 10000;

template <DeviceKind Kind>
struct OpenDevice {
  OpenDevice() {
    test::DeviceClasses classes(Kind);
    classes.InstallDriver();
    classes.Publish(kDevicePath, true, 0);
    Require(handle.OpenByPath(kDevicePath) == 0, "the published device opens");
  }
  TZephDev<Kind, test::FakeDeviceFile> handle;
};

FakeDriver* gDriver = nullptr;
OpenDevice<DeviceKind::kKeyboard>* gKeyboard = nullptr;
OpenDevice<DeviceKind::kMouse>* gMouse = nullptr;

template <DeviceKind Kind>
void CheckUnits(const std::vector<uint8_t>& units, uint32_t count, uint32_t maxUnits) {
  Require(count <= maxUnits, "no more units than asked for");
  const uint32_t type = Kind == DeviceKind::kMouse ? kUnitTypeMouse : kUnitTypeKeyboard;
  for (uint32_t k = 0; k < count; ++k) {
    Require(ReadField<uint32_t>(units.data() + k * kUnitSize, kUnitType) == type, "unit type");
  }
}

template <DeviceKind Kind>
void ReadAll(TZephDev<Kind, test::FakeDeviceFile>& handle, uint32_t maxUnits) {
  // Exactly the caller's buffer, so that a write past it is caught.
  std::vector<uint8_t> units(maxUnits * kUnitSize);
  for (int reads = 0; reads < kMaxReads && !gDriver->queued.empty(); ++reads) {
    gDriver->polls = 0;
    uint32_t count = 0;
    const uint32_t error = handle.Read(maxUnits, units.data(), 0, count);
    Require(error == 0 || count == 0, "a failed read delivers nothing");
    CheckUnits<Kind>(units, count, maxUnits);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Removed when the fuzzer exits; the handles stay open in it until then.
  static fuzz::FuzzRoot root;
  gDriver = new FakeDriver();
  test::gFakeDriver = gDriver;
  gDriver->arriving = kPauseRest;
  gDriver->arrivesAtPoll = 1;
  gKeyboard = new OpenDevice<DeviceKind::kKeyboard>();
  gMouse = new OpenDevice<DeviceKind::kMouse>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t maxUnits = (data[0] & 0x7F) % kMaxInputUnits + 1;
  gDriver->queued.assign(data + 1, data + size);
  if (data[0] & 0x80) {
    ReadAll(gMouse->handle, maxUnits);
  } else {
    ReadAll(gKeyboard->handle, maxUnits);
  }
  gDriver->queued.clear();
  gDriver->requests.clear();
  return 0;
}
