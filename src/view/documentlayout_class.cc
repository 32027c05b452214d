// What every page layout does alike: the column width, the relayout after a change of
// width, the scaling attributes, the mouse handler and drag scrolling. Owns nothing.
#include "view/documentlayout_class.h"

#include "view/documentview_class.h"
#include "view/pageview_class.h"

int documentlayoutColumnWidth(int innerwidth, int columns) {
  if (columns < 1)
    columns = 1;
  return innerwidth / columns + 10 - 10 * columns;
}

BOOL documentlayoutSetScale(struct DocumentLayoutScale *scale, const struct TagItem *tag) {
  switch (tag->ti_Tag) {
    case MUIA_DocumentLayout_Scaling:
      scale->scaling = static_cast<ULONG>(tag->ti_Data);
      return TRUE;
    case MUIA_DocumentLayout_Zoom:
      scale->zoom = zoomFromFixed(tag->ti_Data);
      return TRUE;
    case MUIA_DocumentLayout_Rotation:
      scale->rotation = static_cast<int>(tag->ti_Data);
      return TRUE;
  }
  return FALSE;
}

BOOL documentlayoutGetScale(const struct DocumentLayoutScale *scale, ULONG attr, IPTR *store) {
  switch (attr) {
    case MUIA_DocumentLayout_Scaling:
      *store = scale->scaling;
      return TRUE;
    case MUIA_DocumentLayout_Zoom:
      *store = static_cast<IPTR>(zoomToFixed(scale->zoom));
      return TRUE;
    case MUIA_PageView_RenderRequest:
    case MUIA_PageView_GotoPage:
      return TRUE;
  }
  return FALSE;
}

void documentlayoutShow(Object *obj, int *prevwidth, ULONG relayout) {
  if (_mwidth(obj) == *prevwidth)
    return;
  *prevwidth = _mwidth(obj);
  DoMethod(_app(obj), MUIM_Application_PushMethod, obj, 1, relayout);
}

void documentlayoutAddHandler(Class *cl, Object *obj, struct DocumentLayoutDrag *drag,
                              ULONG events) {
  drag->eh.ehn_Priority = 100;
  drag->eh.ehn_Flags = MUI_EHF_GUIMODE;
  drag->eh.ehn_Object = obj;
  drag->eh.ehn_Class = cl;
  drag->eh.ehn_Events = events;
  DoMethod(_win(obj), MUIM_Window_AddEventHandler, &drag->eh);
  drag->added = TRUE;
}

IPTR documentlayoutSetup(Class *cl, Object *obj, Msg msg, struct DocumentLayoutDrag *drag,
                         ULONG events) {
  if (!DoSuperMethodA(cl, obj, msg))
    return FALSE;
  documentlayoutAddHandler(cl, obj, drag, events);
  return TRUE;
}

void documentlayoutRemHandler(Object *obj, struct DocumentLayoutDrag *drag) {
  if (!drag->added)
    return;
  DoMethod(_win(obj), MUIM_Window_RemEventHandler, &drag->eh);
  drag->added = FALSE;
  drag->tracking = FALSE;
  drag->eh.ehn_Events &= ~IDCMP_MOUSEMOVE;
}

BOOL documentlayoutGetDragAction(Object *obj, LONG *action) {
  for (Object *o = obj; o; o = reinterpret_cast<Object *>(xget(o, MUIA_Parent))) {
    IPTR v = 0;
    if (GetAttr(MUIA_DocumentView_DragAction, o, &v)) {
      *action = static_cast<LONG>(v);
      return TRUE;
    }
  }
  return FALSE;
}

// Mouse moves are part of the handler's events only while tracking.
static void setTracking(Object *obj, struct DocumentLayoutDrag *drag, BOOL on) {
  if (drag->tracking == on)
    return;
  DoMethod(_win(obj), MUIM_Window_RemEventHandler, &drag->eh);
  if (on)
    drag->eh.ehn_Events |= IDCMP_MOUSEMOVE;
  else
    drag->eh.ehn_Events &= ~IDCMP_MOUSEMOVE;
  DoMethod(_win(obj), MUIM_Window_AddEventHandler, &drag->eh);
  drag->tracking = on;
}

static LONG clampScroll(LONG v, LONG virt, LONG inner) {
  LONG max = virt - inner;
  if (v > max)
    v = max;
  return v < 0 ? 0 : v;
}

BOOL documentlayoutInside(Object *obj, const struct IntuiMessage *imsg) {
  LONG x = imsg->MouseX, y = imsg->MouseY;
  return x >= _left(obj) && x <= _left(obj) + _width(obj) && y >= _top(obj) &&
         y <= _top(obj) + _height(obj);
}

void documentlayoutHandleDrag(Object *obj, struct DocumentLayoutDrag *drag,
                              struct IntuiMessage *imsg) {
  if (!imsg)
    return;
  LONG x = imsg->MouseX, y = imsg->MouseY;
  BOOL inside = documentlayoutInside(obj, imsg);
  if (!inside && !drag->tracking)
    return;

  if (imsg->Class == IDCMP_MOUSEBUTTONS) {
    LONG action = 0;
    if (imsg->Code == SELECTDOWN && inside) {
      if (!documentlayoutGetDragAction(obj, &action) || action == 0) {
        drag->clickx = x;
        drag->clicky = y;
        setTracking(obj, drag, TRUE);
      }
    } else {
      setTracking(obj, drag, FALSE);
    }
  } else if (imsg->Class == IDCMP_MOUSEMOVE && drag->tracking) {
    LONG left = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Left)) + drag->clickx - x;
    LONG top = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Top)) + drag->clicky - y;
    drag->clickx = x;
    drag->clicky = y;
    left = clampScroll(left, static_cast<LONG>(xget(obj, MUIA_Virtgroup_Width)), _mwidth(obj));
    top = clampScroll(top, static_cast<LONG>(xget(obj, MUIA_Virtgroup_Height)), _mheight(obj));
    SetAttrs(obj, MUIA_Virtgroup_Left, left, MUIA_Virtgroup_Top, top, TAG_DONE);
  }
}

IPTR documentlayoutRefresh(Object *obj) {
  DoMethod(obj, MUIM_Group_InitChange);
  DoMethod(obj, MUIM_Group_ExitChange2, 1);
  return TRUE;
}
