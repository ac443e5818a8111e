#include "agent/XSession.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include "common/ChannelProtocol.h"
#include "platform/surface/PointerControl.h"

namespace vorlix::agent {

namespace {

struct Lamp {
  const char* indicator;
  uint16_t bit;
};

// chKeyboardWord's bits and XKB's names of the indicators.
constexpr Lamp kLamps[] = {{"Scroll Lock", 0x1}, {"Num Lock", 0x2}, {"Caps Lock", 0x4}};

}  // namespace

std::unique_ptr<XSession> XSession::Open(const std::string& name, int number, std::string& why) {
  Display* display = number < 0 ? nullptr : XOpenDisplay(name.c_str());
  if (display == nullptr) {
    why = "can't open X display \"" + name + "\"";
    return nullptr;
  }
  // The display number from 1 on: never 0, never -1.
  std::unique_ptr<XSession> session(new XSession(display, static_cast<uint32_t>(number) + 1));
  session->Watch();
  return session;
}

XSession::XSession(Display* display, uint32_t number)
    : display_(display), number_(number), keyboard_(display), pointer_(display) {}

XSession::~XSession() {
  ReleaseAll();
  XCloseDisplay(display_);
}

void XSession::Watch() {
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor) == True;
  xfixes_ = XFixesQueryExtension(display_, &xfixesEvent_, &error) == True;
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  int opcode = 0;
  xkb_ = XkbQueryExtension(display_, &opcode, &xkbEvent_, &error, &major, &minor) == True;
  if (xfixes_) {
    XFixesSelectCursorInput(display_, DefaultRootWindow(display_), XFixesDisplayCursorNotifyMask);
    visible_ = ImageVisible();
  }
  if (xkb_) {
    constexpr unsigned kEvents =
        XkbNewKeyboardNotifyMask | XkbMapNotifyMask | XkbIndicatorStateNotifyMask;
    XkbSelectEvents(display_, XkbUseCoreKbd, kEvents, kEvents);
    keyboard_.Resolve();
    lamps_ = ReadLamps();
  }
}

std::vector<std::string> XSession::Missing() const {
  std::vector<std::string> missing;
  if (!xtest_) missing.push_back("the X server has no XTEST: keyboard and mouse can't be applied");
  if (!xfixes_) missing.push_back("the X server has no XFIXES: the pointer can't be followed");
  if (!xkb_) missing.push_back("the X server has no XKEYBOARD: keys can't be found by name");
  return missing;
}

void XSession::Dispatch() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (xfixes_ && event.type == xfixesEvent_ + XFixesCursorNotify) {
      imageChanged_ = true;
      visible_ = ImageVisible();
    } else if (xkb_ && event.type == xkbEvent_) {
      const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
      if (xkb.any.xkb_type == XkbIndicatorStateNotify) {
        lamps_ = ReadLamps();
      } else {
        keyboard_.Resolve();
      }
    }
  }
}

uint32_t XSession::StatusWord() const {
  uint32_t failed = 0;
  if (!xtest_ || !xkb_) failed |= ssKeyboardFailed;
  if (!xtest_ || !xfixes_) failed |= ssMouseFailed;
  return failed != 0 ? failed : ssReady;
}

PointerSettings XSession::Ballistics() const {
  int numerator = 0;
  int denominator = 0;
  int threshold = 0;
  XGetPointerControl(display_, &numerator, &denominator, &threshold);
  const auto mouse = platform::MouseOfPointerControl(numerator, denominator, threshold);
  return {mouse[0], mouse[1], mouse[2], platform::kMiddlePointerSpeed};
}

CursorView XSession::Look() {
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
  const bool changed = imageChanged_;
  imageChanged_ = false;
  return {x, y, visible_, changed};
}

void XSession::Key(const KeyUnit& unit) {
  if (xtest_) keyboard_.Key(unit);
}

void XSession::Mouse(const MouseUnit& unit) {
  if (xtest_) pointer_.Mouse(unit);
}

void XSession::ReleaseAll() {
  if (!xtest_) return;
  keyboard_.ReleaseAll();
  pointer_.ReleaseAll();
  Flush();
}

// An image without a single pixel that shows reads as a hidden pointer.
bool XSession::ImageVisible() const {
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  if (image == nullptr) return true;
  bool visible = false;
  const size_t pixels = static_cast<size_t>(image->width) * image->height;
  for (size_t i = 0; i < pixels && !visible; ++i) visible = ((image->pixels[i] >> 24) & 0xFF) != 0;
  XFree(image);
  return visible;
}

uint16_t XSession::ReadLamps() const {
  uint16_t word = 0;
  for (const Lamp& lamp : kLamps) {
    Bool on = False;
    const Atom name = XInternAtom(display_, lamp.indicator, False);
    if (XkbGetNamedIndicator(display_, name, nullptr, &on, nullptr, nullptr) && on) {
      word = static_cast<uint16_t>(word | lamp.bit);
    }
  }
  return word;
}

}  // namespace vorlix::agent
