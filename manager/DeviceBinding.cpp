#include "manager/DeviceBinding.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/PipeProtocol.h"
#include "common/SettingsKeys.h"
#include "common/StringTable.h"
#include "inputdev/InputUnits.h"
#include "manager/BindingSymbols.h"
#include "manager/ClientSupervision.h"
#include "manager/MonitorTable.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/TRegistry.h"
#include "platform/system/ErrorNumbers.h"

namespace vorlix {

namespace {

constexpr size_t kMaxMousePath = 1000;
constexpr uint32_t kButtonBits = 0x7E;  // down and up of left, right and middle
constexpr uint16_t kF10 = 0x44;
constexpr uint16_t kBackspace = 0x0E;
constexpr uint16_t kEnter = 0x1C;

// Leading and trailing blanks and control characters go.
std::string Trimmed(const std::string& text) {
  const auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
  const auto first = std::find_if(text.begin(), text.end(), kept);
  const auto last = std::find_if(text.rbegin(), text.rend(), kept).base();
  return first < last ? std::string(first, last) : std::string();
}

bool IsHid(const std::string& path) {
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find("\\HID#") != std::string::npos;
}

// Opens the device by id, sets its mode and closes it again; failures are skipped.
template <class Device>
void SetMode(int32_t id, uint32_t mode) {
  if (id < 0) return;
  Device device;
  if (device.OpenById(id) == 0) device.SetBindMode(mode);
}

// A device that did not open, failed or went away is no longer held.
template <class Info>
bool Held(const Info& device) {
  return device.DevHandle != nullptr && device.DevHandle->IsOpen();
}

template <class Device>
void TakeOver(Device& device, int32_t id) {
  if (device.OpenById(id) != 0) return;
  device.SetBindMode(kBindModeFree);
  device.AttachEvent(nullptr);
  device.Flush();
}

}  // namespace

uint32_t DevicesValue(int32_t kbdId, int32_t mouId) {
  return (static_cast<uint32_t>(kbdId) & 0xFFFF) | static_cast<uint32_t>(mouId) << 16;
}

DeviceBinding::DeviceBinding(std::vector<TMonitorInfo>& monitors, std::function<void()> refresh)
    : monitors_(monitors), refresh_(std::move(refresh)) {}

int32_t DeviceBinding::LoadLinks(uint32_t mode) {
  for (TMonitorInfo& monitor : monitors_) monitor.KbdId = monitor.MouId = -1;
  kept_.clear();
  platform::TRegistry reg(platform::KeyAccess::Read);
  if (!reg.OpenKeyReadOnly(kLinksKey)) {
    refresh_();
    return 0;
  }
  const std::vector<std::string> names = reg.GetValueNames();
  auto valid = static_cast<int32_t>(names.size());
  bool stale = false;
  for (const std::string& name : names) {
    const int workplace = FindWorkplace(monitors_, name);
    const std::string stored = workplace >= 0 ? reg.ReadString(name) : std::string();
    const std::string text = Trimmed(stored);
    if (text.find(' ') == std::string::npos) {
      stale = true;
      --valid;
      continue;
    }
    if (!ApplyStoredValue(workplace, text, mode)) kept_[name] = stored;
  }
  reg.CloseKey();
  stale ? SaveLinks(false) : refresh_();
  return valid;
}

bool DeviceBinding::ApplyStoredValue(int workplace, const std::string& text, uint32_t mode) {
  const size_t space = text.find(' ');
  const std::string keyboard = text.substr(0, space);
  const std::string mouse = text.substr(space + 1, kMaxMousePath);
  TMonitorInfo& monitor = monitors_[static_cast<size_t>(workplace)];
  monitor.KbdId = kbdMgr_.FindDeviceId(keyboard);
  SetMode<TZephKbd>(monitor.KbdId, mode);
  monitor.MouId = mouMgr_.FindDeviceId(mouse);
  SetMode<TZephMou>(monitor.MouId, mode);
  return (monitor.KbdId >= 0 || keyboard.empty()) && (monitor.MouId >= 0 || mouse.empty());
}

void DeviceBinding::SaveLinks(bool setModes) {
  if (setModes) {
    for (const TMonitorInfo& monitor : monitors_) {
      SetMode<TZephKbd>(monitor.KbdId, kBindModeBound);
      SetMode<TZephMou>(monitor.MouId, kBindModeBound);
    }
  }
  std::string unstored;
  std::optional<platform::ERegistryException> failure;
  {
    platform::TRegistry reg(platform::KeyAccess::Full);
    reg.OpenKey(kLinksKey, true);
    for (const TMonitorInfo& monitor : monitors_) {
      try {
        StoreValue(reg, monitor);
      } catch (const platform::ERegistryException& error) {
        unstored += (unstored.empty() ? "" : ", ") + monitor.DeviceName;
        if (!failure) failure = error;
      }
    }
  }
  refresh_();
  if (failure) {
    throw platform::ERegistryException(FormatText(LoadStr(56), unstored) + failure->what(),
                                       failure->Error());
  }
}

// A workplace whose stored devices were not all present keeps its stored text as it was, so a
// hub that is off when the manager starts or ends costs no binding.
void DeviceBinding::StoreValue(const platform::TRegistry& reg, const TMonitorInfo& monitor) {
  if (const auto kept = kept_.find(monitor.DeviceName); kept != kept_.end()) {
    reg.WriteString(monitor.DeviceName, kept->second);
  } else if (monitor.KbdId == -1 && monitor.MouId == -1) {
    reg.DeleteValue(monitor.DeviceName);
  } else {
    reg.WriteString(monitor.DeviceName,
                    KeyboardPath(monitor.KbdId) + " " + MousePath(monitor.MouId));
  }
}

void DeviceBinding::SendToAll(uint32_t command, uint32_t value) {
  for (uint32_t w = 0; w < monitors_.size(); ++w) ClientRequest(monitors_, w, command, true, value);
}

void DeviceBinding::BeginBinding(bool noPS2Kbd, bool noPS2Mouse) {
  Binding = true;
  kept_.clear();
  Keyboards.clear();
  Mice.clear();
  for (uint32_t w = 0; w < monitors_.size(); ++w) {
    monitors_[w].KbdId = monitors_[w].MouId = -1;
    ClientRequest(monitors_, w, CMD_SET_DEVICES, true, DevicesValue(-1, -1));
    ClientRequest(monitors_, w, CMD_SHOW_SELECTION, true,
                  static_cast<uint8_t>(monitors_[w].Symbol));
  }
  refresh_();
  TakeKeyboards(noPS2Kbd);
  TakeMice(noPS2Mouse);
  std::string symbols;
  for (const TMouInfo& mouse : Mice) symbols += mouse.Symbol;
  for (const uint32_t value : PackMouseSymbols(symbols)) SendToAll(CMD_MOUSE_SYMBOLS, value);
  SendToAll(CMD_MOUSE_SYMBOLS, 0);
  for (TKbdInfo& keyboard : Keyboards) TakeOver(*keyboard.DevHandle, keyboard.Id);
  for (TMouInfo& mouse : Mice) TakeOver(*mouse.DevHandle, mouse.Id);
}

void DeviceBinding::TakeKeyboards(bool noPS2) {
  for (const InpDevInfo& device : kbdMgr_.GetDeviceList()) {
    if (!device.Present || (noPS2 && !IsHid(device.Path))) continue;
    Keyboards.push_back({device.Id, 0, std::make_unique<TZephKbd>()});
  }
}

void DeviceBinding::TakeMice(bool noPS2) {
  const std::vector<InpDevInfo> list = mouMgr_.GetDeviceList();
  for (size_t k = 0; k < list.size(); ++k) {
    if (!list[k].Present || (noPS2 && !IsHid(list[k].Path))) continue;
    Mice.push_back({list[k].Id, std::make_unique<TZephMou>(), MouseSymbol(k)});
  }
}

template <class Device>
uint32_t DeviceBinding::ReadUnits(Device& device) {
  uint32_t count = 0;
  const uint32_t result = device.Read(kUnitsPerRead, units_, 0, count);
  if (count == 0 && result != 0 && result != ERROR_TIMEOUT) device.Close();
  return count;
}

bool DeviceBinding::BindTimerTick() {
  for (TMouInfo& mouse : Mice) {
    if (Held(mouse)) ReadMouseButtons(mouse);
  }
  TickEnd end;
  for (size_t k = 0; k < Keyboards.size(); ++k) ReadKeys(k, end);
  // F10 wins over a mouse bound later in the same tick; a run whose keyboards are all gone
  // cannot go on.
  if (end.f10 || std::none_of(Keyboards.begin(), Keyboards.end(), Held<TKbdInfo>)) return false;
  return end.goOn;
}

// Every workplace shows the buttons of every mouse, so the operator finds the one in front.
void DeviceBinding::ReadMouseButtons(TMouInfo& mouse) {
  while (const uint32_t count = ReadUnits(*mouse.DevHandle)) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* unit = units_ + i * kInputUnitSize;
      const uint32_t buttons = ReadField<uint32_t>(unit, kMouseFlags) & kButtonBits;
      if (ReadField<uint32_t>(unit, kUnitType) != kUnitTypeMouse || buttons == 0) continue;
      SendToAll(CMD_MOUSE_BUTTONS, static_cast<uint32_t>(mouse.Symbol) << 16 | buttons);
    }
  }
}

// Presses and releases count alike: a symbol is typed when its key goes down or up. F10 and a
// bound mouse end this keyboard's read and decide whether the run goes on.
void DeviceBinding::ReadKeys(size_t k, TickEnd& end) {
  TKbdInfo& keyboard = Keyboards[k];
  while (Held(keyboard)) {
    const uint32_t count = ReadUnits(*keyboard.DevHandle);
    if (count == 0) return;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* unit = units_ + i * kInputUnitSize;
      if (ReadField<uint32_t>(unit, kUnitType) != kUnitTypeKeyboard) continue;
      const auto flags = ReadField<uint32_t>(unit, kKeyFlags);
      if ((flags & KEYEVENTF_SCANCODE) != 0) {
        const auto scan = ReadField<uint16_t>(unit, kKeyScan);
        if (scan == kF10) {
          end.f10 = true;
          return;
        }
        if (scan == kBackspace) {
          keyboard.Typed = 0;
        } else if (scan == kEnter) {
          if (keyboard.Typed != 0) BindKeyboard(k);
        } else {
          keyboard.Typed = ScanCodeToSymbol(scan);
        }
      } else if (flags == 0 && ReadField<uint16_t>(unit, kKeyVk) == VK_PAUSE && BindMouse(k)) {
        end.goOn = BindingGoesOn();
        return;
      }
    }
  }
}

bool DeviceBinding::BindKeyboard(size_t k) {
  for (TMonitorInfo& monitor : monitors_) {
    if (monitor.Symbol != Keyboards[k].Typed) continue;
    monitor.KbdId = Keyboards[k].Id;
    refresh_();
    return true;
  }
  return false;
}

bool DeviceBinding::BindMouse(size_t k) {
  TKbdInfo& keyboard = Keyboards[k];
  const auto workplace =
      std::find_if(monitors_.begin(), monitors_.end(),
                   [&](const TMonitorInfo& monitor) { return monitor.KbdId == keyboard.Id; });
  const auto mouse = std::find_if(Mice.begin(), Mice.end(), [&](const TMouInfo& candidate) {
    return candidate.Symbol == keyboard.Typed && Held(candidate);
  });
  if (workplace == monitors_.end() || mouse == Mice.end()) return false;
  workplace->MouId = mouse->Id;
  mouse->DevHandle.reset();
  keyboard.DevHandle.reset();
  ClientRequest(monitors_, static_cast<uint32_t>(workplace - monitors_.begin()), CMD_HIDE_SELECTION,
                true, 0);
  refresh_();
  return true;
}

bool DeviceBinding::BindingGoesOn() const {
  const bool allBound = std::all_of(monitors_.begin(), monitors_.end(), [](const auto& monitor) {
    return monitor.KbdId != -1 && monitor.MouId != -1;
  });
  if (allBound || std::none_of(Keyboards.begin(), Keyboards.end(), Held<TKbdInfo>)) return false;
  return std::any_of(Mice.begin(), Mice.end(), Held<TMouInfo>);
}

// The workplaces leave their selection screens with their new devices whatever the store says;
// a store that failed is raised afterwards.
void DeviceBinding::EndBinding() {
  Binding = false;
  for (TKbdInfo& keyboard : Keyboards) keyboard.DevHandle.reset();
  for (TMouInfo& mouse : Mice) mouse.DevHandle.reset();
  std::optional<platform::ERegistryException> failure;
  try {
    SaveLinks(true);
  } catch (const platform::ERegistryException& error) {
    failure = error;
  }
  SendToAll(CMD_HIDE_SELECTION, 0);
  for (uint32_t w = 0; w < monitors_.size(); ++w) {
    const TMonitorInfo& monitor = monitors_[w];
    ClientRequest(monitors_, w, CMD_SET_DEVICES, true, DevicesValue(monitor.KbdId, monitor.MouId));
    if (monitor.KbdId >= 0) ClientRequest(monitors_, w, CMD_PROMPT_LOGIN, true, 0);
  }
  if (failure) throw *failure;
}

}  // namespace vorlix
