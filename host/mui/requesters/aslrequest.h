// The file requester through the toolkit's ASL calls: a modal window with the drawer's
// entries, a file name field and OK/Cancel. MUI_AllocAslRequest makes a requester, which the
// caller frees with MUI_FreeAslRequest; fr_Drawer and fr_File belong to the requester and stay
// valid until its next request.
#pragma once

#include "host/intuition.h"

#define ASL_FileRequest 0

#define ASLFR_TitleText 0x80473501      // STRPTR: the window title
#define ASLFR_Window 0x80473502         // the parent display window: kept below the requester
#define ASLFR_InitialDrawer 0x80473503  // STRPTR: DOS or Linux path; empty: the current directory
#define ASLFR_InitialFile 0x80473504    // STRPTR
#define ASLFR_InitialPattern \
  0x80473505                          // STRPTR: "#?" any text, "?" one character; empty: all files
#define ASLFR_DoSaveMode 0x80473506   // BOOL: the OK button reads "Save"
#define ASLFR_DoPatterns 0x80473507   // BOOL: accepted
#define ASLFR_RejectIcons 0x80473508  // BOOL: ".info" files are not listed
#define ASLFR_DrawersOnly 0x80473509  // BOOL: only drawers are listed; fr_File stays empty
#define ASLFR_UserData 0x8047350a     // APTR: kept in fr_UserData
#define ASLFR_IntuiMsgFunc \
  0x8047350b  // struct Hook *: accepted (the requester's windows are redrawn anyway)
#define ASLFR_PrivateIDCMP 0x8047350c  // BOOL: accepted

struct FileRequester {
  STRPTR fr_File;    // the chosen name, "" for none
  STRPTR fr_Drawer;  // the chosen drawer, a Linux path
  APTR fr_UserData;
};

APTR MUI_AllocAslRequest(ULONG type, struct TagItem *tags);
template <class... A>
APTR MUI_AllocAslRequestTags(ULONG type, A... tags) {
  auto list = host::Tags(tags...);
  return MUI_AllocAslRequest(type, list.data());
}
// TRUE when the user confirmed; the tags change the requester's settings for this and later
// requests.
BOOL MUI_AslRequest(APTR requester, struct TagItem *tags);
template <class... A>
BOOL MUI_AslRequestTags(APTR requester, A... tags) {
  auto list = host::Tags(tags...);
  return MUI_AslRequest(requester, list.data());
}
void MUI_FreeAslRequest(APTR requester);

namespace host::mui {
// The requester's pattern rule: "#?" any text, "?" one character, the rest without regard to case.
bool MatchAslPattern(const char *pattern, const char *name);
}  // namespace host::mui
