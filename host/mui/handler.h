// Mouse handlers of the built-in classes: filling the node, putting it in the window and taking
// it out, changing its events, and the hit test on an object's box. The node lives in the
// caller's instance data; nothing here owns it.
#pragma once

#include "host/mui.h"

namespace host::mui {

// A GUI-mode node for obj and its class.
void InitHandler(MUI_EventHandlerNode *ehn, Object *obj, IClass *cl,
                 ULONG events = IDCMP_MOUSEBUTTONS, BYTE priority = 0);
// Puts the node in obj's window unless *added says it is there.
void AddHandler(Object *obj, MUI_EventHandlerNode *ehn, BOOL *added);
// Takes the node out of the window if *added says it is there; it listens to the buttons only
// again.
void RemHandler(Object *obj, MUI_EventHandlerNode *ehn, BOOL *added);
// Takes the node out of the window, gives it `events` and puts it back.
void ChangeHandlerEvents(Object *obj, MUI_EventHandlerNode *ehn, ULONG events);
// Whether the event's pointer is on obj's box, frame included.
bool Inside(Object *obj, const IntuiMessage *im);

}  // namespace host::mui
