#include "agent/ScanCodeNames.h"

#include <algorithm>
#include <iterator>

namespace vorlix::agent {

namespace {

// Scan codes with E0 carry 0x100.
constexpr uint16_t kExtended = 0x100;

struct KeyRow {
  uint16_t code;
  KeyNames names;
};

// Sorted by code. The E0 media keys have only evdev's names ("I172": play/pause, ...).
constexpr KeyRow kKeys[] = {
    {0x001, {"ESC", nullptr}},  {0x002, {"AE01", nullptr}}, {0x003, {"AE02", nullptr}},
    {0x004, {"AE03", nullptr}}, {0x005, {"AE04", nullptr}}, {0x006, {"AE05", nullptr}},
    {0x007, {"AE06", nullptr}}, {0x008, {"AE07", nullptr}}, {0x009, {"AE08", nullptr}},
    {0x00A, {"AE09", nullptr}}, {0x00B, {"AE10", nullptr}}, {0x00C, {"AE11", nullptr}},
    {0x00D, {"AE12", nullptr}}, {0x00E, {"BKSP", nullptr}}, {0x00F, {"TAB", nullptr}},
    {0x010, {"AD01", nullptr}}, {0x011, {"AD02", nullptr}}, {0x012, {"AD03", nullptr}},
    {0x013, {"AD04", nullptr}}, {0x014, {"AD05", nullptr}}, {0x015, {"AD06", nullptr}},
    {0x016, {"AD07", nullptr}}, {0x017, {"AD08", nullptr}}, {0x018, {"AD09", nullptr}},
    {0x019, {"AD10", nullptr}}, {0x01A, {"AD11", nullptr}}, {0x01B, {"AD12", nullptr}},
    {0x01C, {"RTRN", nullptr}}, {0x01D, {"LCTL", nullptr}}, {0x01E, {"AC01", nullptr}},
    {0x01F, {"AC02", nullptr}}, {0x020, {"AC03", nullptr}}, {0x021, {"AC04", nullptr}},
    {0x022, {"AC05", nullptr}}, {0x023, {"AC06", nullptr}}, {0x024, {"AC07", nullptr}},
    {0x025, {"AC08", nullptr}}, {0x026, {"AC09", nullptr}}, {0x027, {"AC10", nullptr}},
    {0x028, {"AC11", nullptr}}, {0x029, {"TLDE", nullptr}}, {0x02A, {"LFSH", nullptr}},
    {0x02B, {"BKSL", "AC12"}},  {0x02C, {"AB01", nullptr}}, {0x02D, {"AB02", nullptr}},
    {0x02E, {"AB03", nullptr}}, {0x02F, {"AB04", nullptr}}, {0x030, {"AB05", nullptr}},
    {0x031, {"AB06", nullptr}}, {0x032, {"AB07", nullptr}}, {0x033, {"AB08", nullptr}},
    {0x034, {"AB09", nullptr}}, {0x035, {"AB10", nullptr}}, {0x036, {"RTSH", nullptr}},
    {0x037, {"KPMU", nullptr}}, {0x038, {"LALT", nullptr}}, {0x039, {"SPCE", nullptr}},
    {0x03A, {"CAPS", nullptr}}, {0x03B, {"FK01", nullptr}}, {0x03C, {"FK02", nullptr}},
    {0x03D, {"FK03", nullptr}}, {0x03E, {"FK04", nullptr}}, {0x03F, {"FK05", nullptr}},
    {0x040, {"FK06", nullptr}}, {0x041, {"FK07", nullptr}}, {0x042, {"FK08", nullptr}},
    {0x043, {"FK09", nullptr}}, {0x044, {"FK10", nullptr}}, {0x045, {"NMLK", nullptr}},
    {0x046, {"SCLK", nullptr}}, {0x047, {"KP7", nullptr}},  {0x048, {"KP8", nullptr}},
    {0x049, {"KP9", nullptr}},  {0x04A, {"KPSU", nullptr}}, {0x04B, {"KP4", nullptr}},
    {0x04C, {"KP5", nullptr}},  {0x04D, {"KP6", nullptr}},  {0x04E, {"KPAD", nullptr}},
    {0x04F, {"KP1", nullptr}},  {0x050, {"KP2", nullptr}},  {0x051, {"KP3", nullptr}},
    {0x052, {"KP0", nullptr}},  {0x053, {"KPDL", nullptr}}, {0x054, {"SYRQ", "PRSC"}},
    {0x056, {"LSGT", nullptr}}, {0x057, {"FK11", nullptr}}, {0x058, {"FK12", nullptr}},
    {0x059, {"KPEQ", nullptr}}, {0x064, {"FK13", nullptr}}, {0x065, {"FK14", nullptr}},
    {0x066, {"FK15", nullptr}}, {0x067, {"FK16", nullptr}}, {0x068, {"FK17", nullptr}},
    {0x069, {"FK18", nullptr}}, {0x06A, {"FK19", nullptr}}, {0x06B, {"FK20", nullptr}},
    {0x06C, {"FK21", nullptr}}, {0x06D, {"FK22", nullptr}}, {0x06E, {"FK23", nullptr}},
    {0x070, {"HKTG", nullptr}}, {0x071, {"HJCV", nullptr}}, {0x072, {"HNGL", nullptr}},
    {0x073, {"AB11", nullptr}}, {0x076, {"FK24", nullptr}}, {0x079, {"HENK", nullptr}},
    {0x07B, {"MUHE", nullptr}}, {0x07D, {"AE13", nullptr}}, {0x07E, {"KPPT", "I129"}},
    {0x110, {"I173", nullptr}}, {0x119, {"I171", nullptr}}, {0x11C, {"KPEN", nullptr}},
    {0x11D, {"RCTL", nullptr}}, {0x120, {"MUTE", nullptr}}, {0x121, {"I148", nullptr}},
    {0x122, {"I172", nullptr}}, {0x124, {"I174", nullptr}}, {0x12E, {"VOL-", nullptr}},
    {0x130, {"VOL+", nullptr}}, {0x132, {"I180", nullptr}}, {0x135, {"KPDV", nullptr}},
    {0x137, {"PRSC", nullptr}}, {0x138, {"RALT", nullptr}}, {0x146, {"PAUS", nullptr}},
    {0x147, {"HOME", nullptr}}, {0x148, {"UP", nullptr}},   {0x149, {"PGUP", nullptr}},
    {0x14B, {"LEFT", nullptr}}, {0x14D, {"RGHT", nullptr}}, {0x14F, {"END", nullptr}},
    {0x150, {"DOWN", nullptr}}, {0x151, {"PGDN", nullptr}}, {0x152, {"INS", nullptr}},
    {0x153, {"DELE", nullptr}}, {0x15B, {"LWIN", "LMTA"}},  {0x15C, {"RWIN", "RMTA"}},
    {0x15D, {"COMP", "MENU"}},  {0x15E, {"POWR", nullptr}}, {0x15F, {"I150", nullptr}},
    {0x163, {"I151", nullptr}}, {0x165, {"I225", nullptr}}, {0x166, {"I164", nullptr}},
    {0x167, {"I181", nullptr}}, {0x169, {"I167", nullptr}}, {0x16A, {"I166", nullptr}},
    {0x16C, {"I163", nullptr}},
};

}  // namespace

KeyNames ScanCodeKeyNames(uint16_t scan, bool extended) {
  const uint16_t code = static_cast<uint16_t>(scan | (extended ? kExtended : 0));
  const auto* row = std::lower_bound(std::begin(kKeys), std::end(kKeys), code,
                                     [](const KeyRow& r, uint16_t c) { return r.code < c; });
  if (row == std::end(kKeys) || row->code != code) return {nullptr, nullptr};
  return row->names;
}

}  // namespace vorlix::agent
