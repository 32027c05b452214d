// TitleClass: the tab keys through an input handler that exists while the bar is shown, the drop
// of a tab from another viewer window, and the close request after the last tab. The digits
// are read by key position, so they work whatever the desktop's keyboard layout.
#include "app/title_class.h"

#include "app/window.h"

namespace {

// Extends the tab bar of a viewer window with keyboard page switching, tabs dragged over from
// other windows, and the closing of a window whose last tab goes. An event handler node in the
// instance data is registered with the window at show and removed at hide; raw keys arrive through
// it and become a page number for the parent group. Drags are first checked by mDragQuery, then
// carried out by mDragDrop through the detach and attach methods of the two windows. The bar
// identifies itself to other bars by answering MUIA_Title_IsDocumentTitle.
struct Data {
  MUI_EventHandlerNode ehnode;
};

struct MUI_CustomClass *titleClass;

// Each mask joins the left and right key, so testing with & accepts either.
constexpr UWORD kQualShift = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;
constexpr UWORD kQualAlt = IEQUALIFIER_LALT | IEQUALIFIER_RALT;
constexpr UWORD kQualCommand = IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND;

Object *parentOf(Object *obj) {
  return reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
}

// The superclass goes first: if it fails, no handler is added. The node is linked into the
// window's list and must stay in place until mHide removes it.
IPTR mShow(Class *cl, Object *obj, Msg msg) {
  IPTR rc = DoSuperMethodA(cl, obj, msg);
  if (!rc)
    return rc;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->ehnode = MUI_EventHandlerNode{};
  // Below the usual priority of 0, so other handlers in the window get the key first.
  data->ehnode.ehn_Priority = -10;
  data->ehnode.ehn_Flags = MUI_EHF_GUIMODE;
  data->ehnode.ehn_Object = obj;
  data->ehnode.ehn_Class = cl;
  data->ehnode.ehn_Events = IDCMP_RAWKEY;
  DoMethod(_win(obj), MUIM_Window_AddEventHandler, &data->ehnode);
  return rc;
}

IPTR mHide(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  DoMethod(_win(obj), MUIM_Window_RemEventHandler, &data->ehnode);
  return DoSuperMethodA(cl, obj, msg);
}

// The page to show for a key, or MUIV_Group_ActivePage_Advance when the key is not ours.
LONG pageForKey(const IntuiMessage *im) {
  // Without Control or Command these keys are left to others.
  if (im->Code == RAWKEY_PAGEUP || im->Code == RAWKEY_PAGEDOWN) {
    if (!(im->Qualifier & (IEQUALIFIER_CONTROL | kQualCommand)))
      return MUIV_Group_ActivePage_Advance;
    return im->Code == RAWKEY_PAGEUP ? MUIV_Group_ActivePage_Prev : MUIV_Group_ActivePage_Next;
  }
  char c = qiroMapRawKey(im->Code);
  if (c < '0' || c > '9')
    return MUIV_Group_ActivePage_Advance;
  // Key 1 is page 0 and key 0 is page 9. Each kind of qualifier adds ten: Shift and Alt with 3
  // give 2 + 10 + 10 = 22. The result is never negative, so it cannot be mistaken for the Advance
  // value.
  LONG n = c == '0' ? 9 : c - '1';
  if (im->Qualifier & kQualShift)
    n += 10;
  if (im->Qualifier & kQualAlt)
    n += 10;
  if (im->Qualifier & IEQUALIFIER_CONTROL)
    n += 10;
  return n;
}

// Only a tab from another viewer window's bar is taken.
IPTR mDragQuery(Object *obj, MUIP_DragQuery *msg) {
  Object *from = msg->obj ? parentOf(msg->obj) : nullptr;
  if (!from || from == obj)
    return MUIV_DragQuery_Refuse;
  // Preset because a parent of another class may not know the attribute and leave the storage
  // untouched.
  IPTR isTitle = FALSE;
  return GetAttr(MUIA_Title_IsDocumentTitle, from, &isTitle) && isTitle ? MUIV_DragQuery_Accept
                                                                        : MUIV_DragQuery_Refuse;
}

IPTR mDragDrop(Class *cl, Object *obj, MUIP_DragDrop *msg) {
  Object *source = reinterpret_cast<Object *>(xget(msg->obj, MUIA_WindowObject));
  Object *page = nullptr, *title = nullptr;
  // Detach comes first, as an object can have one parent at a time; if it fails, page and title
  // are not used.
  if (DoMethod(source, MUIM_QIROWindow_DetachView, -1, &page, &title))
    DoMethod(_win(obj), MUIM_QIROWindow_AttachView, -1, page, title);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// The window goes with its last tab; the request waits until the close box's event is over.
IPTR mClose(Class *cl, Object *obj, MUIP_Title_Close *msg) {
  Object *win = reinterpret_cast<Object *>(xget(obj, MUIA_WindowObject));
  // Has to happen before the superclass handles the close, while the tab is still there.
  qiroReleaseDocuments(win, msg->tito);
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  // Read after the superclass has run, so that the closed tab no longer counts.
  if (xget(obj, MUIA_Title_Count) == 0) {
    Object *app = reinterpret_cast<Object *>(xget(win, MUIA_ApplicationObject));
    // The 3 is the number of values that follow: method, attribute and value.
    DoMethod(app, MUIM_Application_PushMethod, win, 3, MUIM_Set, MUIA_Window_CloseRequest, TRUE);
  } else {
    DoMethod(win, MUIM_QIROWindow_UpdateActive, xget(parentOf(obj), MUIA_Group_ActivePage));
  }
  return 0;
}

IPTR mHandleEvent(Object *obj, MUIP_HandleEvent *msg) {
  // Key releases are ignored, otherwise one press would switch pages twice.
  const IntuiMessage *im = msg->imsg;
  if (!im || im->Class != IDCMP_RAWKEY || (im->Code & IECODE_UP_PREFIX))
    return 0;
  LONG page = pageForKey(im);
  if (page == MUIV_Group_ActivePage_Advance)
    return 0;
  set(parentOf(obj), MUIA_Group_ActivePage, page);
  // Eating the event keeps the key from handlers further down the list.
  return MUI_EventHandlerRC_Eat;
}

DISPATCHER(TitleDispatcher) {
  switch (msg->MethodID) {
    case MUIM_Show:
      return mShow(cl, obj, msg);
    case MUIM_Hide:
      return mHide(cl, obj, msg);
    case MUIM_HandleEvent:
      return mHandleEvent(obj, reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_DragQuery:
      return mDragQuery(obj, reinterpret_cast<MUIP_DragQuery *>(msg));
    case MUIM_DragDrop:
      return mDragDrop(cl, obj, reinterpret_cast<MUIP_DragDrop *>(msg));
    case MUIM_Title_Close:
      return mClose(cl, obj, reinterpret_cast<MUIP_Title_Close *>(msg));
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      // This is the answer mDragQuery of another window's bar asks for.
      if (m->opg_AttrID == MUIA_Title_IsDocumentTitle) {
        *m->opg_Storage = TRUE;
        return TRUE;
      }
      break;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

// The default keymap's digit row and keypad; the tab keys need nothing else.
char qiroMapRawKey(UWORD code) {
  // Codes 0x01 to 0x0a are the digit row: 0x03 gives '1' + 3 - 1 = '3'. The last one is 0 and
  // needs its own case, since '0' does not follow '9'.
  if (code >= 0x01 && code <= 0x0a)
    return code == 0x0a ? '0' : static_cast<char>('1' + code - 0x01);
  // The keypad has three digits in a row of codes: 0x2e gives '4' + 1 = '5'.
  switch (code) {
    case 0x0f:
      return '0';
    case 0x1d:
    case 0x1e:
    case 0x1f:
      return static_cast<char>('1' + code - 0x1d);
    case 0x2d:
    case 0x2e:
    case 0x2f:
      return static_cast<char>('4' + code - 0x2d);
    case 0x3d:
    case 0x3e:
    case 0x3f:
      return static_cast<char>('7' + code - 0x3d);
  }
  // Not a digit, so pageForKey turns the key down.
  return 0;
}

ULONG create_TitleClass(void) {
  titleClass = MUI_CreateCustomClass(NULL, MUIC_Title, NULL, sizeof(Data), ENTRY(TitleDispatcher));
  if (!titleClass)
    return FALSE;
  titleClass->mcc_Class->cl_ID = "TitleClass";
  return TRUE;
}

// Clearing the pointer makes a second call, or one after a failed creation, do nothing.
void delete_TitleClass(void) {
  if (titleClass)
    MUI_DeleteCustomClass(titleClass);
  titleClass = NULL;
}

// Needs a successful create_TitleClass before it, as the pointer is followed here;
// getTitleClassroot just returns it, null included.
Class *getTitleClass(void) {
  return titleClass->mcc_Class;
}
struct MUI_CustomClass *getTitleClassroot(void) {
  return titleClass;
}
