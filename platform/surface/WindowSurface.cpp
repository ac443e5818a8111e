#include "platform/surface/WindowSurface.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/surface/XErrorTrap.h"

namespace vorlix::platform {

namespace {

// How stale GetClipBox may let the window's size get while no copy is under way.
constexpr std::chrono::milliseconds kReadInterval{10};

// Pixel surfaces hold 0x00RRGGBB words: only a true-colour window of that layout takes them as
// they are.
bool TakesPixelsAsTheyAre(const XWindowAttributes& attributes) {
  const Visual* visual = attributes.visual;
  return (attributes.depth == 24 || attributes.depth == 32) && visual != nullptr &&
         visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

// VORLIX_NO_XSHM=1 plays a server without MIT-SHM.
bool OffersShm(Display* display) {
  const char* off = std::getenv("VORLIX_NO_XSHM");
  return (off == nullptr || std::strcmp(off, "1") != 0) && XShmQueryExtension(display);
}

// An image header over the source's pixels: nothing is copied or allocated.
XImage ImageOver(const PixelSurface& source, int depth) {
  const RECT bounds = source.Bounds();
  XImage image{};
  image.width = bounds.right;
  image.height = bounds.bottom;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(source.Pixels());
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = depth;
  image.bytes_per_line = source.Stride();
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  return image;
}

// Clip pieces lie inside the window, whose sides X keeps below 32768.
XRectangle ToX(const RECT& r) {
  return {static_cast<short>(r.left), static_cast<short>(r.top),
          static_cast<unsigned short>(r.right - r.left),
          static_cast<unsigned short>(r.bottom - r.top)};
}

}  // namespace

std::unique_ptr<WindowSurface> WindowSurface::Open(HWND window) {
  if (window == 0) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  TrapErrorsOf(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      !TakesPixelsAsTheyAre(attributes)) {
    ReleaseErrorsOf(display);
    XCloseDisplay(display);
    return nullptr;
  }
  // Only this connection's interest: other clients' selections on the window stay as they are.
  XSelectInput(display, window, StructureNotifyMask);
  return std::unique_ptr<WindowSurface>(
      new WindowSurface(display, window, attributes, OffersShm(display)));
}

WindowSurface::WindowSurface(Display* display, HWND window, const XWindowAttributes& attributes,
                             bool shm)
    : display_(display),
      window_(window),
      depth_(attributes.depth),
      gc_(XCreateGC(display, window, 0, nullptr)),
      shm_(shm),
      size_{0, 0, attributes.width, attributes.height} {}

// Closing the connection frees its segment attachments on the server; Xlib's own record of the
// GC is freed only by XFreeGC. Errors still on their way are trapped until the close.
WindowSurface::~WindowSurface() {
  XFreeGC(display_, gc_);
  XCloseDisplay(display_);
  ReleaseErrorsOf(display_);
}

int WindowSurface::ClipBox(RECT& box) {
  {
    const std::unique_lock connection(xLock_, std::try_to_lock);
    if (connection.owns_lock()) ReadEventsWhenDue();
  }
  const std::lock_guard lock(stateLock_);
  if (clip_.Clipped()) return clip_.Box(box);
  box = size_;
  return box.right > 0 && box.bottom > 0 ? kSimpleRegion : kNullRegion;
}

int WindowSurface::ExcludeClip(const RECT& cut) {
  const std::lock_guard lock(stateLock_);
  clipChanged_ = true;
  return clip_.Exclude(size_, cut);
}

void WindowSurface::RemoveClip() {
  const std::lock_guard lock(stateLock_);
  clipChanged_ = true;
  clip_.Reset();
}

bool WindowSurface::Put(const PixelSurface& source, const RECT& from, int x, int y, bool send) {
  XImage image = ImageOver(source, depth_);
  if (XInitImage(&image) == 0) return false;
  const auto width = static_cast<unsigned>(from.right - from.left);
  const auto height = static_cast<unsigned>(from.bottom - from.top);
  const std::lock_guard lock(xLock_);
  ReadEventsWhenDue();
  ApplyClip();
  if (XShmSegmentInfo* segment = SegmentOf(source)) {
    image.obdata = reinterpret_cast<char*>(segment);
    XShmPutImage(display_, window_, gc_, &image, from.left, from.top, x, y, width, height, False);
  } else {
    XPutImage(display_, window_, gc_, &image, from.left, from.top, x, y, width, height);
  }
  if (send) XFlush(display_);
  unsent_ = !send;
  unsynced_ = true;
  return true;
}

void WindowSurface::Send() {
  const std::lock_guard lock(xLock_);
  if (!unsent_) return;
  XFlush(display_);
  unsent_ = false;
}

void WindowSurface::Forget(int segmentId) {
  const std::lock_guard lock(xLock_);
  const auto known = std::find_if(attached_.begin(), attached_.end(),
                                  [segmentId](const auto& s) { return s.shmid == segmentId; });
  if (known == attached_.end()) return;
  // Requests before it that read the segment are carried out first.
  XShmDetach(display_, &*known);
  XFlush(display_);
  attached_.erase(known);
}

// A window nothing was put on since the last wait costs no round trip.
void WindowSurface::Sync() {
  const std::lock_guard lock(xLock_);
  if (!unsynced_) return;
  XSync(display_, False);
  unsynced_ = false;
  unsent_ = false;
}

void WindowSurface::ReadEventsWhenDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRead_ < kReadInterval) return;
  lastRead_ = now;
  while (XEventsQueued(display_, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    const std::lock_guard lock(stateLock_);
    if (event.type == ConfigureNotify) {
      size_ = {0, 0, event.xconfigure.width, event.xconfigure.height};
    } else if (event.type == DestroyNotify) {
      size_ = {0, 0, 0, 0};
    }
  }
}

void WindowSurface::ApplyClip() {
  bool clipped = false;
  {
    const std::lock_guard lock(stateLock_);
    if (!clipChanged_) return;
    clipChanged_ = false;
    clipped = clip_.Clipped();
    xClip_.clear();
    for (const RECT& r : clip_.Rects()) xClip_.push_back(ToX(r));
  }
  if (clipped) {
    XSetClipRectangles(display_, gc_, 0, 0, xClip_.data(), static_cast<int>(xClip_.size()),
                       Unsorted);
  } else {
    XSetClipMask(display_, gc_, None);
  }
}

XShmSegmentInfo* WindowSurface::SegmentOf(const PixelSurface& source) {
  const int id = source.SegmentId();
  if (!shm_ || id < 0) return nullptr;
  const auto known = std::find_if(attached_.begin(), attached_.end(),
                                  [id](const auto& s) { return s.shmid == id; });
  if (known != attached_.end()) return &*known;
  XShmSegmentInfo segment{};
  segment.shmid = id;
  segment.shmaddr = reinterpret_cast<char*>(source.Pixels());
  segment.readOnly = True;
  // The server checks the segment when it gets there (a remote one cannot reach it at all):
  // wait for its answer, and without one put every block in its request from now on.
  const unsigned long errors = ErrorsOf(display_);
  const bool sent = XShmAttach(display_, &segment) != 0;
  XSync(display_, False);
  if (!sent || ErrorsOf(display_) != errors) {
    shm_ = false;
    return nullptr;
  }
  attached_.push_back(segment);
  return &attached_.back();
}

}  // namespace vorlix::platform
