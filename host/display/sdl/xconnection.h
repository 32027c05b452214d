// The X connection under SDL's X11 driver. Its end (the server went away) reaches Xlib's I/O
// error handler deep inside any X call; Xlib's own handler calls exit(), whose destructors then
// call into the dead connection and never return. Ours hands the end to the display layer.
#pragma once

namespace qiro::display {
// Installs the handler: onLost gets a line that says which connection broke and must not
// return. Main task, once SDL's video runs on X11.
void WatchXConnection(void (*onLost)(const char *why));
}  // namespace qiro::display
