// Title.mui: the row of page titles of a page group. It is the group's first child and
// holds one title object per page; clicking a title shows that page. Closable titles carry a
// close box that sends MUIM_Title_Close; draggable titles can be dragged (after their page
// is shown) and dropped on any object that accepts them (MUIM_DragQuery, area.h).
#pragma once

#include "host/mui/group.h"

#define MUIC_Title "Title.mui"

#define MUIA_Title_Closable 0x80420402   // I: a close box on every title
#define MUIA_Title_Draggable 0x804211f1  // I: titles can be dragged
#define MUIA_Title_Count 0x8042b25a      // G: the number of titles

// tito: takes that title and its page out of the page group and disposes of both (with
// whatever the page holds); the page shown stays shown, or its neighbour when it was the one
// closed. Answers 0.
#define MUIM_Title_Close 0x80471882
#define MUIM_Title_Refresh 0x80471881  // internal: the page group changed its active page

struct MUIP_Title_Close {
  STACKED ULONG MethodID;
  STACKED Object *tito;
};

namespace host::mui {
IPTR TitleDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG TitleDataSize;
}  // namespace host::mui
