// Instance data of the built-in classes and the internal calls between them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/mui.h"
#include "host/mui/arexx.h"

namespace qiro::display {
class Window;
}

namespace host::mui {

// ---- Notify ----
struct Notification {
  ULONG attr;
  IPTR trigger;
  Object *dest;
  std::vector<IPTR> words;  // method id and arguments
};

// What few objects have, made at the first notification or user data.
struct NotifyExtras {
  std::vector<Notification> notes;
  IPTR userData = 0;
};

struct NotifyData {
  SignalSemaphore sem;  // first: ObtainSemaphore(object) takes it
  // Guarded by one of a few locks shared by all objects (every object has one of these);
  // sets may come from other threads.
  std::unique_ptr<NotifyExtras> extras;
  std::atomic<Object *> parent;
};
NotifyData *Notify(Object *obj);
void SetParent(Object *obj, Object *parent);
Object *Parent(Object *obj);
// Marks an OM_SET that a group passes on to its children: it fires no notifications.
inline APTR const kForwardedSet = reinterpret_cast<APTR>(static_cast<IPTR>(0x464f5257));

// ---- Area ----
bool IsArea(Object *obj);
void AskMinMax(Object *obj);  // fills the area's outer MUI_MinMax, children first
void Place(Object *obj, LONG left, LONG top, LONG width, LONG height);  // window coordinates
void SetupTree(Object *obj, MUI_RenderInfo *mri);  // Setup sends it down a group itself
void ShowIfWanted(Object *obj);                    // Show for a set-up area that wants to be shown
void HideIfShown(Object *obj);
void DrawObject(Object *obj, ULONG flags);  // MUIM_Draw without presenting
bool Shown(Object *obj);
bool Wanted(Object *obj);  // ShowMe and not inside a hidden page
// The part of the window the object can draw in: its box cut by every scrolling ancestor.
bool VisibleRect(Object *obj, LONG &x1, LONG &y1, LONG &x2, LONG &y2);
void FillBackground(Object *obj, LONG x1, LONG y1, LONG x2, LONG y2);  // inclusive
uint32_t BackgroundColor(Object *obj);
// Lays the object out again where it is, growing the window when it no longer fits.
void Relayout(Object *obj);

// ---- Group ----
struct GroupData {
  MinList children;
  std::vector<Object *> kids;  // the children in order; changed by the main thread only
  std::mutex kidsLock;         // held while kids changes and while another thread copies it
  bool horiz, pageMode, sameWidth, sameHeight;
  LONG columns, rows;
  LONG activePage;
  Hook *layoutHook;
  LONG hspacing, vspacing;
  LONG changeDepth;
  bool changed;
  // virtual groups
  bool isVirtual;
  bool inLayout;
  MUI_Frame frame;  // the scrolled contents' space
  LONG virtLeft, virtTop, virtWidth, virtHeight;
  std::vector<std::pair<LONG, size_t>> byTop;  // (top, child index), sorted, from the last layout
  LONG tallest;
  std::vector<Object *> shownKids;
  Object *scroller;  // the scroll group showing this virtual group
};
GroupData *Group(Object *obj);
bool IsGroup(Object *obj);
const std::vector<Object *> &Children(Object *obj);
void ScrollTo(Object *vgroup, LONG left, LONG top);  // clamps, moves, shows, hides and draws
void UpdateShownKids(Object *vgroup);

// ---- Scrollgroup ----
struct ScrollgroupData {
  Object *contents, *hbar, *vbar, *corner;
  MUI_EventHandlerNode wheel;
};
void ScrollgroupSync(Object *scrollgroup);  // bars follow the contents' position and size

struct ScrollbarData {
  bool horiz;
  LONG first, visible, entries;
  bool dragging;
  LONG grabOffset;
  MUI_EventHandlerNode ehn;
};

// ---- Window ----
struct WindowData {
  Object *root;
  Object *app;
  std::string title;
  LONG width, height;
  std::unique_ptr<qiro::display::Window> window;
  std::unique_ptr<RastPort> rp;
  MUI_RenderInfo mri;
  std::vector<MUI_EventHandlerNode *> handlers;  // priority order
  std::vector<Object *> keyObjects;              // set-up objects with a control character
  Object *active;
  Object *defaultObject;
  Object *menustrip;
  ULONG id;
  LONG left, top;     // asked for at creation (-1: the desktop's choice)
  Object *refWindow;  // left and top count from it
  bool appWindow;
  LONG sleep;  // how many sleeps are on it: each TRUE set wants its own FALSE
  bool open, closeRequest, activated;
  LONG damageX1, damageY1, damageX2, damageY2;  // drawn since the last present
};
WindowData *Window(Object *obj);
bool IsWindow(Object *obj);
void Damage(Object *win, LONG x1, LONG y1, LONG x2, LONG y2);
void Present(Object *win);                                // shows what was drawn
void HandleDisplayEvent(Object *win, const void *event);  // a qiro::display::Event
void ForgetHandlersOf(Object *win, Object *obj);
void AddKeyObject(Object *win, Object *obj);
void DetachRoot(Object *win);  // the root object leaves: the window closes
// sized: the root's sizes are already asked for.
void RelayoutWindow(Object *win, bool sized = false);
// Where a point of the window (window coordinates) is on the screen.
void WindowToScreen(Object *win, LONG x, LONG y, LONG &sx, LONG &sy);
// Ends a drag of `dragged` let go at (x, y) of win: see MUIM_DragDrop.
void FinishDrag(Object *win, Object *dragged, LONG x, LONG y);

// ---- Application ----
struct ApplicationData {
  std::vector<Object *> windowList;
  ULONG returnID;
  bool hasReturn;
  Task *task;
  BYTE pushSignal;
  std::string title, base;
  Object *menustrip;
  std::unique_ptr<ApplicationPort> port;
  std::vector<std::vector<Object *>> sleeps;  // per application sleep, the windows it put to sleep
};

// The application's windows, in order of addition (empty for anything else).
std::vector<Object *> ApplicationWindows(Object *app);

// The queue of pushed methods, one for the whole program.
void ForgetPushesOf(Object *obj);

// ---- Process ----
struct ProcessData {
  IClass *sourceClass;
  Object *sourceObject;
  std::string name;
  ULONG stackSize;
  std::atomic<ULONG> kill;
  std::atomic<Task *> task;
  std::mutex lock;  // guards started and the thread's start-up
  std::condition_variable started;
  pthread_t thread;
  bool running;
};

}  // namespace host::mui
