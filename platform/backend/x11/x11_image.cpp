// The presented image: a shared-memory XImage where the server offers MIT-SHM and can attach our
// segment (a local server), an ordinary XImage otherwise. Shared puts are asynchronous: the server
// sends a ShmCompletion event once it has read the pixels, and the image is not written again before
// that, so that no present shows a half-drawn frame.

// The backend's own parts first: they include the core's headers before Xlib's macros exist.
// clang-format off
#include "platform/backend/x11/x11_internal.h"
// clang-format on

#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace platform::backend::x11 {
namespace {

// How long a put may stay unanswered before we make sure with a round trip: a put onto a window that
// went away is answered by an error, not a completion.
constexpr int kCompletionWaitMs = 250;

int g_attach_error = 0;
int catch_attach_error(::Display*, XErrorEvent* e) {
  g_attach_error = e->error_code;
  return 0;
}

// Each colour channel of a visual: where its 8 bits go.
struct Channel {
  int shift = 0;  // left shift of the 8-bit value's top bit position
  int bits = 0;
};

Channel channel_of(unsigned long mask) {
  Channel c;
  if (!mask) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

unsigned long encode(uint32_t rgb, const Channel& r, const Channel& g, const Channel& b) {
  auto part = [](uint32_t v8, const Channel& c) -> unsigned long {
    unsigned long v = c.bits >= 8 ? v8 << (c.bits - 8) : v8 >> (8 - c.bits);
    return v << c.shift;
  };
  return part((rgb >> 16) & 0xFF, r) | part((rgb >> 8) & 0xFF, g) | part(rgb & 0xFF, b);
}

// Faults in the pages of [start, start + bytes) as a write would, without writing them (Linux 5.14
// and later; older kernels refuse, and the pages come as they are first drawn), from the end
// backwards, so that it meets the first fill (which runs from the top) rather than follows it.
void place_pages(char* start, size_t bytes, const std::atomic<bool>& stop) {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kChunk = size_t{1} << 18;
  size_t end = bytes;
  while (end > 0 && !stop.load(std::memory_order_relaxed)) {
    const size_t begin = end > kChunk ? end - kChunk : 0;
    if (::madvise(start + begin, end - begin, MADV_POPULATE_WRITE) != 0) return;
    end = begin;
  }
#else
  (void)start;
  (void)bytes;
  (void)stop;
#endif
}

}  // namespace

Image::~Image() {
  destroy();
}

void Image::settle_pages() {
  if (!m_pager.joinable()) return;
  m_stop_paging = true;
  m_pager.join();
  m_stop_paging = false;
}

void Image::release() {
  settle_pages();
  if (m_shm.shmaddr) shmdt(m_shm.shmaddr);
  m_image->data = nullptr;  // ours, not Xlib's, in the shared case; freed below otherwise
  XDestroyImage(m_image);   // frees only our own memory
  m_image = nullptr;
  m_shm = {};
  m_shm_attached = false;
  m_pending = 0;
  m_plain_pixels.clear();
  m_view = Surface();
}

void Image::abandon() {
  if (m_image) release();
}

void Image::destroy() {
  if (!m_image) return;
  if (m_pending) wait_for_puts();
  if (m_shm_attached) {
    XShmDetach(m_dpy, &m_shm);
    XSync(m_dpy, False);
  }
  release();
  m_size = {};
}

bool Image::create(::Display* dpy, Visual* visual, int depth, Size size, bool plain) {
  destroy();
  m_dpy = dpy;
  m_size = size;
  if (size.width <= 0 || size.height <= 0) return false;
  m_completion_type = XShmGetEventBase(dpy) + ShmCompletion;
  if (!plain && XShmQueryExtension(dpy)) {
    m_image = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &m_shm,
                              static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    if (m_image) {
      size_t bytes = static_cast<size_t>(m_image->bytes_per_line) * static_cast<size_t>(m_image->height);
      m_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      if (m_shm.shmid >= 0) {
        void* at = shmat(m_shm.shmid, nullptr, 0);
        if (at != reinterpret_cast<void*>(-1)) {
          m_shm.shmaddr = m_image->data = static_cast<char*>(at);
          m_shm.readOnly = True;
          // A remote server cannot attach our memory: it answers with an error, caught here (the
          // default handler has already let any earlier error pass).
          g_attach_error = 0;
          auto previous = XSetErrorHandler(catch_attach_error);
          bool attached = XShmAttach(dpy, &m_shm);
          XSync(dpy, False);
          XSetErrorHandler(previous);
          m_shm_attached = attached && g_attach_error == 0;
        }
        // Removed now, freed when both sides detach (also when we are killed).
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        if (m_shm_attached) {
          // A full screen of new pages (8 MB at 1920x1080) costs milliseconds of page faults.
          try {
            m_pager = std::thread(place_pages, m_shm.shmaddr, bytes, std::cref(m_stop_paging));
          } catch (const std::system_error&) {
            // no thread: the pages come as they are drawn
          }
        }
      }
      if (!m_shm_attached) {
        if (m_shm.shmaddr) shmdt(m_shm.shmaddr);
        m_shm = {};
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
      }
    }
  }
  if (!m_image) {
    m_image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(size.width), static_cast<unsigned>(size.height), 32, 0);
    if (!m_image) return false;
    m_plain_pixels.assign(static_cast<size_t>(m_image->bytes_per_line) * static_cast<size_t>(size.height), 0);
    m_image->data = m_plain_pixels.data();
  }
  // A new segment is zero-filled by the kernel, and left untouched until the platform composes.
  m_direct = m_image->bits_per_pixel == 32 && m_image->red_mask == 0xFF0000 &&
             m_image->green_mask == 0xFF00 && m_image->blue_mask == 0xFF &&
             m_image->byte_order == (ImageByteOrder(dpy));
  m_direct = m_direct && m_image->byte_order == LSBFirst;
  if (m_direct)
    m_view = Surface::view(reinterpret_cast<uint32_t*>(m_image->data), size.width, size.height,
                           m_image->bytes_per_line / 4);
  return true;
}

void Image::copy_from(const Surface& screen, const Rect& area, int scale) {
  if (!m_image) return;
  Rect r = area.intersect(screen.bounds());
  if (r.empty()) return;
  scale = std::max(scale, 1);
  // The image may be smaller than the enlarged screen (a window that shrank): clip to it.
  r = r.intersect({0, 0, m_size.width / scale, m_size.height / scale});
  if (r.empty()) return;
  if (m_direct) {
    // The platform's own pixel format: rows copied, or enlarged pixel for pixel. Nothing to copy
    // when the platform composed into the image itself (screen_view).
    if (screen.row(0) == reinterpret_cast<const uint32_t*>(m_image->data)) return;
    enlarge_nearest(screen, r, scale, m_view);
    return;
  }
  // Any other visual (16-bit colour, another channel order): pixel by pixel.
  Channel cr = channel_of(m_image->red_mask), cg = channel_of(m_image->green_mask),
          cb = channel_of(m_image->blue_mask);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint32_t* src = screen.row(y);
    for (int32_t x = r.left; x < r.right; ++x) {
      unsigned long v = encode(src[x], cr, cg, cb);
      for (int ky = 0; ky < scale; ++ky)
        for (int kx = 0; kx < scale; ++kx) XPutPixel(m_image, x * scale + kx, y * scale + ky, v);
    }
  }
}

void Image::put(::Window window, GC gc, const Rect& src, int dst_x, int dst_y) {
  if (!m_image) return;
  Rect r = src.intersect({0, 0, m_size.width, m_size.height});
  if (r.empty()) return;
  dst_x += r.left - src.left;
  dst_y += r.top - src.top;
  if (m_shm_attached) {
    XShmPutImage(m_dpy, window, gc, m_image, r.left, r.top, dst_x, dst_y, static_cast<unsigned>(r.width()),
                 static_cast<unsigned>(r.height()), True);
    ++m_pending;
  } else {
    XPutImage(m_dpy, window, gc, m_image, r.left, r.top, dst_x, dst_y, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()));
  }
}

void Image::completed() {
  if (m_pending > 0) --m_pending;
}

namespace {
Bool is_completion(::Display*, XEvent* e, XPointer arg) {
  return e->type == *reinterpret_cast<int*>(arg);
}
}  // namespace

void Image::wait_for_puts() {
  if (!m_pending) return;
  XFlush(m_dpy);
  const uint32_t until = monotonic_ms() + kCompletionWaitMs;
  XEvent e;
  while (m_pending > 0) {
    while (m_pending > 0 &&
           XCheckIfEvent(m_dpy, &e, is_completion, reinterpret_cast<XPointer>(&m_completion_type)))
      completed();
    if (!m_pending) break;
    int left = static_cast<int32_t>(until - monotonic_ms());
    if (left <= 0) {
      // Unanswered: after a round trip the server has finished with every earlier request.
      XSync(m_dpy, False);
      while (XCheckIfEvent(m_dpy, &e, is_completion, reinterpret_cast<XPointer>(&m_completion_type))) {
      }
      m_pending = 0;
      break;
    }
    pollfd p{ConnectionNumber(m_dpy), POLLIN, 0};
    poll(&p, 1, left);
  }
}

}  // namespace platform::backend::x11
