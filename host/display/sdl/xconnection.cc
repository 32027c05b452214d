// Xlib's error handlers of the program and the atoms of its first connection: the only place
// that includes Xlib, whose names would clash with the display layer's own.
#include "host/display/sdl/xconnection.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <iterator>

namespace qiro::display {

namespace {

void (*g_onLost)(const char *) = nullptr;

int onIOError(::Display *dpy) {
  char why[256];  // the handler does not return: the buffer outlives its use
  snprintf(why, sizeof why, "the connection to the X server %s is broken",
           DisplayString(dpy) ? DisplayString(dpy) : "");
  g_onLost(why);
  return 0;
}

XErrorHandler g_previous = nullptr;

int onError(::Display *dpy, XErrorEvent *e) {
  if (e->error_code == BadWindow)
    return 0;
  return g_previous ? g_previous(dpy, e) : 0;
}

}  // namespace

void TolerateVanishedWindows() {
  g_previous = XSetErrorHandler(onError);
}

void WatchXConnection(void (*onLost)(const char *why)) {
  g_onLost = onLost;
  XSetIOErrorHandler(onIOError);
}

}  // namespace qiro::display

namespace {

// The atoms SDL's X11 driver interns as it starts and as it makes a window, one round trip
// each.
const char *const kSdlAtoms[] = {"WM_PROTOCOLS",
                                 "WM_DELETE_WINDOW",
                                 "WM_TAKE_FOCUS",
                                 "WM_NAME",
                                 "_NET_WM_STATE",
                                 "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_STATE_FOCUSED",
                                 "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_WM_STATE_FULLSCREEN",
                                 "_NET_WM_STATE_ABOVE",
                                 "_NET_WM_STATE_SKIP_TASKBAR",
                                 "_NET_WM_STATE_SKIP_PAGER",
                                 "_NET_WM_ALLOWED_ACTIONS",
                                 "_NET_WM_ACTION_FULLSCREEN",
                                 "_NET_WM_NAME",
                                 "_NET_WM_ICON_NAME",
                                 "_NET_WM_ICON",
                                 "_NET_WM_PING",
                                 "_NET_WM_WINDOW_OPACITY",
                                 "_NET_WM_USER_TIME",
                                 "_NET_ACTIVE_WINDOW",
                                 "_NET_FRAME_EXTENTS",
                                 "_SDL_WAKEUP",
                                 "UTF8_STRING",
                                 "PRIMARY",
                                 "XdndEnter",
                                 "XdndPosition",
                                 "XdndStatus",
                                 "XdndTypeList",
                                 "XdndActionCopy",
                                 "XdndDrop",
                                 "XdndFinished",
                                 "XdndSelection",
                                 "XKLAVIER_STATE",
                                 "_NET_SUPPORTING_WM_CHECK",
                                 "EDID",
                                 "_NET_WORKAREA",
                                 "_NET_WM_PID",
                                 "_NET_WM_WINDOW_TYPE",
                                 "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_BYPASS_COMPOSITOR",
                                 "STRING",
                                 "XdndAware"};

std::atomic<bool> g_interned{false};

}  // namespace

// Xlib keeps the atoms a connection has interned and answers later asks from that cache, so
// the first connection (SDL's main one) interns them all in a single round trip before SDL
// asks for them one by one. SDL reaches this through the program's definition, which comes
// before the X library's.
extern "C" ::Display *XOpenDisplay(const char *name) {
  using Open = ::Display *(*)(const char *);
  static const Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  ::Display *dpy = open ? open(name) : nullptr;
  if (dpy && !g_interned.exchange(true)) {
    Atom atoms[std::size(kSdlAtoms)];
    XInternAtoms(dpy, const_cast<char **>(kSdlAtoms), int(std::size(kSdlAtoms)), False, atoms);
  }
  return dpy;
}
