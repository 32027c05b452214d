// Xlib's I/O error handler of the program: the only place that includes Xlib, whose names
// would clash with the display layer's own.
#include "host/display/sdl/xconnection.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace qiro::display {

namespace {

void (*g_onLost)(const char *) = nullptr;

int onIOError(::Display *dpy) {
  static char why[256];
  snprintf(why, sizeof why, "the connection to the X server %s is broken",
           DisplayString(dpy) ? DisplayString(dpy) : "");
  g_onLost(why);
  return 0;
}

}  // namespace

void WatchXConnection(void (*onLost)(const char *why)) {
  g_onLost = onLost;
  XSetIOErrorHandler(onIOError);
}

}  // namespace qiro::display
