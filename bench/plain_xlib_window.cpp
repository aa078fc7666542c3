// The anchor for the saver's start: a plain Xlib program that maps one window over the whole screen
// (override-redirect and black, as the saver's own) and puts one full-screen image into it, through
// shared memory when the server offers it (as the saver presents), then waits until it is ended.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 3;
  const int screen = DefaultScreen(dpy);
  const unsigned w = static_cast<unsigned>(DisplayWidth(dpy, screen));
  const unsigned h = static_cast<unsigned>(DisplayHeight(dpy, screen));
  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(dpy, screen);
  a.override_redirect = True;
  a.event_mask = StructureNotifyMask;
  Window win = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
  XMapRaised(dpy, win);
  for (XEvent e;;) {
    XNextEvent(dpy, &e);
    if (e.type == MapNotify) break;
  }
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  Visual* visual = DefaultVisual(dpy, screen);
  const int depth = DefaultDepth(dpy, screen);
  XShmSegmentInfo shm{};
  XImage* image = nullptr;
  if (XShmQueryExtension(dpy)) {
    image = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm, w, h);
    if (image) {
      shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
      shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
      shm.readOnly = False;
      XShmAttach(dpy, &shm);
      shmctl(shm.shmid, IPC_RMID, nullptr);
      std::memset(image->data, 0x40, static_cast<size_t>(image->bytes_per_line) * h);
      XShmPutImage(dpy, win, gc, image, 0, 0, 0, 0, w, h, False);
    }
  }
  if (!image) {
    char* pixels = static_cast<char*>(std::calloc(static_cast<size_t>(w) * h, 4));
    image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, pixels, w, h, 32, 0);
    std::memset(pixels, 0x40, static_cast<size_t>(w) * h * 4);
    XPutImage(dpy, win, gc, image, 0, 0, 0, 0, w, h);
  }
  XFlush(dpy);
  pause();  // until the benchmark ends it
  return 0;
}
