#pragma once

namespace vorlix {

// The keys of the system below HKLM: its settings, and the bindings of devices to workplaces.
inline constexpr char kSettingsKey[] = "Software\\Brackenholt\\Vorlix";
inline constexpr char kLinksKey[] = "Software\\Brackenholt\\Vorlix\\Links";

}  // namespace vorlix
