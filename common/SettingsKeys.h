#pragma once

namespace vorlix {

// The keys of the system below HKLM: its settings, the bindings of devices to workplaces and the
// workplaces' own settings.
inline constexpr char kSettingsKey[] = "Software\\Brackenholt\\Vorlix";
inline constexpr char kLinksKey[] = "Software\\Brackenholt\\Vorlix\\Links";
// A keyboard layout per workplace, by monitor as in "Links".
inline constexpr char kLayoutsKey[] = "Software\\Brackenholt\\Vorlix\\Layouts";
// Where each workplace's session plays its sound, by monitor as in "Links".
inline constexpr char kAudioKey[] = "Software\\Brackenholt\\Vorlix\\Audio";

}  // namespace vorlix
