// The input handler every view class puts in its window: a node in the class's instance data,
// seen before the toolkit's own handlers. The node is the caller's; nothing here owns it.
#pragma once

#include "host/mui.h"
#include "host/mui/handler.h"

// Fills the node for obj of class cl with events and puts it in obj's window, unless *added
// says it is there already. host::mui::RemHandler takes it out again.
inline void viewAddHandler(Class *cl, Object *obj, struct MUI_EventHandlerNode *eh, BOOL *added,
                           ULONG events) {
  if (*added)
    return;
  host::mui::InitHandler(eh, obj, cl, events, 100);
  host::mui::AddHandler(obj, eh, added);
}
