#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <string>
#include <unordered_map>

#include "agent/AgentMessages.h"

namespace vorlix::agent {

// Presses and releases the session's keys through XTest. A scan code reaches the session as the
// key with the same XKB name (AE01, RCTL, UP, ...), so the session's own layout and keycode set
// decide what it types. Remembers what it holds down.
class SessionKeyboard {
 public:
  explicit SessionKeyboard(Display* display) : display_(display) {}

  // Reads the session's key names and aliases (again, when its keymap changed).
  void Resolve();
  // The keycode of the key named `name` (an alias counts); 0 when the session has none.
  KeyCode Find(const char* name) const;
  // A keyboard unit; keys the session has not are left out.
  void Key(const KeyUnit& unit);
  void ReleaseAll();

 private:
  void Fake(KeyCode code, bool down);

  Display* display_;
  std::unordered_map<std::string, KeyCode> codes_;
  std::bitset<256> held_;
};

}  // namespace vorlix::agent
