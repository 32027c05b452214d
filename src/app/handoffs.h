// What the application hands to its other objects: the about box, the print window (printing, the
// sleep of the viewer windows while it is open, the three values it shares with the settings),
// copying the active tab's selection, the export command and the tear-off of a tab dropped outside
// every viewer window. The application keeps the objects and passes them in; main task only.
#pragma once

#include "host/mui.h"

// The about box opens; made and added to app on first use (kept in *aboutbox).
IPTR qiroAbout(Object *app, Object **aboutbox);
// The active tab's document to the print window; nothing without one. Answers 1.
IPTR qiroPrintDocument(Object *app, Object *printer);
// The active tab's selection to the clipboard. Answers 1.
IPTR qiroSelectionCopy(Object *app);
// Hands the active document to the exporter, which is never made: nothing happens. Answers 1.
IPTR qiroExportDocument(Object *app, Object *exporter);
// The print window's open state puts every viewer window to sleep and wakes them; its output
// name, printing mode and PostScript level start from the settings and go back into them.
void qiroBindPrinter(Object *app, Object *printer);
// The drop of a dragged object at x, y on the screen that no object took: a tab of a viewer
// window with others beside it, let go outside every viewer window, moves into a new window.
// TRUE when it moved.
bool qiroTearOff(Object *app, Object *dragged, LONG x, LONG y);
