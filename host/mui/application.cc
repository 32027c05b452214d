// Application.mui: owns its windows and runs the main loop's rounds: input from the display,
// then the pushed methods that are due.
#include <algorithm>
#include <new>

#include "host/display/display.h"
#include "host/mui/appdata.h"
#include "host/mui/data.h"
#include "host/mui/pushqueue.h"

namespace host::mui {

namespace {

// Three links tie a window to the application: the list entry, its parent and its app pointer.
// OM_REMMEMBER and appDispose undo all three, so a link added here needs undoing in both.
void addWindow(Object *app, ApplicationData *a, Object *win) {
  if (!IsWindow(win))
    return;
  a->windowList.push_back(win);
  SetParent(win, app);
  Window(win)->app = app;
}

// During OM_NEW obj is the class, so instance data is reached through o. Windows and menus in the
// tags are given up by the caller even when creation fails: they are disposed of here.
IPTR appNew(IClass *cl, Object *obj, opSet *m) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m)));
  if (!o) {
    TagItem *state = m->ops_AttrList;
    while (TagItem *t = NextTagItem(&state))
      if (t->ti_Tag == MUIA_Application_Window || t->ti_Tag == MUIA_Application_Menustrip)
        DisposeObject(reinterpret_cast<Object *>(t->ti_Data));
    return 0;
  }
  // The block is raw zeroed memory, so the C++ members are constructed in place; appDispose runs
  // the matching destructor.
  auto *a = new (INST_DATA(cl, o)) ApplicationData{};
  TagItem *state = m->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    if (t->ti_Tag == MUIA_Application_Window)
      addWindow(o, a, reinterpret_cast<Object *>(t->ti_Data));
    if (t->ti_Tag == MUIA_Application_Title && t->ti_Data)
      a->title = reinterpret_cast<const char *>(t->ti_Data);
    if (t->ti_Tag == MUIA_Application_Base && t->ti_Data)
      a->base = reinterpret_cast<const char *>(t->ti_Data);
    if (t->ti_Tag == MUIA_Application_Menustrip)
      a->menustrip = reinterpret_cast<Object *>(t->ti_Data);
  }
  // The calling task is the one woken later, so the application must be created by the task that
  // runs its main loop. A negative pushSignal leaves out both the waker and the port.
  a->task = FindTask(nullptr);
  a->pushSignal = AllocSignal(-1);
  if (a->pushSignal >= 0)
    PushQueue::get().setWaker(a->task, 1UL << a->pushSignal);
  auto *commands =
      reinterpret_cast<MUI_Command *>(GetTagData(MUIA_Application_Commands, 0, m->ops_AttrList));
  if (a->pushSignal >= 0)
    a->port = ApplicationPort::Open(a->base, commands, a->task, 1UL << a->pushSignal);
  return reinterpret_cast<IPTR>(o);
}

void appDispose(ApplicationData *a) {
  a->port.reset();
  // The list is emptied before the first disposal, so code that reads windowList meanwhile finds
  // no half-gone window.
  std::vector<Object *> wins;
  wins.swap(a->windowList);
  for (Object *w : wins) {
    SetParent(w, nullptr);
    Window(w)->app = nullptr;
    DisposeObject(w);
  }
  DisposeObject(a->menustrip);
  // The waker goes before the signal is freed, or a later push could raise a bit the application
  // no longer holds.
  PushQueue::get().setWaker(nullptr, 0);
  if (a->pushSignal >= 0)
    FreeSignal(a->pushSignal);
  a->~ApplicationData();
}

// The open window that an event of the display belongs to, if it is one of ours.
Object *eventWindow(ApplicationData *a, const qiro::display::Event &ev) {
  // Without the test of ev.window, an event carrying no window would match the first window whose
  // own display window is null.
  for (Object *w : a->windowList)
    if (Window(w)->window.get() == ev.window && ev.window)
      return w;
  return nullptr;
}

// Events come first, then due pushes, then drawing, so what the first two change is shown in the
// same round.
IPTR newInput(ApplicationData *a, MUIP_Application_NewInput *m) {
  auto &display = qiro::display::Display::get();
  qiro::display::Event ev;
  while (display.poll(ev))
    if (Object *w = eventWindow(a, ev))
      HandleDisplayEvent(w, &ev);
  uint64_t next = PushQueue::get().runDue();
  display.wakeAt(next);
  for (Object *w : a->windowList)
    Present(w);
  if (m->signal)
    *m->signal = display.signal() | (a->pushSignal >= 0 ? 1UL << a->pushSignal : 0);
  // A return id is answered once: ReturnID 3 and then 7 before this point give 7, and the next
  // round gives 0 unless another was set. An id set by this round's events or pushes is still
  // caught.
  if (!a->hasReturn)
    return 0;
  a->hasReturn = false;
  return a->returnID;
}

// TRUE puts every window to sleep; FALSE wakes the windows of the last TRUE that are still
// the application's, so windows added or put to sleep by others meanwhile are left alone.
void setSleep(ApplicationData *a, bool sleep) {
  if (sleep) {
    // Calls nest as a stack: TRUE, TRUE, FALSE leaves one list on it, and a FALSE with none left
    // does nothing.
    a->sleeps.push_back(a->windowList);
    for (Object *w : a->windowList)
      set(w, MUIA_Window_Sleep, TRUE);
    return;
  }
  if (a->sleeps.empty())
    return;
  std::vector<Object *> slept = std::move(a->sleeps.back());
  a->sleeps.pop_back();
  for (Object *w : slept)
    set(w, MUIA_Window_Sleep, FALSE);
}

}  // namespace

// Returned by value, so a caller can loop over the result while windows come and go; an object
// that is not an application gives an empty list.
std::vector<Object *> ApplicationWindows(Object *app) {
  static IClass *cl = MUI_GetClass(MUIC_Application);
  if (!IsInstanceOf(app, cl))
    return {};
  return static_cast<ApplicationData *>(INST_DATA(cl, app))->windowList;
}

IPTR ApplicationDispatcher(IClass *cl, Object *obj, Msg msg) {
  auto a = [&] { return static_cast<ApplicationData *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW:
      return appNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      // OM_DISPOSE ends with the object's memory freed, so this class tears down its own data
      // before passing it on.
      appDispose(a());
      return DoSuperMethodA(cl, obj, msg);
    case OM_ADDMEMBER:
      addWindow(obj, a(), reinterpret_cast<opMember *>(msg)->opam_Object);
      return TRUE;
    case OM_REMMEMBER: {
      Object *w = reinterpret_cast<opMember *>(msg)->opam_Object;
      if (std::erase(a()->windowList, w) == 0)
        return FALSE;
      // The window must leave the saved sleep lists too, or a later FALSE would reach it after its
      // new owner may have disposed of it.
      for (std::vector<Object *> &slept : a()->sleeps)
        std::erase(slept, w);
      SetParent(w, nullptr);
      Window(w)->app = nullptr;
      return TRUE;
    }
    case OM_SET: {
      TagItem *state = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      while (TagItem *t = NextTagItem(&state))
        if (t->ti_Tag == MUIA_Application_Sleep)
          setSleep(a(), t->ti_Data != 0);
      return DoSuperMethodA(cl, obj, msg);
    }
    case OM_GET: {
      auto *m = reinterpret_cast<opGet *>(msg);
      if (m->opg_AttrID == MUIA_Application_Title)
        return *m->opg_Storage = reinterpret_cast<IPTR>(a()->title.c_str()), TRUE;
      if (m->opg_AttrID == MUIA_Application_Base)
        return *m->opg_Storage = reinterpret_cast<IPTR>(a()->base.c_str()), TRUE;
      if (m->opg_AttrID == MUIA_Application_RexxPort) {
        static const std::string none;
        return *m->opg_Storage =
                   reinterpret_cast<IPTR>((a()->port ? a()->port->name() : none).c_str()),
               TRUE;
      }
      if (m->opg_AttrID == MUIA_Application_RexxMsg)
        return *m->opg_Storage = reinterpret_cast<IPTR>(ApplicationPort::Current()), TRUE;
      if (m->opg_AttrID == MUIA_Application_Menustrip)
        return *m->opg_Storage = reinterpret_cast<IPTR>(a()->menustrip), TRUE;
      return DoSuperMethodA(cl, obj, msg);
    }
    // The port is served before the round, so a return id set by a command is answered by this
    // same call.
    case MUIM_Application_NewInput:
      if (a()->port)
        a()->port->Serve(obj);
      return newInput(a(), reinterpret_cast<MUIP_Application_NewInput *>(msg));
    case MUIM_Application_ReturnID:
      a()->returnID = reinterpret_cast<MUIP_Application_ReturnID *>(msg)->retid;
      a()->hasReturn = true;
      return 0;
    case MUIM_Application_PushMethod: {
      auto *m = reinterpret_cast<MUIP_Application_PushMethod *>(msg);
      return PushQueue::get().push(m->dest, m->count, m->words);
    }
    case MUIM_Application_UnpushMethod: {
      auto *m = reinterpret_cast<MUIP_Application_UnpushMethod *>(msg);
      PushQueue::get().unpush(m->dest, static_cast<ULONG>(m->methodid), m->method);
      return 0;
    }
    case MUIM_Application_Method80429954:
    case MUIM_Application_OpenConfigWindow:
      return 0;
    case MUIM_Application_Load:
      return LoadApplicationData(obj, a()->base,
                                 reinterpret_cast<MUIP_Application_Load *>(msg)->name);
    case MUIM_Application_Save:
      return SaveApplicationData(obj, a()->base,
                                 reinterpret_cast<MUIP_Application_Load *>(msg)->name);
  }
  // OM_DETACH also ends up here, so the windows stay attached until OM_DISPOSE.
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
