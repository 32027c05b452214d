// Window.mui: a window with a root object, its own rast port and event handlers.
// The window owns its root object; an application owns its windows.
#pragma once

#include "host/mui/area.h"

#define MUIA_Window_Title 0x80470901       // ISG: copied
#define MUIA_Window_RootObject 0x80470902  // I
#define MUIA_Window_Open 0x80470903        // SG: opening sets up, lays out, shows and draws
#define MUIA_Window_Width 0x80470904       // IG: inner size; 0 at creation: the root's default size
#define MUIA_Window_Height 0x80470905
#define MUIA_Window_CloseRequest 0x80470906  // G, notifies TRUE when the user asks to close
#define MUIA_Window_ActiveObject 0x80470907  // SG: the object that gets the keys first
// SG: while asleep the window takes no input, its close gadget included. Sleeps nest: each
// TRUE is undone by one FALSE of its own, so the window wakes when the last sleep ends.
#define MUIA_Window_Sleep 0x80470908
#define MUIA_Window_DefaultObject 0x8047090b  // ISG
#define MUIA_Window_Window 0x8047090c         // G: the display's window (qiro::display::Window *)
#define MUIA_Window_Menustrip \
  0x80473221                       // IG: the window's own menus, owned; else the application's
#define MUIA_Window_ID 0x804201bd  // ISG: a number the program names the window by
#define MUIA_Window_Activate \
  0x80428d2f  // G, notifies: TRUE when the desktop makes the window the active one, FALSE after
#define MUIA_Window_LeftEdge 0x80426c65   // IG: on the screen (open: where the desktop has it)
#define MUIA_Window_TopEdge 0x80427c66    // IG; without both, the desktop places the window
#define MUIA_Window_RefWindow 0x804201f4  // I: LeftEdge and TopEdge count from this window
#define MUIA_Window_AppWindow 0x804280cf  // I: files dropped on it arrive as MUIA_AppMessage
// Notifies on an AppWindow, once per drop: a struct AppMessage * (host/workbench.h) that is
// valid during the notification only.
#define MUIA_AppMessage 0x80421955

// Sizes at creation: a percentage of the screen
#define MUIV_Window_Width_Screen(p) (-200 - (p))
#define MUIV_Window_Height_Screen(p) (-200 - (p))

#define MUIM_Window_AddEventHandler 0x804203b7  // MUI_EventHandlerNode *
#define MUIM_Window_RemEventHandler 0x8042679e  // MUI_EventHandlerNode *
#define MUIM_Window_ToFront 0x8042554f          // an open window to the front, with the focus

struct MUI_EventHandlerNode {
  struct MinNode ehn_Node;
  BYTE ehn_Reserved;
  BYTE ehn_Priority;  // higher first; equal priorities in order of addition
  UWORD ehn_Flags;    // MUI_EHF_*
  ULONG ehn_Events;   // IDCMP_* classes; may change between removal and a new addition
  Object *ehn_Object;
  struct IClass *ehn_Class;  // NULL: the object's own class
};

#define MUI_EHF_ALWAYSKEYS (1 << 0)
#define MUI_EHF_GUIMODE (1 << 1)  // not called while the object is hidden or disabled

#define MUI_EventHandlerRC_Eat (1 << 0)

struct MUIP_Window_AddEventHandler {
  STACKED ULONG MethodID;
  STACKED struct MUI_EventHandlerNode *ehnode;
};
#define MUIP_Window_RemEventHandler MUIP_Window_AddEventHandler

namespace host::mui {
IPTR WindowDispatcher(struct IClass *cl, Object *obj, Msg msg);
}  // namespace host::mui
