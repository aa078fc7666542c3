// The anchor for the saver's live tick: a plain Xlib program that does each tick what the saver and
// its platform do at Speed 10 in plain mode, and nothing more. A full-screen override-redirect window
// and one shared-memory image of the whole screen (as the saver presents); a timer of 10 ms; on each
// tick the logo (the real picture, LOGO.BMP, 8-bit or 24-bit uncompressed) moves as the saver's does
// (the same rules: sideways step, gravity, rebounds), is copied to its next place in the image, the
// two strips it left are filled black, and the three rectangles are put. It
// wakes only for its timer: the puts' completions are read at the next tick, before the image is
// written again. The image's pages are all touched at start-up, so that no tick takes a page fault.
// Runs until it is ended.
//
//   plain_xlib_ticker LOGO.BMP

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kTickMs = 10;  // Speed 10
constexpr int kStep = 5;     // pixels a tick sideways
constexpr int kGravity = 3;  // the Gravity setting's default

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

uint32_t le(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

// An uncompressed 8-bit or 24-bit Windows bitmap; empty when it is not one.
Picture read_bmp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  Picture p;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return p;
  const uint32_t bits_at = le(b, 10, 4), header = le(b, 14, 4);
  const int w = static_cast<int32_t>(le(b, 18, 4)), h = static_cast<int32_t>(le(b, 22, 4));
  const int bpp = static_cast<int>(le(b, 28, 2));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || le(b, 30, 4) != 0 || (bpp != 8 && bpp != 24)) return p;
  const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(bpp) / 8 + 3) & ~size_t{3};
  if (bits_at + stride * static_cast<size_t>(h) > b.size()) return p;
  const size_t palette = 14 + header;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = &b[bits_at + stride * static_cast<size_t>(h - 1 - y)];
    for (int x = 0; x < w; ++x) {
      const size_t at = bpp == 8 ? palette + 4u * row[x] : 0;
      if (bpp == 8 && at + 3 > b.size()) return {};
      const unsigned char* bgr = bpp == 8 ? &b[at] : row + 3 * x;
      p.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
    }
  }
  return p;
}

int64_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plain_xlib_ticker LOGO.BMP\n");
    return 2;
  }
  const Picture logo = read_bmp(argv[1]);
  if (logo.pixels.empty()) {
    std::fprintf(stderr, "plain_xlib_ticker: %s is not an uncompressed 8-bit or 24-bit bitmap\n", argv[1]);
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 3;
  const int screen = DefaultScreen(dpy);
  const int sw = DisplayWidth(dpy, screen), sh = DisplayHeight(dpy, screen);
  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(dpy, screen);
  a.override_redirect = True;
  a.event_mask = StructureNotifyMask;
  Window win = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, static_cast<unsigned>(sw),
                             static_cast<unsigned>(sh), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
  XMapRaised(dpy, win);
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  XShmSegmentInfo shm{};
  XImage* image =
      XShmQueryExtension(dpy)
          ? XShmCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                            ZPixmap, nullptr, &shm, static_cast<unsigned>(sw), static_cast<unsigned>(sh))
          : nullptr;
  if (!image || image->bits_per_pixel != 32) {
    std::fprintf(stderr, "plain_xlib_ticker: the server offers no 32-bit shared-memory image\n");
    return 1;
  }
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(sh),
                     IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = True;
  XShmAttach(dpy, &shm);
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  // Every page of the image is put in place now, at start-up, as the saver's image is: a tick then
  // pays for its pixels, not for first-touch page faults as the logo reaches new parts of the screen.
  std::memset(image->data, 0, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(sh));
  auto row = [&](int y) {
    return reinterpret_cast<uint32_t*>(image->data +
                                       static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(y));
  };
  // Boxes are clipped to the screen: the logo overshoots the bottom edge before it rebounds.
  auto clip = [&](Box b) {
    const int l = std::max(b.x, 0), t = std::max(b.y, 0);
    const int r = std::min(b.x + b.w, sw), bo = std::min(b.y + b.h, sh);
    return r > l && bo > t ? Box{l, t, r - l, bo - t} : Box{};
  };
  auto fill_black = [&](const Box& b) {
    for (int y = b.y; y < b.y + b.h; ++y) std::memset(row(y) + b.x, 0, static_cast<size_t>(b.w) * 4);
  };
  auto put = [&](const Box& b) {
    if (b.w <= 0 || b.h <= 0) return 0;
    XShmPutImage(dpy, win, gc, image, b.x, b.y, b.x, b.y, static_cast<unsigned>(b.w),
                 static_cast<unsigned>(b.h), True);
    return 1;
  };

  const int completion = XShmGetEventBase(dpy) + ShmCompletion;
  int pending = 0;  // puts the server has not finished reading
  // The saver's motion at its default Gravity: a step of 5 sideways, turning at the sides; the
  // vertical speed grows by the gravity each tick, is reversed at the top and becomes a random
  // upward speed of 30 to 79 at the bottom (the same generator), so that the logo covers the same
  // distances, and the trail strips have the same sizes, as the saver's.
  const int w = logo.width, h = logo.height;
  int x = 0, y = 0, direction = 1, velocity = 0;
  bool first = true;
  uint32_t random = static_cast<uint32_t>(now_ms()) & 0xFFFF;
  int64_t due = now_ms() + kTickMs;
  for (;;) {
    const int64_t now = now_ms();
    if (now < due) {
      pollfd p{pending ? -1 : ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, static_cast<int>(due - now));
      continue;
    }
    // The image is written only once the server has read every put of it.
    for (XEvent e; pending > 0;) {
      XNextEvent(dpy, &e);
      if (e.type == completion) --pending;
    }
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
    due = std::max(due + kTickMs, now);
    const int px = x, py = y;
    x += kStep * direction;
    velocity += kGravity;
    y += velocity;
    if (y + h > sh && velocity > 0) {
      random = random * 214013u + 2531011u;
      velocity = -(static_cast<int>((random >> 16) & 0x7FFF) % 50 + 30);
    }
    if (x + w > sw)
      direction = -1;
    else if (x <= 0 && !first)
      direction = 1;
    if (y <= 0 && !first) velocity = -velocity;
    first = false;
    // The logo copied to its new place, then the strips of the old one it no longer covers.
    const Box shape = clip({x, y, w, h});
    for (int r = shape.y; r < shape.y + shape.h; ++r)
      std::memcpy(row(r) + shape.x,
                  &logo.pixels[static_cast<size_t>(r - y) * static_cast<size_t>(w) +
                               static_cast<size_t>(shape.x - x)],
                  static_cast<size_t>(shape.w) * 4);
    const Box across = clip(x < px ? Box{x + w, py, px - x, h} : Box{px, py, x - px, h});
    const int down_right = x < px ? x + w : px + w;
    const Box down =
        clip(py < y ? Box{px, py, down_right - px, y - py} : Box{px, y + h, down_right - px, py - y});
    fill_black(across);
    fill_black(down);
    pending += put(shape) + put(across) + put(down);
    XFlush(dpy);
  }
}
