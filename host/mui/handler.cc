// Mouse handler nodes of the built-in classes; see handler.h.
#include "host/mui/handler.h"

namespace host::mui {

// Fills mouse handler nodes and moves them in and out of the window of their object. The caller
// fills a node once, then adds and removes it through the same flag, so a repeated call does
// nothing.
void InitHandler(MUI_EventHandlerNode *ehn, Object *obj, IClass *cl, ULONG events, BYTE priority) {
  ehn->ehn_Priority = priority;
  ehn->ehn_Flags = MUI_EHF_GUIMODE;
  ehn->ehn_Object = obj;
  ehn->ehn_Class = cl;
  ehn->ehn_Events = events;
}

void AddHandler(Object *obj, MUI_EventHandlerNode *ehn, BOOL *added) {
  if (*added)
    return;
  DoMethod(_win(obj), MUIM_Window_AddEventHandler, ehn);
  *added = TRUE;
}

void RemHandler(Object *obj, MUI_EventHandlerNode *ehn, BOOL *added) {
  if (!*added)
    return;
  DoMethod(_win(obj), MUIM_Window_RemEventHandler, ehn);
  ehn->ehn_Events = IDCMP_MOUSEBUTTONS;
  *added = FALSE;
}

// There is no flag to consult here, so the node must already be in the window; it is there again
// on return.
void ChangeHandlerEvents(Object *obj, MUI_EventHandlerNode *ehn, ULONG events) {
  Object *win = _win(obj);
  DoMethod(win, MUIM_Window_RemEventHandler, ehn);
  ehn->ehn_Events = events;
  DoMethod(win, MUIM_Window_AddEventHandler, ehn);
}

bool Inside(Object *obj, const IntuiMessage *im) {
  return im->MouseX >= _left(obj) && im->MouseX <= _right(obj) && im->MouseY >= _top(obj) &&
         im->MouseY <= _bottom(obj);
}

}  // namespace host::mui
