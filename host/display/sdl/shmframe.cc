// MIT-SHM frames: an XShm image whose segment is also the cairo surface's memory. Kept apart
// from the display layer, whose names clash with Xlib's.
#include "host/display/sdl/shmframe.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace qiro::display {

struct ShmFrame::X {
  ::Display *dpy = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  XImage *image = nullptr;
  XShmSegmentInfo shm{};
  bool attached = false;

  ~X() {
    if (attached) {
      XShmDetach(dpy, &shm);
      XSync(dpy, False);  // the server lets go of the segment before it goes
    }
    if (image) {
      image->data = nullptr;  // the segment's, not Xlib's to free
      XDestroyImage(image);
    }
    if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char *>(-1))
      shmdt(shm.shmaddr);
    if (gc)
      XFreeGC(dpy, gc);
  }
};

namespace {

bool g_refused = false;

int noteRefusal(::Display *, XErrorEvent *) {
  g_refused = true;
  return 0;
}

// The server attaches the segment, or refuses it (another host, another user's server).
bool attach(::Display *dpy, XShmSegmentInfo &shm) {
  XSync(dpy, False);
  g_refused = false;
  XErrorHandler previous = XSetErrorHandler(noteRefusal);
  const bool sent = XShmAttach(dpy, &shm);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  return sent && !g_refused;
}

// 32-bit words 0x00RRGGBB in the host's byte order: cairo's ARGB32 with the alpha byte unused.
bool cairoLayout(const XWindowAttributes &a, const XImage *image) {
  const Visual *v = a.visual;
  return a.depth == 24 && v->red_mask == 0xff0000 && v->green_mask == 0xff00 &&
         v->blue_mask == 0xff && image->bits_per_pixel == 32 &&
         image->byte_order == (SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst);
}

}  // namespace

ShmFrame::ShmFrame(std::unique_ptr<X> x) : x_(std::move(x)) {
  surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char *>(x_->shm.shmaddr),
                                                 CAIRO_FORMAT_ARGB32, x_->image->width,
                                                 x_->image->height, x_->image->bytes_per_line);
}

ShmFrame::~ShmFrame() {
  cairo_surface_finish(surface_);
  cairo_surface_destroy(surface_);
}

std::unique_ptr<ShmFrame> ShmFrame::open(SDL_Window *window, int32_t width, int32_t height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  auto x = std::make_unique<X>();
  x->dpy = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes a;
  if (!XShmQueryExtension(x->dpy) || !XGetWindowAttributes(x->dpy, x->window, &a))
    return nullptr;
  x->image = XShmCreateImage(x->dpy, a.visual, unsigned(a.depth), ZPixmap, nullptr, &x->shm,
                             unsigned(width), unsigned(height));
  if (!x->image || !cairoLayout(a, x->image) ||
      x->image->bytes_per_line != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width))
    return nullptr;
  x->shm.shmid =
      shmget(IPC_PRIVATE, size_t(x->image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
  if (x->shm.shmid < 0)
    return nullptr;
  x->shm.shmaddr = x->image->data = static_cast<char *>(shmat(x->shm.shmid, nullptr, 0));
  x->shm.readOnly = False;
  if (x->shm.shmaddr != reinterpret_cast<char *>(-1))
    x->attached = attach(x->dpy, x->shm);
  shmctl(x->shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go
  if (!x->attached)
    return nullptr;
  XGCValues values{};
  values.graphics_exposures = False;
  x->gc = XCreateGC(x->dpy, x->window, GCGraphicsExposures, &values);
  std::unique_ptr<ShmFrame> frame(new ShmFrame(std::move(x)));
  if (cairo_surface_status(frame->surface_) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  return frame;
}

void ShmFrame::present(int32_t x, int32_t y, int32_t w, int32_t h) {
  cairo_surface_flush(surface_);
  XShmPutImage(x_->dpy, x_->window, x_->gc, x_->image, x, y, x, y, unsigned(w), unsigned(h), False);
  XSync(x_->dpy, False);  // the server has read the pixels before cairo draws over them
}

}  // namespace qiro::display
