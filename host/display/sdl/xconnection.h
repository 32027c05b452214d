// The X connection under SDL's X11 driver. The program defines XOpenDisplay itself: the first
// connection (SDL's) gets the atoms SDL asks for in one round trip. Its end (the server went away)
// reaches Xlib's I/O error handler deep inside any X call; Xlib's own handler calls exit(), whose
// destructors then call into the dead connection and never return. Ours hands the end to the
// display layer.
#pragma once

namespace qiro::display {
// Installs the handler: onLost gets a line that says which connection broke and must not
// return. Main task, once SDL's video runs on X11.
void WatchXConnection(void (*onLost)(const char *why));
// A request about a window that was destroyed meanwhile (SDL sends its wake-up message for a
// waiting main thread from another connection, to whichever window was newest, popups and
// closed requesters included) is not the end of the program, as Xlib's own handler makes it;
// other protocol errors go to the handler that was there before. Main task, with SDL on X11.
void TolerateVanishedWindows();
}  // namespace qiro::display
