// Title.mui: the row of page titles of a page group. It is the group's first child and
// holds one text object per page; clicking a title shows that page.
#pragma once

#include "host/mui/group.h"

#define MUIC_Title "Title.mui"

#define MUIM_Title_Refresh 0x80471881  // internal: the page group changed its active page

namespace host::mui {
IPTR TitleDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG TitleDataSize;
}  // namespace host::mui
