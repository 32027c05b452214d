// Window.mui: opens a display window, draws the root object into the window's rast port,
// hands input to the event handlers and presents what was drawn. Owns its root object.
#include <algorithm>
#include <cctype>
#include <new>

#include "host/display/display.h"
#include "host/dos/locks.h"
#include "host/graphics.h"
#include "host/intuition/object.h"
#include "host/mui/data.h"
#include "host/mui/windowmenu.h"
#include "host/workbench.h"

namespace host::mui {

namespace {

// Runs one window object through its life, with all state in the WindowData inside the object.
// Setting MUIA_Window_Open leads to openWindow, which sets up, measures, places and draws the root
// in that order; closeWindow undoes it. Display events enter at HandleDisplayEvent, which handles
// closing, drops, resizing and activation itself and passes the rest through input to dispatch,
// where handlers are tried by priority. Drawing reaches the screen in two steps: Damage collects a
// rectangle, Present shows it and empties it. Handler nodes and key objects are borrowed pointers,
// so objects that go away must be taken out through ForgetHandlersOf or the removal method.
constexpr LONG kDefaultMaxWidth = 1024, kDefaultMaxHeight = 768;

IClass *windowClass() {
  static IClass *cl = MUI_GetClass(MUIC_Window);
  return cl;
}

// The screen's size in pixels (never 0).
void screenSize(LONG &width, LONG &height) {
  int32_t sw = 0, sh = 0;
  qiro::display::Display::get().screenSize(sw, sh);
  width = std::max(sw, 1), height = std::max(sh, 1);
}

// A size asked for as a percentage of the screen, in pixels; other sizes as they are.
LONG screenPart(LONG asked, bool horizontal) {
  // The codes fall as the percentage rises, so the distance from the code for 0 is the percentage.
  // Half of a screen 1280 wide gives 1280 * 50 / 100 = 640. Heights use the same codes.
  if (asked > MUIV_Window_Width_Screen(100) && asked <= MUIV_Window_Width_Screen(0)) {
    LONG sw, sh;
    screenSize(sw, sh);
    return (horizontal ? sw : sh) * (MUIV_Window_Width_Screen(0) - asked) / 100;
  }
  return asked;
}

// The root's limits as the window takes them: its minimum never larger than the screen, so
// that every window fits on it (the contents then get less than they ask for).
MUI_MinMax onScreen(const MUI_MinMax &mm) {
  LONG sw, sh;
  screenSize(sw, sh);
  MUI_MinMax m = mm;
  m.MinWidth = std::clamp<LONG>(mm.MinWidth, 1, sw);
  m.MinHeight = std::clamp<LONG>(mm.MinHeight, 1, sh);
  // Raising the maximum to the minimum keeps the pair ordered, which std::clamp requires of its
  // bounds in openWindow and RelayoutWindow.
  m.MaxWidth = std::max(mm.MaxWidth, m.MinWidth);
  m.MaxHeight = std::max(mm.MaxHeight, m.MinHeight);
  return m;
}

// The asked position of the window's frame on the screen; -1 each when the desktop chooses.
// Counted from the reference window's frame, so that both frames, and so both windows, lie
// that far apart whatever the desktop draws around them.
void askedPosition(WindowData *w, int32_t &left, int32_t &top) {
  left = w->left, top = w->top;
  // A negative coordinate, or a reference window that is not on display, leaves the position as
  // asked.
  if (left < 0 || top < 0 || !IsWindow(w->refWindow) || !Window(w->refWindow)->window)
    return;
  int32_t rl = 0, rt = 0, il = 0, it = 0;
  Window(w->refWindow)->window->position(rl, rt);
  Window(w->refWindow)->window->frameInset(il, it);
  // Position less inset is the frame's corner. A reference window at 104,130 with insets 4,30 has
  // its frame at 100,100, so asking for 20,10 gives 120,110.
  left += rl - il, top += rt - it;
}

// Does nothing when the window is open already or has no root. When the display refuses the
// window, w->open stays false, and reading MUIA_Window_Open back tells the caller so.
void openWindow(Object *obj, WindowData *w) {
  if (w->open || !w->root)
    return;
  // The result replaces the asked size, and the real size replaces that below. closeWindow leaves
  // both alone, so a window opened again starts from its last size.
  w->width = screenPart(w->width, true);
  w->height = screenPart(w->height, false);
  // The rast port exists before it has a surface, because setup and measuring need the render info
  // while the window can only be opened once its size is known.
  w->rp = std::make_unique<RastPort>(nullptr);
  w->mri = MUI_RenderInfo{obj, w->app, w->rp.get(), 0};
  SetupTree(w->root, &w->mri);
  AskMinMax(w->root);
  const MUI_MinMax mm = onScreen(AreaData(w->root)->mad_MinMax);
  // Without an asked size the default size counts, but only up to kDefaultMaxWidth unless the
  // minimum is larger. Default 1500 and minimum 300 give 1024; on a screen 800 wide the clamp
  // below makes that 800.
  LONG width =
      w->width > 0 ? w->width : std::min(mm.DefWidth, std::max(kDefaultMaxWidth, mm.MinWidth));
  LONG height =
      w->height > 0 ? w->height : std::min(mm.DefHeight, std::max(kDefaultMaxHeight, mm.MinHeight));
  LONG sw, sh;  // a window opens no larger than the screen
  screenSize(sw, sh);
  // The inner clamp lowers the upper limit to the screen but never below the minimum, so the outer
  // one gets ordered bounds.
  width = std::clamp(width, mm.MinWidth, std::clamp(mm.MaxWidth, mm.MinWidth, sw));
  height = std::clamp(height, mm.MinHeight, std::clamp(mm.MaxHeight, mm.MinHeight, sh));
  qiro::display::WindowSpec spec;
  spec.title = Latin1ToUtf8(w->title);
  spec.width = width, spec.height = height;
  askedPosition(w, spec.left, spec.top);
  w->window = qiro::display::Display::get().openWindow(spec);
  // Nothing has been shown yet, so undoing the setup is enough. The rast port goes after the
  // cleanup, since the render info still points to it.
  if (!w->window) {
    DoMethod(w->root, MUIM_Cleanup);
    w->rp.reset();
    return;
  }
  w->window->user = obj;
  w->window->setSizeLimits(mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight);
  w->rp->setSurface(w->window->surface());
  w->open = true;
  // The display may have given another size than asked, so the layout uses what the window really
  // has.
  w->width = w->window->width(), w->height = w->window->height();
  Place(w->root, 0, 0, w->width, w->height);
  ShowIfWanted(w->root);
  DrawObject(w->root, MADF_DRAWOBJECT);
  // Corners are inclusive, hence the -1.
  Damage(obj, 0, 0, w->width - 1, w->height - 1);
  Present(obj);
  w->window->raise();  // a window that opens is the one the user works with next
}

// Takes the steps of openWindow back in reverse: hide, clean up, then drop the window and its rast
// port. Cleanup runs while the handler list is still there, so objects can remove their own nodes;
// clearing the lists afterwards drops whatever is left. Calling it on a closed window has no
// effect.
void closeWindow(WindowData *w) {
  if (!w->open)
    return;
  HideIfShown(w->root);
  if (AreaData(w->root)->mad_Flags & MADF_SETUP)
    DoMethod(w->root, MUIM_Cleanup);
  w->handlers.clear();
  w->keyObjects.clear();
  w->active = nullptr;
  w->window.reset();
  w->rp.reset();
  w->open = false;
}

// Moves the keyboard focus; a null object leaves the window without one. The old object hears of
// its loss before the new one hears of its gain.
void setActive(WindowData *w, Object *active) {
  if (active == w->active)
    return;
  Object *old = w->active;
  // Empty while the old object reacts, so a nested call that clears the active object returns at
  // once instead of sending MUIM_GoInactive again.
  w->active = nullptr;
  DoMethod(old, MUIM_GoInactive);
  w->active = active;
  DoMethod(active, MUIM_GoActive);
}

// Translates a key press into the MUIKEY code that goes along with the event. Releases, other
// event classes and keys outside the table give MUIKEY_NONE; the event itself is still delivered.
LONG muiKey(const IntuiMessage &im) {
  if (im.Class != IDCMP_RAWKEY || (im.Code & IECODE_UP_PREFIX))
    return MUIKEY_NONE;
  switch (im.Code) {
    case RAWKEY_RETURN:
      return MUIKEY_PRESS;
    case RAWKEY_CRSRUP:
      return MUIKEY_UP;
    case RAWKEY_CRSRDOWN:
      return MUIKEY_DOWN;
    case RAWKEY_CRSRLEFT:
      return MUIKEY_LEFT;
    case RAWKEY_CRSRRIGHT:
      return MUIKEY_RIGHT;
    case RAWKEY_PAGEUP:
      return MUIKEY_PAGEUP;
    case RAWKEY_PAGEDOWN:
      return MUIKEY_PAGEDOWN;
    case RAWKEY_HOME:
      return MUIKEY_TOP;
    case RAWKEY_END:
      return MUIKEY_BOTTOM;
    case RAWKEY_TAB:
      return MUIKEY_GADGET_NEXT;
    case RAWKEY_ESCAPE:
      return MUIKEY_GADGET_OFF;
  }
  return MUIKEY_NONE;
}

// A node with a class is called at that class's own dispatcher, so a class that registered a node
// gets the event directly even if the object belongs to a subclass. Without one the object's own
// class receives it.
IPTR callHandler(MUI_EventHandlerNode *h, IntuiMessage *im, LONG key) {
  if (h->ehn_Class)
    return CoerceMethod(h->ehn_Class, h->ehn_Object, MUIM_HandleEvent, im, key);
  return DoMethod(h->ehn_Object, MUIM_HandleEvent, im, key);
}

// Whether an object can take input now: shown and not disabled.
bool usable(Object *o) {
  return Shown(o) && !(AreaData(o)->mad_Flags & MADF_DISABLED);
}

// A typed character that nobody took presses the object whose control character it is.
void pressByKey(WindowData *w, UWORD code) {
  // The first usable match in the order of registration wins, regardless of case. Returning after
  // it also ends the walk over a list that the press itself may change.
  for (Object *o : w->keyObjects) {
    MUI_AreaData *d = AreaData(o);
    if (std::tolower(d->mad_ControlChar) != std::tolower(code) || !usable(o))
      continue;
    switch (d->mad_InputMode) {
      case MUIV_InputMode_Toggle:
        set(o, MUIA_Selected, !(d->mad_Flags & MADF_SELECTED));
        break;
      case MUIV_InputMode_Immediate:
        set(o, MUIA_Selected, TRUE);
        break;
      default:
        // A plain button goes through a whole click, down and up. Selected is cleared without
        // notification first, so whoever is notified of Pressed going off finds the button already
        // unselected.
        SetAttrs(o, MUIA_Selected, TRUE, MUIA_Pressed, TRUE, TAG_DONE);
        nnset(o, MUIA_Selected, FALSE);
        set(o, MUIA_Pressed, FALSE);
    }
    return;
  }
}

// The active object first for keys, then the handlers by priority until one eats the event.
void dispatch(WindowData *w, IntuiMessage &im) {
  LONG key = muiKey(im);
  bool keyEvent = im.Class == IDCMP_RAWKEY || im.Class == IDCMP_VANILLAKEY;
  Object *active = w->active;
  // The active object needs no handler node to receive keys; it is asked directly, whatever its
  // priority would be.
  if (keyEvent && active && usable(active)) {
    if (DoMethod(active, MUIM_HandleEvent, &im, key) & MUI_EventHandlerRC_Eat)
      return;
  }
  // Handlers may add or remove nodes while they run, so the loop walks a copy. A node added
  // meanwhile waits for the next event.
  std::vector<MUI_EventHandlerNode *> snapshot = w->handlers;
  for (MUI_EventHandlerNode *h : snapshot) {
    // Only the pointer is compared here, before the node is read, because a removed node may no
    // longer exist.
    if (std::find(w->handlers.begin(), w->handlers.end(), h) == w->handlers.end())
      continue;  // removed meanwhile
    if (!(h->ehn_Events & im.Class) || !h->ehn_Object)
      continue;
    // The active object was asked above already and must not see the same key twice.
    if (keyEvent && h->ehn_Object == active)
      continue;
    if ((h->ehn_Flags & MUI_EHF_GUIMODE) && !usable(h->ehn_Object))
      continue;
    if (callHandler(h, &im, key) & MUI_EventHandlerRC_Eat)
      return;
  }
  // Menus come after the handlers, and control characters last, so a string field that eats a
  // letter keeps it from pressing a button.
  if (HandleWindowMenuInput(w->mri.mri_WindowObject, im))
    return;
  if (im.Class == IDCMP_VANILLAKEY)
    pressByKey(w, im.Code);
}

// Turns a display event into an IntuiMessage and dispatches it; kinds without a case are dropped.
void input(WindowData *w, const qiro::display::Event &ev) {
  using Kind = qiro::display::Event::Kind;
  IntuiMessage im{};
  im.Qualifier = ev.qualifier;
  im.MouseX = static_cast<WORD>(ev.x), im.MouseY = static_cast<WORD>(ev.y);
  // The event's time is in milliseconds: 12345 becomes 12 seconds and 345000 microseconds.
  im.Seconds = static_cast<ULONG>(ev.time / 1000),
  im.Micros = static_cast<ULONG>(ev.time % 1000 * 1000);
  switch (ev.kind) {
    case Kind::MouseButton:
      im.Class = IDCMP_MOUSEBUTTONS, im.Code = ev.code;
      // A press outside the active object takes the focus from it before any handler sees the
      // press, so the object that was hit can then become active itself.
      if (ev.code == SELECTDOWN && w->active && usable(w->active) &&
          (ev.x < _left(w->active) || ev.x > _right(w->active) || ev.y < _top(w->active) ||
           ev.y > _bottom(w->active)))
        setActive(w, nullptr);
      break;
    case Kind::MouseMove:
      im.Class = IDCMP_MOUSEMOVE, im.Code = IECODE_NOBUTTON;
      break;
    case Kind::RawKey:
      im.Class = IDCMP_RAWKEY, im.Code = ev.code;
      break;
    case Kind::Text:
      // Each character is sent as a key event of its own. The cast to UBYTE keeps characters above
      // 127 positive: 0xE9 arrives as 233, not sign-extended.
      for (char c : Utf8ToLatin1(ev.text)) {
        IntuiMessage vk = im;
        vk.Class = IDCMP_VANILLAKEY, vk.Code = static_cast<UBYTE>(c);
        dispatch(w, vk);
      }
      return;
    default:
      return;
  }
  dispatch(w, im);
}

// Creates the object through the superclass first, then reads the window's tags into its data.
IPTR windowNew(IClass *cl, Object *obj, opSet *m) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m)));
  Object *root = reinterpret_cast<Object *>(GetTagData(MUIA_Window_RootObject, 0, m->ops_AttrList));
  // The caller handed over the root and the menu strip with the call, so they are disposed of here
  // even when no window came about.
  if (!o) {
    DisposeObject(root);
    DisposeObject(
        reinterpret_cast<Object *>(GetTagData(MUIA_Window_Menustrip, 0, m->ops_AttrList)));
    return 0;
  }
  // Instance memory is raw, so the C++ object is constructed in place; OM_DISPOSE calls the
  // destructor by hand to match.
  auto *w = new (INST_DATA(cl, o)) WindowData{};
  w->root = IsArea(root) ? root : nullptr;
  if (w->root)
    SetParent(w->root, o);
  if (auto *t = reinterpret_cast<const char *>(GetTagData(MUIA_Window_Title, 0, m->ops_AttrList)))
    w->title = t;
  w->width = static_cast<LONG>(GetTagData(MUIA_Window_Width, 0, m->ops_AttrList));
  w->height = static_cast<LONG>(GetTagData(MUIA_Window_Height, 0, m->ops_AttrList));
  w->defaultObject =
      reinterpret_cast<Object *>(GetTagData(MUIA_Window_DefaultObject, 0, m->ops_AttrList));
  w->menustrip = reinterpret_cast<Object *>(GetTagData(MUIA_Window_Menustrip, 0, m->ops_AttrList));
  w->id = static_cast<ULONG>(GetTagData(MUIA_Window_ID, 0, m->ops_AttrList));
  // The default of -1 marks an edge that the desktop chooses, which askedPosition passes on.
  w->left =
      static_cast<LONG>(GetTagData(MUIA_Window_LeftEdge, static_cast<IPTR>(-1), m->ops_AttrList));
  w->top =
      static_cast<LONG>(GetTagData(MUIA_Window_TopEdge, static_cast<IPTR>(-1), m->ops_AttrList));
  w->refWindow = reinterpret_cast<Object *>(GetTagData(MUIA_Window_RefWindow, 0, m->ops_AttrList));
  w->appWindow = GetTagData(MUIA_Window_AppWindow, FALSE, m->ops_AttrList);
  // A left edge beyond the right one means an empty damage rectangle; Damage and Present test for
  // that.
  w->damageX1 = w->damageY1 = 1;
  return reinterpret_cast<IPTR>(o);
}

// Applies the tags in list order, so a title set before MUIA_Window_Open in the same call is there
// when the window opens.
IPTR windowSet(IClass *cl, Object *obj, WindowData *w, opSet *m) {
  TagItem *state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    IPTR v = t->ti_Data;
    switch (t->ti_Tag) {
      case MUIA_Window_Open:
        if (v)
          openWindow(obj, w);
        else
          closeWindow(w);
        break;
      case MUIA_Window_Title:
        w->title = v ? reinterpret_cast<const char *>(v) : "";
        if (w->window)
          w->window->setTitle(Latin1ToUtf8(w->title));
        break;
      case MUIA_Window_ActiveObject:
        setActive(w, reinterpret_cast<Object *>(v));
        break;
      case MUIA_Window_Sleep:
        // Sleep is a counter: two requests to sleep need two to wake, and waking a window that is
        // awake changes nothing.
        if (v)
          w->sleep++;
        else if (w->sleep > 0)
          w->sleep--;
        break;
      case MUIA_Window_CloseRequest:
        w->closeRequest = v;
        break;
      case MUIA_Window_DefaultObject:
        w->defaultObject = reinterpret_cast<Object *>(v);
        break;
      case MUIA_Window_ID:
        w->id = static_cast<ULONG>(v);
        break;
      case MUIA_Window_Activate:
        w->activated = v;
        break;
    }
  }
  // The superclass gets the whole list last and so finds the window already changed.
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

// Answers TRUE for the attributes kept here and leaves the others to the superclass. The title is
// a pointer into the window's own string, good only until the title changes or the window goes.
IPTR windowGet(IClass *cl, Object *obj, WindowData *w, opGet *m) {
  IPTR *s = m->opg_Storage;
  switch (m->opg_AttrID) {
    case MUIA_Window_Open:
      *s = w->open;
      return TRUE;
    case MUIA_Window_Title:
      *s = reinterpret_cast<IPTR>(w->title.c_str());
      return TRUE;
    case MUIA_Window_RootObject:
      *s = reinterpret_cast<IPTR>(w->root);
      return TRUE;
    case MUIA_Window_Width:
      *s = static_cast<IPTR>(w->width);
      return TRUE;
    case MUIA_Window_Height:
      *s = static_cast<IPTR>(w->height);
      return TRUE;
    case MUIA_Window_ActiveObject:
      *s = reinterpret_cast<IPTR>(w->active);
      return TRUE;
    case MUIA_Window_Sleep:
      *s = w->sleep > 0;
      return TRUE;
    case MUIA_Window_CloseRequest:
      *s = w->closeRequest;
      return TRUE;
    case MUIA_Window_DefaultObject:
      *s = reinterpret_cast<IPTR>(w->defaultObject);
      return TRUE;
    case MUIA_Window_Window:
      *s = reinterpret_cast<IPTR>(w->window.get());
      return TRUE;
    case MUIA_Window_Menustrip:
      *s = reinterpret_cast<IPTR>(w->menustrip);
      return TRUE;
    case MUIA_Window_ID:
      *s = w->id;
      return TRUE;
    case MUIA_Window_Activate:
      *s = w->activated;
      return TRUE;
    case MUIA_Window_LeftEdge:
    case MUIA_Window_TopEdge: {
      // An open window reports where it is now, a closed one the position asked for, which may be
      // -1.
      int32_t left = w->left, top = w->top;
      if (w->window)
        w->window->position(left, top);
      *s = static_cast<IPTR>(m->opg_AttrID == MUIA_Window_LeftEdge ? left : top);
      return TRUE;
    }
    case MUIA_Window_AppWindow:
      *s = w->appWindow;
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

// One AppMessage for the files of one drop, each as its drawer's lock and its name there;
// a file whose drawer cannot be locked is left out.
void deliverDrop(Object *win, const qiro::display::Event &ev) {
  std::vector<std::string> names;
  std::vector<WBArg> args;
  for (const std::string &path : ev.files) {
    // "/data/a.txt" splits into "/data" and "a.txt", and "/a.txt" into "/" and "a.txt". A path
    // without a slash or ending in one names no file and is skipped.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size())
      continue;
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    BPTR lock = Lock(dir.c_str(), SHARED_LOCK);
    if (!lock)
      continue;
    names.push_back(path.substr(slash + 1));
    args.push_back({lock, nullptr});
  }
  // The name pointers are filled in only now, because a growing vector moves its strings and would
  // leave earlier pointers dangling.
  for (size_t i = 0; i < args.size(); ++i)
    args[i].wa_Name = names[i].data();
  if (!args.empty()) {
    AppMessage am{};
    am.am_Type = AMTYPE_APPWINDOW;
    am.am_NumArgs = static_cast<LONG>(args.size());
    am.am_ArgList = args.data();
    am.am_MouseX = static_cast<WORD>(ev.x), am.am_MouseY = static_cast<WORD>(ev.y);
    am.am_Seconds = static_cast<ULONG>(ev.time / 1000);
    am.am_Micros = static_cast<ULONG>(ev.time % 1000 * 1000);
    set(win, MUIA_AppMessage, &am);
  }
  // The message, names and locks last only for the set call above; a receiver that needs a drawer
  // longer must duplicate its lock.
  for (WBArg &a : args)
    UnLock(a.wa_Lock);
}

// The deepest shown object at a point of the window.
Object *objectAt(Object *o, LONG x, LONG y) {
  if (!IsArea(o) || !Shown(o) || x < _left(o) || x > _right(o) || y < _top(o) || y > _bottom(o))
    return nullptr;
  // Children are searched in order and the first hit wins; the group itself is the answer where no
  // child lies. A child is found only inside its group's rectangle.
  if (IsGroup(o))
    for (Object *k : Children(o))
      if (Object *hit = objectAt(k, x, y))
        return hit;
  return o;
}

// Keeps the list sorted from high to low priority, the order dispatch relies on. Adding 0 to 2, 0,
// -1 puts it before the -1, so equal priorities run in the order they were added. A null node, or
// one already in the list, is refused with 0.
IPTR addHandler(WindowData *w, MUI_EventHandlerNode *h) {
  if (!h || std::find(w->handlers.begin(), w->handlers.end(), h) != w->handlers.end())
    return 0;
  auto at = std::find_if(w->handlers.begin(), w->handlers.end(), [&](MUI_EventHandlerNode *o) {
    return o->ehn_Priority < h->ehn_Priority;
  });
  w->handlers.insert(at, h);
  return TRUE;
}

}  // namespace

// Does not check the object: it must be a window, so test IsWindow first where that is uncertain.
WindowData *Window(Object *obj) {
  return static_cast<WindowData *>(INST_DATA(windowClass(), obj));
}
bool IsWindow(Object *obj) {
  return IsInstanceOf(obj, windowClass());
}

// Grows the rectangle to cover both areas, with inclusive corners: 0,0-9,9 and 20,5-29,14 become
// 0,0-29,14. Nothing is shown until Present.
void Damage(Object *win, LONG x1, LONG y1, LONG x2, LONG y2) {
  if (!IsWindow(win))
    return;
  WindowData *w = Window(win);
  if (w->damageX1 > w->damageX2) {
    w->damageX1 = x1, w->damageY1 = y1, w->damageX2 = x2, w->damageY2 = y2;
    return;
  }
  w->damageX1 = std::min(w->damageX1, x1), w->damageY1 = std::min(w->damageY1, y1);
  w->damageX2 = std::max(w->damageX2, x2), w->damageY2 = std::max(w->damageY2, y2);
}

// While there is no display window the damage is kept.
void Present(Object *win) {
  if (!IsWindow(win))
    return;
  WindowData *w = Window(win);
  if (!w->window || w->damageX1 > w->damageX2)
    return;
  LONG x1 = std::max<LONG>(w->damageX1, 0), y1 = std::max<LONG>(w->damageY1, 0);
  LONG x2 = std::min(w->damageX2, w->width - 1), y2 = std::min(w->damageY2, w->height - 1);
  // Emptied before showing, whether or not anything is left after clipping to the window.
  w->damageX1 = w->damageY1 = 1, w->damageX2 = w->damageY2 = 0;
  if (x1 <= x2 && y1 <= y2)
    w->window->present(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

// Lays the open window out again, after a change of size or of contents. With sized set, the
// limits found by the last measuring are used again; otherwise the root is measured anew.
void RelayoutWindow(Object *win, bool sized) {
  WindowData *w = Window(win);
  if (!w->open)
    return;
  if (!sized)
    AskMinMax(w->root);
  HideIfShown(w->root);
  const MUI_MinMax mm = onScreen(AreaData(w->root)->mad_MinMax);
  w->window->setSizeLimits(mm.MinWidth, mm.MinHeight, mm.MaxWidth, mm.MaxHeight);
  LONG width = std::clamp<LONG>(w->window->width(), mm.MinWidth, mm.MaxWidth);
  LONG height = std::clamp<LONG>(w->window->height(), mm.MinHeight, mm.MaxHeight);
  // The new size is stored below, so a resize event that reports the same size is ignored by
  // HandleDisplayEvent and starts no second layout.
  if (width != w->window->width() || height != w->window->height())
    w->window->resize(width, height);
  // Taken after the resize, so that drawing goes to the surface the window has now.
  w->rp->setSurface(w->window->surface());
  w->width = w->window->width(), w->height = w->window->height();
  Place(w->root, 0, 0, w->width, w->height);
  ShowIfWanted(w->root);
  DrawObject(w->root, MADF_DRAWOBJECT);
  Damage(win, 0, 0, w->width - 1, w->height - 1);
  Present(win);
}

void HandleDisplayEvent(Object *win, const void *event) {
  using Kind = qiro::display::Event::Kind;
  const auto &ev = *static_cast<const qiro::display::Event *>(event);
  host::ObjectHold hold(win);  // what the event starts may dispose of the window
  WindowData *w = Window(win);
  if (!w->open)
    return;
  switch (ev.kind) {
    case Kind::Close:
      // Only the request is recorded and notified; the window stays open until something closes
      // it. A sleeping window ignores closing, drops and input, but still follows resizing and
      // activation.
      if (!w->sleep)
        set(win, MUIA_Window_CloseRequest, TRUE);
      return;
    case Kind::Drop:
      if (w->appWindow && !w->sleep)
        deliverDrop(win, ev);
      return;
    case Kind::Resize:
      if (ev.width != w->width || ev.height != w->height)
        RelayoutWindow(win);
      return;
    case Kind::Activate:
    case Kind::Deactivate:
      set(win, MUIA_Window_Activate, ev.kind == Kind::Activate);
      return;
    default:
      if (!w->sleep)
        input(w, ev);
  }
}

// Adds the window's position to a point inside it; without a display window the point comes back
// unchanged.
void WindowToScreen(Object *win, LONG x, LONG y, LONG &sx, LONG &sy) {
  int32_t left = 0, top = 0;
  if (WindowData *w = Window(win); w->window)
    w->window->position(left, top);
  sx = left + x, sy = top + y;
}

void FinishDrag(Object *win, Object *dragged, LONG x, LONG y) {
  LONG sx, sy;
  int32_t px, py;
  // The pointer's real place on the screen is preferred; the event's coordinates, counted from the
  // window the drag began in, are the fallback.
  if (qiro::display::Display::get().pointerOnScreen(px, py))
    sx = px, sy = py;
  else
    WindowToScreen(win, x, y, sx, sy);
  Object *app = Window(win)->app;
  for (Object *target : ApplicationWindows(app)) {
    WindowData *t = Window(target);
    if (!t->open)
      continue;
    LONG lx, ly;
    WindowToScreen(target, 0, 0, lx, ly);
    // Screen point 150,80 over a window at 100,50 is 50,30 inside it.
    lx = sx - lx, ly = sy - ly;
    if (lx < 0 || ly < 0 || lx >= t->width || ly >= t->height)
      continue;
    // Asks the deepest object first, then its parents up to the root. The dragged object is never
    // asked itself, though the groups around it are.
    for (Object *o = objectAt(t->root, lx, ly); IsArea(o); o = Parent(o)) {
      if (o != dragged && DoMethod(o, MUIM_DragQuery, dragged) == MUIV_DragQuery_Accept) {
        DoMethod(o, MUIM_DragDrop, dragged, lx, ly);
        return;
      }
    }
    break;  // the first window under the point has it
  }
  if (app)
    DoMethod(app, MUIM_DragDrop, dragged, sx, sy);
}

// Gives up the root without disposing of it, so the caller has to take charge of it. Closing comes
// first, because hiding and cleaning up need the root still in place.
void DetachRoot(Object *win) {
  WindowData *w = Window(win);
  closeWindow(w);
  if (w->root)
    SetParent(w->root, nullptr);
  w->root = nullptr;
}

void AddKeyObject(Object *win, Object *obj) {
  if (IsWindow(win))
    Window(win)->keyObjects.push_back(obj);
}

// Drops every pointer the window holds to the object in its handlers, key objects, active and
// default object, so that no later event reaches it. The object itself is told nothing, not even
// MUIM_GoInactive.
void ForgetHandlersOf(Object *win, Object *obj) {
  WindowData *w = Window(win);
  std::erase_if(w->handlers, [&](MUI_EventHandlerNode *h) { return h->ehn_Object == obj; });
  std::erase(w->keyObjects, obj);
  if (w->active == obj)
    w->active = nullptr;
  if (w->defaultObject == obj)
    w->defaultObject = nullptr;
}

IPTR WindowDispatcher(IClass *cl, Object *obj, Msg msg) {
  // Looked up only where it is called, because at OM_NEW there is no instance yet whose data could
  // be taken.
  auto w = [&] { return static_cast<WindowData *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW:
      return windowNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: {
      // The order matters: closing needs the root, the root loses its parent before it is disposed
      // of, and the superclass comes last because the instance data must still exist for the
      // destructor.
      closeWindow(w());
      if (w()->root) {
        SetParent(w()->root, nullptr);
        DisposeObject(w()->root);
      }
      DisposeObject(w()->menustrip);
      w()->~WindowData();
      return DoSuperMethodA(cl, obj, msg);
    }
    case OM_DETACH: {
      // Leaves the application's list first, then closes, so the object lives on as a closed
      // window.
      Object *app = Parent(obj);
      if (app)
        DoMethod(app, OM_REMMEMBER, obj);
      closeWindow(w());
      return DoSuperMethodA(cl, obj, msg);
    }
    case OM_SET:
      return windowSet(cl, obj, w(), reinterpret_cast<opSet *>(msg));
    case OM_GET:
      return windowGet(cl, obj, w(), reinterpret_cast<opGet *>(msg));
    case MUIM_Window_AddEventHandler:
      return addHandler(w(), reinterpret_cast<MUIP_Window_AddEventHandler *>(msg)->ehnode);
    case MUIM_Window_ToFront:
      if (w()->window)
        w()->window->raise();
      return 0;
    case MUIM_Window_RemEventHandler: {
      // The message is read through the struct for adding, as only the node is needed. Removing a
      // node that is not in the list changes nothing.
      auto *h = reinterpret_cast<MUIP_Window_AddEventHandler *>(msg)->ehnode;
      std::erase(w()->handlers, h);
      return 0;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
