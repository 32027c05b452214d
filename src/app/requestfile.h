// The application's two file requesters and MUIM_QIRO_RequestFile over them: mode bit 1 asks
// with the open requester ("Select File to Open..."), otherwise the save requester ("Select
// File to Save..."); bit 4 lists drawers only ("Select Drawer...") and answers the drawer.
// The pattern is "#?.pdf", the active viewer window is the parent, and the application sleeps
// while the requester is open. The application owns one QIRORequesters; main task only.
#pragma once

#include "app/application.h"

#define QIRO_REQUEST_OPEN 1
#define QIRO_REQUEST_SAVE 2
#define QIRO_REQUEST_DRAWERS 4

struct QIRORequesters {
  APTR load, save;  // NULL when they could not be made: their requests answer NULL
  char buf[1024];   // the last result
};

void qiroCreateRequesters(QIRORequesters *r);
void qiroFreeRequesters(QIRORequesters *r);
// The chosen path (drawer and file joined) in r->buf, valid until the next request; NULL when
// the user cancelled, confirmed without a file name (drawers: without a drawer), or the path
// would not fit the buffer.
STRPTR qiroRequestFile(Object *app, QIRORequesters *r, const MUIP_QIRO_RequestFile *m);
