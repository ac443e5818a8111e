#pragma once

namespace vorlix {

// The keys of the system below HKLM: its settings, the bindings of devices to workplaces and the
// workplaces' own settings.
inline constexpr char kSettingsKey[] = "Software\\Brackenholt\\Vorlix";
inline constexpr char kLinksKey[] = "Software\\Brackenholt\\Vorlix\\Links";
// A keyboard layout per workplace, by monitor as in "Links".
inline constexpr char kLayoutsKey[] = "Software\\Brackenholt\\Vorlix\\Layouts";
// A workplace's own terminal server, in place of "TsHostName", by monitor as in "Links".
inline constexpr char kServersKey[] = "Software\\Brackenholt\\Vorlix\\Servers";
// The cookie each workplace announces for a load balancer to route by, by monitor.
inline constexpr char kCookiesKey[] = "Software\\Brackenholt\\Vorlix\\Cookies";
// Where each workplace's session plays its sound, by monitor as in "Links".
inline constexpr char kAudioKey[] = "Software\\Brackenholt\\Vorlix\\Audio";

}  // namespace vorlix
