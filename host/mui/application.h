// Application.mui: the main loop and the push-method queue. The application owns its
// windows (added with MUIA_Application_Window or OM_ADDMEMBER).
#pragma once

#include "host/mui/notify.h"

#define MUIA_Application_Title 0x80470b01        // I
#define MUIA_Application_Base 0x80470b02         // I
#define MUIA_Application_Description 0x80470b03  // I
#define MUIA_Application_Window 0x80470b04       // I: a window; repeatable
#define MUIA_Application_Version 0x80470b07      // I: the "$VER: " string; accepted, not shown
#define MUIA_Application_Author 0x80470b08       // I: accepted, not shown
#define MUIA_Application_Copyright 0x80470b09    // I: accepted, not shown
#define MUIA_Application_DiskObject 0x80470b0a   // I: the program's icon; accepted, not shown
#define MUIA_Application_WindowList 0x80470b05   // G: struct MinList * of the windows
// S: TRUE puts every window to sleep (MUIA_Window_Sleep); each FALSE undoes the last TRUE not
// yet undone, for the windows that TRUE put to sleep.
#define MUIA_Application_Sleep 0x80470b06
#define MUIA_Application_Menustrip \
  0x80473222  // IG: the menus of every window without its own, owned
#define MUIA_Application_MenuAction \
  0x80473223  // notifies: the user data of the menu item just chosen

// signals (ULONG *): handles what is pending and answers 0 or a return id;
// *signals is then the set to Wait for.
#define MUIM_Application_NewInput 0x80470c01
#define MUIM_Application_ReturnID 0x80470c02  // id: the next NewInput answers it
// target, count word (low byte: words that follow, method id included; bits 8 up: delay in ms),
// words...: queued for the main loop; answers an id for UnpushMethod (never 0)
#define MUIM_Application_PushMethod 0x80429ef8
#define MUIM_Application_UnpushMethod \
  0x804211dd  // target (0: any), id (0: all of target), method (0: any)
#define MUIM_Application_Method80429954 0x80429954    // (object, 0, 0): accepted, does nothing
#define MUIM_Application_OpenConfigWindow 0x804299ba  // flags: accepted, does nothing

// name: the application's data (what MUIM_Export gives) read into MUIM_Import, or written.
// MUIV_Application_Load_ENV/_ENVARC (and _Save_) stand for ENV:<base>.appdata and
// ENVARC:<base>.appdata; any other name is a file. Answers TRUE when the file was read or written.
#define MUIM_Application_Load 0x80473621
#define MUIM_Application_Save 0x80473622
#define MUIV_Application_Load_ENV ((CONST_STRPTR)0)
#define MUIV_Application_Load_ENVARC ((CONST_STRPTR)(IPTR)-1)
#define MUIV_Application_Save_ENV MUIV_Application_Load_ENV
#define MUIV_Application_Save_ENVARC MUIV_Application_Load_ENVARC

#define MUIV_Application_ReturnID_Quit ((ULONG)-1)
#define MUIV_PushMethod_Delay(ms) ((ULONG)(ms) << 8)

struct MUIP_Application_Load {
  STACKED ULONG MethodID;
  STACKED CONST_STRPTR name;
};
#define MUIP_Application_Save MUIP_Application_Load

struct MUIP_Application_NewInput {
  STACKED ULONG MethodID;
  STACKED ULONG *signal;
};
struct MUIP_Application_ReturnID {
  STACKED ULONG MethodID;
  STACKED ULONG retid;
};
struct MUIP_Application_PushMethod {
  STACKED ULONG MethodID;
  STACKED Object *dest;
  STACKED ULONG count;
  STACKED IPTR words[1];
};
struct MUIP_Application_UnpushMethod {
  STACKED ULONG MethodID;
  STACKED Object *dest;
  STACKED IPTR methodid;  // the id PushMethod answered
  STACKED ULONG method;
};

namespace host::mui {
IPTR ApplicationDispatcher(struct IClass *cl, Object *obj, Msg msg);
}  // namespace host::mui
