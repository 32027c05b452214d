// The X connection's descriptor of an SDL window, kept apart because X11's headers define
// macros (None, Bool, Status, ...) that must not leak into the rest of the back end.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace qiro::display {

int x11ConnectionFd(SDL_Window* w) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) return XConnectionNumber(info.info.x11.display);
#else
  (void)w;
#endif
  return -1;
}

}  // namespace qiro::display
