#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/ChannelProtocol.h"
#include "inputdev/TZephKbdMgr.h"
#include "inputdev/TZephMouMgr.h"
#include "manager/TKbdInfo.h"
#include "manager/TMonitorInfo.h"
#include "manager/TMouInfo.h"
#include "platform/registry/TRegistry.h"

namespace vorlix {

// Which keyboard and mouse belong to which workplace: the stored bindings under
// "Software\Brackenholt\Vorlix\Links" (a value per workplace, named after its monitor, holding
// "KEYBOARDPATH MOUSEPATH") and the binding run, in which the operator types, at each
// workplace, its symbol and Enter on the keyboard meant for it, then the symbol of the mouse
// meant for it and Pause. During a run the manager reads every device taking part itself and
// drives the clients' selection screens. GUI thread; a registry error raises
// ERegistryException.
//
// It keeps one keyboard and one mouse manager for its whole life, so the ids it hands to the
// clients always stem from one numbering.
class DeviceBinding {
 public:
  // `refresh` shows the workplaces' device paths (RefreshDeviceColumns).
  DeviceBinding(std::vector<TMonitorInfo>& monitors, std::function<void()> refresh);

  // Restores the stored bindings into the table and sets their devices to `mode`; the number
  // of valid stored values. Values that cannot be used make it rewrite the stored bindings.
  int32_t LoadLinks(uint32_t mode);
  // Stores the table's bindings, setting the bound devices to mode 1 when asked. A value that
  // cannot be written raises, once the others are written, naming every workplace not stored.
  void SaveLinks(bool setModes);
  // The present device's path for an id, or empty.
  std::string KeyboardPath(int32_t id) const { return kbdMgr_.GetDevicePath(id); }
  std::string MousePath(int32_t id) const { return mouMgr_.GetDevicePath(id); }
  // The present device with this id; an empty entry when there is none.
  InpDevInfo Keyboard(int32_t id) const { return kbdMgr_.GetDevice(id); }
  InpDevInfo Mouse(int32_t id) const { return mouMgr_.GetDevice(id); }

  // Starts a run: every workplace loses its devices and shows its selection screen, and every
  // present device (only HID ones where PS/2 ones are not used) is taken over.
  void BeginBinding(bool noPS2Kbd, bool noPS2Mouse);
  // One pass over the devices taking part; false when the run is to end.
  bool BindTimerTick();
  bool BindKeyboard(size_t k);
  bool BindMouse(size_t k);
  bool BindingGoesOn() const;
  // Ends a run: the bindings are stored and sent to the clients; a failed store raises after
  // the clients have their devices.
  void EndBinding();

  bool Binding = false;
  std::vector<TKbdInfo> Keyboards;
  std::vector<TMouInfo> Mice;

 private:
  static constexpr uint32_t kUnitsPerRead = 100;

  // How a tick ends: F10 seen, or the run's verdict after a mouse was bound.
  struct TickEnd {
    bool f10 = false;
    bool goOn = true;
  };

  void SendToAll(uint32_t command, uint32_t value);
  void TakeKeyboards(bool noPS2);
  void TakeMice(bool noPS2);
  void ReadMouseButtons(TMouInfo& mouse);
  // Notes F10, or BindingGoesOn once a mouse is bound.
  void ReadKeys(size_t k, TickEnd& end);
  // Reads from `device` into the unit buffer; the number of units, closing it on an error.
  template <class Device>
  uint32_t ReadUnits(Device& device);
  // False when a device of the value is not present.
  bool ApplyStoredValue(int workplace, const std::string& text, uint32_t mode);
  void StoreValue(const platform::TRegistry& reg, const TMonitorInfo& monitor);

  TZephKbdMgr kbdMgr_;
  TZephMouMgr mouMgr_;
  std::vector<TMonitorInfo>& monitors_;
  std::function<void()> refresh_;
  uint8_t units_[kUnitsPerRead * kInputUnitSize] = {};
  // The stored text of each workplace (by monitor name) whose stored devices were not all
  // present at the last LoadLinks; kept until a run binds anew.
  std::map<std::string, std::string> kept_;
};

// CMD_SET_DEVICES' value: the keyboard's id in the low half, the mouse's in the high half.
uint32_t DevicesValue(int32_t kbdId, int32_t mouId);

}  // namespace vorlix
