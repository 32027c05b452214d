// One request: the start drawer and file from the caller's hints, the title by the mode, the
// requester's answer joined into the buffer. The toolkit keeps the application's windows drawn
// while its requester is open, so no refresh hook is handed over.
#include "app/requestfile.h"

#include <cstring>

#include "host/dos/paths.h"
#include "host/mui/requesters/aslrequest.h"
#include "support/functions.h"
#include "support/qiro_locale.h"

namespace {

APTR makeRequester(const char *title, BOOL save) {
  return MUI_AllocAslRequestTags(ASL_FileRequest, ASLFR_TitleText, title, ASLFR_InitialPattern, "",
                                 ASLFR_DoSaveMode, save, ASLFR_InitialDrawer, "", ASLFR_InitialFile,
                                 "", ASLFR_DoPatterns, TRUE, ASLFR_RejectIcons, TRUE, TAG_DONE);
}

CONST_STRPTR titleFor(LONG mode) {
  if (mode & QIRO_REQUEST_DRAWERS)
    return locale_getstr(MSG_REQ_DRAWER_ID);
  if (mode & QIRO_REQUEST_OPEN)
    return locale_getstr(MSG_REQ_OPEN_ID);
  if (mode & QIRO_REQUEST_SAVE)
    return locale_getstr(MSG_REQ_SAVE_ID);
  return nullptr;
}

// The confirmed answer into buf; false when there is none or it does not fit.
bool answer(const FileRequester *fr, LONG mode, char (&buf)[1024]) {
  const bool drawers = mode & QIRO_REQUEST_DRAWERS;
  if (!*fr->fr_File && !(drawers && *fr->fr_Drawer))
    return false;
  if (std::strlen(fr->fr_Drawer) >= sizeof buf)
    return false;
  stccpy(buf, fr->fr_Drawer, sizeof buf);
  return drawers || AddPart(buf, fr->fr_File, sizeof buf);
}

}  // namespace

void qiroCreateRequesters(QIRORequesters *r) {
  r->save = makeRequester("Save image...", TRUE);
  r->load = makeRequester("Load image...", FALSE);
  r->buf[0] = '\0';
}

void qiroFreeRequesters(QIRORequesters *r) {
  for (APTR *req : {&r->load, &r->save}) {
    if (*req)
      MUI_FreeAslRequest(*req);
    *req = nullptr;
  }
}

STRPTR qiroRequestFile(Object *app, QIRORequesters *r, const MUIP_QIRO_RequestFile *m) {
  Object *active = reinterpret_cast<Object *>(DoMethod(app, MUIM_QIRO_FindActiveWindow));
  APTR req = (m->mode & QIRO_REQUEST_OPEN) ? r->load : r->save;
  if (!req)
    return nullptr;
  set(app, MUIA_Application_Sleep, TRUE);
  r->buf[0] = '\0';
  if (m->initialdir) {
    stccpy(r->buf, m->initialdir, sizeof r->buf);
  } else if (m->initialpath) {
    stccpy(r->buf, m->initialpath, sizeof r->buf);
    *PathPart(r->buf) = '\0';
  }
  CONST_STRPTR title = titleFor(m->mode);
  CONST_STRPTR file = m->initialfile   ? m->initialfile
                      : m->initialpath ? FilePart(m->initialpath)
                                       : "";
  const BOOL confirmed = MUI_AslRequestTags(
      req, title ? ASLFR_TitleText : TAG_IGNORE, title, ASLFR_UserData, app, ASLFR_InitialPattern,
      "#?.pdf", *r->buf ? ASLFR_InitialDrawer : TAG_IGNORE, r->buf, ASLFR_InitialFile, file,
      ASLFR_DrawersOnly, (m->mode & QIRO_REQUEST_DRAWERS) != 0, ASLFR_Window,
      active ? xget(active, MUIA_Window_Window) : 0, TAG_DONE);
  STRPTR result =
      confirmed && answer(static_cast<FileRequester *>(req), m->mode, r->buf) ? r->buf : nullptr;
  set(app, MUIA_Application_Sleep, FALSE);
  return result;
}
