// QIROWindowClass and QIROTitleButtonClass. A document is opened before its tab is touched, so
// a file that fails to open leaves every tab as it was; saving goes through a temporary file in
// the target's directory that replaces the target only once it is complete.
#include "app/window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/application.h"
#include "app/settings_class.h"
#include "app/title_class.h"
#include "engine/poppler.h"
#include "engine/poppler_io.h"
#include "host/dos/paths.h"
#include "host/locale/charset.h"
#include "support/QIRO_strings.h"
#include "support/functions.h"
#include "support/qiro_locale.h"
#include "view/documentview_class.h"

namespace {

// One per window object. It holds only plain fields, so the class needs no disposal code of its
// own. `title` is a buffer here because the window is handed a pointer to it, which stays valid
// for as long as the object does.
struct Data {
  ULONG id;
  char muiid[64];
  Object *grpRoot;
  Object *grpTitles;
  Object *btnErrors;
  char title[256];
};

// Both class pointers are NULL until their create function succeeds and again after their delete
// function.
struct MUI_CustomClass *windowClass;
struct MUI_CustomClass *titleButtonClass;

// 255 bytes of text, with the last byte of the buffer kept for the terminator.
constexpr size_t kTitleBytes = sizeof(Data::title) - 1;

Data *data(Class *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

// Counts n down while walking the list, so n = 2 passes two children and returns the third. A
// negative n or one past the end gives NULL, which callers use as their range check.
Object *childAt(Object *group, LONG n) {
  auto *list = reinterpret_cast<MinList *>(xget(group, MUIA_Group_ChildList));
  if (!list || n < 0)
    return nullptr;
  APTR cstate = list->mlh_Head;
  while (Object *child = NextObject(&cstate))
    if (n-- == 0)
      return child;
  return nullptr;
}

// On the tab bar this is the number of tabs; on the root group it is one more, since the bar
// itself is a child there.
LONG childCount(Object *group) {
  return static_cast<LONG>(xget(group, MUIA_Group_ChildCount));
}

LONG activeTab(Data *d) {
  return static_cast<LONG>(xget(d->grpRoot, MUIA_Group_ActivePage));
}

// Child 0 of the root is the tab bar, so tab 0 is child 1 and tab 2 is child 3. Use this rather
// than childAt on the root with a bare tab index.
Object *pageOf(Data *d, LONG tab) {
  return childAt(d->grpRoot, tab + 1);
}

// The mark is set by mCreateTab and cleared by mOpenFile once a document has moved in.
bool isPlaceholder(Object *page) {
  return xget(page, MUIA_UserData) == 1;
}

// The document view of a tab's page, or NULL for the placeholder or an empty page.
Object *viewOf(Object *page) {
  if (!page || isPlaceholder(page))
    return nullptr;
  // The nesting is page, wrapper group, view, each the first child of the one before. mOpenFile
  // has to build exactly this shape.
  return childAt(childAt(page, 0), 0);
}

// The print window may hold the document of a page that is about to go.
void releaseDocument(Object *app, Object *page) {
  // The handle is read from the view, so this must run before the view is disposed of. A page
  // without a document sends nothing.
  if (IPTR doc = xget(viewOf(page), MUIA_DocumentView_Document))
    DoMethod(app, MUIM_QIRO_ReleaseDocument, doc);
}

// Swaps a child inside one layout change; either side may be NULL for a pure add or a pure remove.
// `old` is destroyed, and `fresh` is appended at the end, not put in the old one's place.
void replaceChild(Object *group, Object *old, Object *fresh) {
  DoMethod(group, MUIM_Group_InitChange);
  if (old) {
    DoMethod(group, OM_REMMEMBER, old);
    MUI_DisposeObject(old);
  }
  if (fresh)
    DoMethod(group, OM_ADDMEMBER, fresh);
  DoMethod(group, MUIM_Group_ExitChange);
}

// Why a document did not open, as the user can act on it.
std::string openFailure(const char *filename) {
  // Checks the file by itself first; only when that gives no reason is the document's content
  // blamed.
  StdCacheLoader loader(filename);
  const char *why = loader.check();
  return why ? why : "the document is damaged or protected by a password";
}

// A window that belongs to no application has nowhere to report to, and the text is dropped.
void logMessage(Object *obj, const std::string &text) {
  Object *app = reinterpret_cast<Object *>(xget(obj, MUIA_ApplicationObject));
  if (app)
    qiroReport(app, 2, text.c_str());  // the user asked for what failed: the log opens
}

void setTitle(Object *obj, Data *d, const std::string &utf8) {
  std::string latin1 = host::Utf8ToLatin1(utf8);
  // Cuts to the buffer size and always terminates.
  stccpy(d->title, latin1.c_str(), sizeof d->title);
  set(obj, MUIA_Window_Title, d->title);
}

// Adds a button and a placeholder page, makes them the active tab and returns its index, or -1
// when either object could not be made.
IPTR mCreateTab(Data *d) {
  Object *text = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, locale_getstr(MSG_NOFILE_ID),
                               MUIA_Text_PreParse, "\33c", TAG_DONE);
  Object *button = NewObject(getQIROTitleButtonClass(), NULL, MUIA_Group_Child, text, TAG_DONE);
  Object *page = MUI_NewObject(MUIC_Group, MUIA_UserData, 1, MUIA_Group_Child,
                               MUI_NewObject(MUIC_Rectangle, TAG_DONE), TAG_DONE);
  if (!button || !page) {
    MUI_DisposeObject(button);
    MUI_DisposeObject(page);
    return static_cast<IPTR>(-1);
  }
  // Both groups stay in change mode until each has its new child, so neither is laid out while
  // buttons and pages are out of step.
  DoMethod(d->grpRoot, MUIM_Group_InitChange);
  DoMethod(d->grpTitles, MUIM_Group_InitChange);
  DoMethod(d->grpTitles, OM_ADDMEMBER, button);
  DoMethod(d->grpRoot, OM_ADDMEMBER, page);
  DoMethod(d->grpRoot, MUIM_Group_ExitChange);
  DoMethod(d->grpTitles, MUIM_Group_ExitChange);
  // The new tab is the last one: with three buttons now in the bar its index is 2.
  LONG tab = childCount(d->grpTitles) - 1;
  set(d->grpRoot, MUIA_Group_ActivePage, tab);
  return static_cast<IPTR>(tab);
}

// The tab a document goes to for an opening mode (see the header of the application).
LONG tabForMode(Object *obj, Data *d, LONG mode) {
  // Mode 1 always makes a new tab, mode 2 makes one unless the active tab is still a placeholder,
  // and any other mode reuses the active tab, document or not.
  LONG active = activeTab(d);
  if (mode == 2 && isPlaceholder(pageOf(d, active)))
    return active;
  if (mode == 1 || mode == 2)
    return static_cast<LONG>(DoMethod(obj, MUIM_QIROWindow_CreateTab));
  return active;
}

IPTR mOpenFile(Object *obj, Data *d, MUIP_QIROWindow_OpenFile *m) {
  if (!m->filename)
    return FALSE;
  Object *app = reinterpret_cast<Object *>(xget(obj, MUIA_ApplicationObject));
  // These start values count where the application does not answer an attribute; the outline is
  // then visible.
  IPTR renderer = 0, layout = 0, outline = TRUE, scaling = 0;
  GetAttr(MUIA_QIRO_Renderer, app, &renderer);
  GetAttr(MUIA_QIROSettings_Layout, app, &layout);
  GetAttr(MUIA_QIROSettings_Outline, app, &outline);
  GetAttr(MUIA_QIROSettings_Scaling, app, &scaling);
  Object *view = NewObject(getDocumentViewClass(), NULL, MUIA_DocumentView_Renderer, renderer,
                           MUIA_DocumentView_FileName, m->filename, MUIA_DocumentView_LayoutMode,
                           layout, MUIA_DocumentView_OutlineVisible, outline,
                           MUIA_DocumentLayout_Scaling, scaling, TAG_DONE);
  // The view goes into a group of its own because viewOf looks for it one level below the page's
  // child.
  Object *wrapper = view ? MUI_NewObject(MUIC_Group, MUIA_Group_Child, view, TAG_DONE) : nullptr;
  if (!wrapper) {
    logMessage(obj, std::string("Cannot open ") + m->filename + ": " + openFailure(m->filename));
    return FALSE;
  }
  // From here on the window changes, as this may add a tab; the view already exists, so a bad file
  // has returned above.
  LONG tab = tabForMode(obj, d, m->mode);
  Object *page = pageOf(d, tab);
  if (!page) {
    // The view is the wrapper's child and goes with it.
    MUI_DisposeObject(wrapper);
    return FALSE;
  }
  set(childAt(d->grpTitles, tab), MUIA_Text_Contents, host::Utf8ToLatin1(m->filename).c_str());
  // Must come before the next step, which disposes of the old view and with it the handle that is
  // reported here.
  releaseDocument(app, page);
  // Only the page's content is exchanged. The page object stays, so the tab keeps its index and
  // its button.
  replaceChild(page, childAt(page, 0), wrapper);
  set(page, MUIA_UserData, 0);
  // Loading into the tab that is already active changes no page number, so the notification from
  // mNew would not fire. The placeholder mark has to be cleared by now, or viewOf would find no
  // view and the title would be plain "QIRO".
  DoMethod(obj, MUIM_QIROWindow_UpdateActive, tab);
  return TRUE;
}

// Picks the window title for a tab: the document's own title, else its file name, else "QIRO".
// Reached through the page notification and directly from the methods that change a tab's content.
IPTR mUpdateActive(Object *obj, Data *d, LONG active) {
  Object *page = pageOf(d, active);
  // No such tab, or a page without content: the present title stays.
  if (!childAt(page, 0))
    return 0;
  Object *view = viewOf(page);
  void *doc = reinterpret_cast<void *>(xget(view, MUIA_DocumentView_Document));
  if (pdfAttribute *attr = doc ? pdfGetAttr(doc, PDFATTR_TITLE) : nullptr) {
    // Remembered in a flag because the attribute is freed before the decision to return, on both
    // paths.
    bool titled = attr->type == PDFATTRTYPE_STRING && attr->value.s;
    if (titled)
      setTitle(obj, d, qiroWindowTitle(attr->value.s));
    pdfFreeAttr(doc, attr);
    if (titled)
      return 0;
  }
  const char *file =
      view ? reinterpret_cast<const char *>(xget(view, MUIA_DocumentView_FileName)) : nullptr;
  // FilePart drops the directories, so "docs/a.pdf" shows as "QIRO [a.pdf]".
  setTitle(obj, d, file ? qiroWindowTitle(FilePart(file)) : std::string("QIRO"));
  return 0;
}

// Takes the active tab out of the window without disposing of anything: on a result of 1 the
// caller owns the page and the button. On 0 the output pointers are not written. Only tabind -1,
// the active tab, is accepted.
IPTR mDetachView(Object *obj, Data *d, MUIP_QIROWindow_DetachView *m) {
  if (m->tabind != -1)
    return 0;
  LONG tab = activeTab(d);
  Object *title = childAt(d->grpTitles, tab), *page = pageOf(d, tab);
  if (!title || !page)
    return 0;
  DoMethod(d->grpTitles, MUIM_Group_InitChange);
  DoMethod(d->grpRoot, MUIM_Group_InitChange);
  DoMethod(d->grpTitles, OM_REMMEMBER, title);
  DoMethod(d->grpRoot, OM_REMMEMBER, page);
  DoMethod(d->grpTitles, MUIM_Group_ExitChange);
  DoMethod(d->grpRoot, MUIM_Group_ExitChange);
  *m->docview = page;
  *m->title = title;
  if (childCount(d->grpTitles) == 0) {
    Object *app = reinterpret_cast<Object *>(xget(obj, MUIA_ApplicationObject));
    // The close request is queued, not set here, so the window is not closed while this method and
    // its caller are still using it.
    DoMethod(app, MUIM_Application_PushMethod, obj, 3, MUIM_Set, MUIA_Window_CloseRequest, TRUE);
  } else {
    // The left neighbour becomes active: from tab 2 to tab 1. When tab 0 went, its right neighbour
    // has moved down to index 0.
    LONG left = tab > 0 ? tab - 1 : 0;
    set(d->grpRoot, MUIA_Group_ActivePage, left);
    // Called directly because the active index may be 0 before and after, although a different
    // document is now shown there.
    DoMethod(obj, MUIM_QIROWindow_UpdateActive, left);
  }
  return 1;
}

// An attached tab goes to the end of the bar. It replaces the active tab only when that is
// the empty placeholder: a document shown in this window is never closed by a drop.
IPTR mAttachView(Object *obj, Data *d, MUIP_QIROWindow_AttachView *m) {
  // On 0 nothing was taken over and the caller still owns both objects.
  if (!m->docview || !m->title)
    return 0;
  LONG active = activeTab(d);
  Object *page = pageOf(d, active);
  // Decided before either group changes, since the same index and page are needed for both swaps
  // below.
  bool replace = isPlaceholder(page);
  replaceChild(d->grpTitles, replace ? childAt(d->grpTitles, active) : nullptr, m->title);
  replaceChild(d->grpRoot, replace ? page : nullptr, m->docview);
  // Counted after the swaps: a lone placeholder that was replaced gives tab 0, while a drop beside
  // one document gives tab 1.
  LONG tab = childCount(d->grpTitles) - 1;
  set(d->grpRoot, MUIA_Group_ActivePage, tab);
  DoMethod(obj, MUIM_QIROWindow_UpdateActive, tab);
  return 1;
}

// The result is 0 on success and failure alike; a failure shows only in the log.
IPTR mSaveFile(Object *obj, Data *d, MUIP_QIROWindow_SaveFile *m) {
  void *doc =
      reinterpret_cast<void *>(xget(viewOf(pageOf(d, activeTab(d))), MUIA_DocumentView_Document));
  if (!doc || !m->filename)
    return 0;
  std::string target = m->filename;
  size_t slash = target.find_last_of('/');
  // The slash is kept so that a file in the root directory still has a directory part.
  // "docs/a.pdf" gives "docs//.qiro-save-XXXXXX", where the double slash counts as one; a bare
  // "a.pdf" uses ".". Sharing the directory keeps the rename on one file system.
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string tmp = dir + "/.qiro-save-XXXXXX";
  // mkstemp writes the chosen name back into the string, hence data() and not c_str().
  int fd = mkstemp(tmp.data());
  std::string problem;
  if (fd < 0) {
    problem = std::strerror(errno);
  } else {
    struct stat st;
    // The mask can only be read by setting it, so it is put back at once.
    mode_t umaskNow = umask(0);
    umask(umaskNow);
    // mkstemp creates files only their owner can read, and the rename would carry that over to the
    // target. An existing target's mode is kept; a new file gets the usual one, 0644 under a mask
    // of 022.
    fchmod(fd, stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~umaskNow);
    // The document is written by name, so the descriptor is no longer needed.
    close(fd);
    if (pdfSaveFile(doc, tmp.c_str(), 0) != 0)
      problem = "the document could not be written";
    else if (rename(tmp.c_str(), target.c_str()) != 0)
      problem = std::strerror(errno);
    // After a failure the target is still the old file, and just the temporary one is removed.
    if (!problem.empty())
      unlink(tmp.c_str());
  }
  if (!problem.empty())
    logMessage(obj, "Cannot save " + target + ": " + problem);
  return 0;
}

IPTR mNew(Class *cl, Object *obj, opSet *m) {
  Object *titles = NewObject(getTitleClass(), NULL, MUIA_Title_Closable, TRUE, MUIA_Title_Draggable,
                             TRUE, TAG_DONE);
  Object *root = titles ? MUI_NewObject(MUIC_Group, MUIA_Background, MUII_RegisterBack, MUIA_Frame,
                                        MUIV_Frame_Register, MUIA_Group_PageMode, TRUE,
                                        MUIA_Group_Child, titles, TAG_DONE)
                        : nullptr;
  if (!root)
    return 0;
  obj = DoSuperNew(cl, obj, MUIA_Window_Title, "QIRO", MUIA_Window_Width,
                   MUIV_Window_Width_Screen(50), MUIA_Window_Height, MUIV_Window_Height_Screen(50),
                   MUIA_Window_AppWindow, TRUE, MUIA_Window_RootObject, root, TAG_MORE,
                   m->ops_AttrList);
  if (!obj)
    return 0;
  // The instance data exists only once the superclass has made the object.
  Data *d = data(cl, obj);
  *d = Data{};
  d->id = static_cast<ULONG>(GetTagData(MUIA_QIROWindow_ID, 0, m->ops_AttrList));
  d->grpRoot = root;
  d->grpTitles = titles;
  // The window's number is fixed into the notification here, so d->id must be set first; it tells
  // the application which window received the drop.
  DoMethod(obj, MUIM_Notify, MUIA_AppMessage, MUIV_EveryTime, MUIV_Notify_Application, 3,
           MUIM_QIRO_HandleAppMessage, d->id, MUIV_TriggerValue);
  DoMethod(root, MUIM_Notify, MUIA_Group_ActivePage, MUIV_EveryTime, obj, 2,
           MUIM_QIROWindow_UpdateActive, MUIV_TriggerValue);
  if (static_cast<LONG>(DoMethod(obj, MUIM_QIROWindow_CreateTab)) < 0) {
    // Coerced to this class because a subclass, if there is one, has not yet set up its part of
    // the object.
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  return reinterpret_cast<IPTR>(obj);
}

IPTR mGet(Class *cl, Object *obj, opGet *m) {
  Data *d = data(cl, obj);
  switch (m->opg_AttrID) {
    case MUIA_QIROWindow_ID:
      *m->opg_Storage = d->id;
      return TRUE;
    // Always answered, with the active view's handle, unlike the view attribute below.
    case MUIA_QIROWindow_PDFDocument:
      *m->opg_Storage = xget(viewOf(pageOf(d, activeTab(d))), MUIA_DocumentView_Document);
      return TRUE;
    case MUIA_QIROWindow_ActiveView:
      if (Object *view = viewOf(pageOf(d, activeTab(d)))) {
        *m->opg_Storage = reinterpret_cast<IPTR>(view);
        return TRUE;
      }
      break;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m));
}

// Methods not listed, setting and disposal among them, go to the superclass unchanged.
DISPATCHER(WindowDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<opGet *>(msg));
    case MUIM_QIROWindow_OpenFile:
      return mOpenFile(obj, data(cl, obj), reinterpret_cast<MUIP_QIROWindow_OpenFile *>(msg));
    case MUIM_QIROWindow_CreateTab:
      return mCreateTab(data(cl, obj));
    case MUIM_QIROWindow_UpdateActive:
      return mUpdateActive(obj, data(cl, obj),
                           reinterpret_cast<MUIP_QIROWindow_UpdateActive *>(msg)->active);
    case MUIM_QIROWindow_DetachView:
      return mDetachView(obj, data(cl, obj), reinterpret_cast<MUIP_QIROWindow_DetachView *>(msg));
    case MUIM_QIROWindow_AttachView:
      return mAttachView(obj, data(cl, obj), reinterpret_cast<MUIP_QIROWindow_AttachView *>(msg));
    case MUIM_QIROWindow_SaveFile:
      return mSaveFile(obj, data(cl, obj), reinterpret_cast<MUIP_QIROWindow_SaveFile *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

// A title button has nothing of its own: a set of MUIA_Text_Contents reaches its text.
struct TitleButtonData {
  Object *obj;
};

DISPATCHER(TitleButtonDispatcher) {
  return DoSuperMethodA(cl, obj, msg);
}

// UTF-8 without control characters and malformed bytes, at most max bytes, whole characters.
std::string cleanUtf8(const char *text, size_t max) {
  std::string out;
  const auto *p = reinterpret_cast<const unsigned char *>(text);
  while (*p) {
    // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3, 0xF0 means 4. A continuation
    // byte in this place gives 0 and counts as malformed.
    size_t len = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    bool whole = len > 0;
    // Stops at the first byte that is no continuation. The terminator is none, so a sequence cut
    // off by the end of the text is never read past it.
    for (size_t i = 1; whole && i < len; i++)
      whole = (p[i] & 0xc0) == 0x80;
    if (!whole) {
      // Skips one byte only, so a good character right after a broken lead byte survives: C3 41
      // yields "A".
      p++;
      continue;
    }
    // Covers the ASCII controls, DEL and U+0080 to U+009F, which are encoded as C2 80 to C2 9F. C2
    // A0, the no-break space, is kept.
    bool control =
        (len == 1 && (*p < 0x20 || *p == 0x7f)) || (len == 2 && *p == 0xc2 && p[1] < 0xa0);
    if (!control) {
      // Stops instead of trying shorter characters further on, so the result has no gap. With 247
      // of 248 bytes used, a two-byte character ends it at 247.
      if (out.size() + len > max)
        break;
      out.append(reinterpret_cast<const char *>(p), len);
    }
    p += len;
  }
  return out;
}

}  // namespace

void qiroReleaseDocuments(Object *win, Object *title) {
  if (!win)
    return;
  Data *d = data(getQIROWindowClass(), win);
  Object *app = reinterpret_cast<Object *>(xget(win, MUIA_ApplicationObject));
  // A button and its page share one index, so the button's position finds the page. Nothing is
  // removed here and the count holds during the loop.
  for (LONG tab = 0; tab < childCount(d->grpTitles); tab++)
    if (!title || childAt(d->grpTitles, tab) == title)
      releaseDocument(app, pageOf(d, tab));
}

std::string qiroWindowTitle(const char *text) {
  // The 7 bytes are "QIRO [" and "]", which leaves 248 for the text and 255 in all. The text must
  // not be NULL.
  return "QIRO [" + cleanUtf8(text, kTitleBytes - 7) + "]";
}

// Must succeed before getQIROWindowClass is called, as that reads through the pointer set here.
ULONG create_QIROWindowClass(void) {
  windowClass =
      MUI_CreateCustomClass(NULL, MUIC_Window, NULL, sizeof(Data), ENTRY(WindowDispatcher));
  if (!windowClass)
    return FALSE;
  windowClass->mcc_Class->cl_ID = "QIROWindowClass";
  return TRUE;
}

// Does nothing when the class was never made or is already deleted. All windows must be gone by
// then.
void delete_QIROWindowClass(void) {
  if (windowClass)
    MUI_DeleteCustomClass(windowClass);
  windowClass = NULL;
}

Class *getQIROWindowClass(void) {
  return windowClass->mcc_Class;
}
struct MUI_CustomClass *getQIROWindowClassroot(void) {
  return windowClass;
}

// mCreateTab builds its buttons from this class, so it has to exist before the first window is
// created.
ULONG create_QIROTitleButtonClass(void) {
  titleButtonClass = MUI_CreateCustomClass(NULL, MUIC_Group, NULL, sizeof(TitleButtonData),
                                           ENTRY(TitleButtonDispatcher));
  if (!titleButtonClass)
    return FALSE;
  titleButtonClass->mcc_Class->cl_ID = "QIROTitleButtonClass";
  return TRUE;
}

void delete_QIROTitleButtonClass(void) {
  if (titleButtonClass)
    MUI_DeleteCustomClass(titleButtonClass);
  titleButtonClass = NULL;
}

Class *getQIROTitleButtonClass(void) {
  return titleButtonClass->mcc_Class;
}
struct MUI_CustomClass *getQIROTitleButtonClassroot(void) {
  return titleButtonClass;
}
