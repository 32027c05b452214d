// Xlib's error handlers of the program: the only place that includes Xlib, whose names
// would clash with the display layer's own.
#include "host/display/sdl/xconnection.h"

#include <X11/Xlib.h>

#include <cstdio>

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
