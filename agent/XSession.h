#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "agent/Session.h"
#include "agent/SessionKeyboard.h"
#include "agent/SessionPointer.h"

namespace vorlix::agent {

// The X11 session the agent runs in, on a connection of its own: input through XTest, the
// pointer's image through XFixes, key names and lamps through XKB.
class XSession : public Session {
 public:
  // Connects to X display `name` (the session's DISPLAY), whose number is `number`; null with
  // `why` when it can't.
  static std::unique_ptr<XSession> Open(const std::string& name, int number, std::string& why);
  ~XSession() override;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  int Fd() const { return ConnectionNumber(display_); }
  // What the session lacks, a line each, for the log.
  std::vector<std::string> Missing() const;
  // Takes the X events that arrived: new keymaps, pointer images, lamps.
  void Dispatch();
  // Sends what was faked and asked to the X server.
  void Flush() { XFlush(display_); }

  uint32_t Number() const override { return number_; }
  uint32_t StatusWord() const override;
  PointerSettings Ballistics() const override;
  uint16_t Lamps() const override { return lamps_; }
  CursorView Look() override;
  void Key(const KeyUnit& unit) override;
  void Mouse(const MouseUnit& unit) override;
  void ReleaseAll() override;

 private:
  XSession(Display* display, uint32_t number);
  void Watch();
  bool ImageVisible() const;
  uint16_t ReadLamps() const;

  Display* display_;
  uint32_t number_;
  bool xtest_ = false;
  bool xfixes_ = false;
  bool xkb_ = false;
  int xfixesEvent_ = 0;
  int xkbEvent_ = 0;
  SessionKeyboard keyboard_;
  SessionPointer pointer_;
  bool visible_ = true;
  bool imageChanged_ = false;
  uint16_t lamps_ = 0;
};

}  // namespace vorlix::agent
