// The file requester: its settings, the drawer listing and the modal window.
#include "host/mui/requesters/aslrequest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/dos/assigns.h"
#include "host/mui.h"
#include "host/mui/requesters/modal.h"

namespace fs = std::filesystem;

namespace {

// Runs a file requester from a reusable settings object. Allocation copies tag values into a
// Requester; a request updates them, builds a window around a Session on the stack, lists the
// drawer and hands control to RunModal. Gadget hooks bring the user's actions back to the Session,
// which changes drawer, fills the name field or marks the request done. The outcome is then copied
// into the Requester, whose public fields point into its own strings.
struct Requester : FileRequester {
  std::string title, drawer, file, pattern, resultDrawer, resultFile;
  bool saveMode = false, rejectIcons = false, drawersOnly = false;
  qiro::display::Window *window = nullptr;  // the parent the running request named
};

// Only the tags present change anything, so other settings carry over from earlier calls. Text is
// copied and a null string becomes empty.
void apply(Requester *r, TagItem *tags) {
  auto str = [](IPTR v) { return std::string(v ? reinterpret_cast<const char *>(v) : ""); };
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state)) {
    switch (t->ti_Tag) {
      case ASLFR_TitleText:
        r->title = str(t->ti_Data);
        break;
      case ASLFR_InitialDrawer:
        r->drawer = str(t->ti_Data);
        break;
      case ASLFR_InitialFile:
        r->file = str(t->ti_Data);
        break;
      case ASLFR_InitialPattern:
        r->pattern = str(t->ti_Data);
        break;
      case ASLFR_DoSaveMode:
        r->saveMode = t->ti_Data != 0;
        break;
      case ASLFR_RejectIcons:
        r->rejectIcons = t->ti_Data != 0;
        break;
      case ASLFR_DrawersOnly:
        r->drawersOnly = t->ti_Data != 0;
        break;
      case ASLFR_Window:
        r->window = reinterpret_cast<qiro::display::Window *>(t->ti_Data);
        break;
      case ASLFR_UserData:
        r->fr_UserData = reinterpret_cast<APTR>(t->ti_Data);
        break;
    }
  }
}

// The public fields borrow the buffers of the result strings. Assigning to those strings can move
// the buffers, so this must run again after they change.
void publish(Requester *r) {
  r->fr_File = const_cast<STRPTR>(r->resultFile.c_str());
  r->fr_Drawer = const_cast<STRPTR>(r->resultDrawer.c_str());
}

struct Entry {
  std::string name;
  bool drawer;
};

// Drawers first, then files, each by name; hidden names are left out.
std::vector<Entry> listDrawer(const Requester *r, const fs::path &dir) {
  std::vector<Entry> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.')
      continue;
    // A failed type check counts as a file and does not end the listing: increment() sets ec anew
    // before the loop tests it.
    const bool drawer = it->is_directory(ec);
    // Drawers skip these filters, so the user can still walk through them whatever the pattern is.
    if (!drawer &&
        (r->drawersOnly || (r->rejectIcons && name.size() > 5 && name.ends_with(".info")) ||
         !host::mui::MatchAslPattern(r->pattern.c_str(), name.c_str())))
      continue;
    out.push_back({name, drawer});
  }
  std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
    return a.drawer != b.drawer ? a.drawer : a.name < b.name;
  });
  return out;
}

// The window and what its gadgets did; lives for one request.
struct Session {
  Requester *r = nullptr;
  fs::path dir;
  // In the same order as the rows of the list object, so a row number indexes it directly.
  std::vector<Entry> entries;
  Object *drawerText = nullptr, *list = nullptr, *name = nullptr;
  // The entry function tells these apart by address and the notifications keep pointers to them,
  // so a Session must stay in place once its window is built.
  Hook pick{}, ok{}, cancel{}, parent{};
  bool done = false, confirmed = false;

  void show(const fs::path &to) {
    dir = to;
    entries = listDrawer(r, dir);
    set(drawerText, MUIA_Text_Contents, dir.string().c_str());
    DoMethod(list, MUIM_List_Clear);
    for (const Entry &e : entries)
      DoMethod(list, MUIM_List_InsertSingle, (e.drawer ? e.name + "/" : e.name).c_str(),
               MUIV_List_Insert_Bottom);
  }
  // A drawer is entered, a file's name goes into the field.
  void picked(LONG pos) {
    if (pos < 0 || size_t(pos) >= entries.size())
      return;
    // A copy, because show() replaces entries and a reference into it would dangle.
    const Entry e = entries[size_t(pos)];
    if (e.drawer)
      show(dir / e.name);
    else
      set(name, MUIA_String_Contents, e.name.c_str());
  }
  // Only sets flags: the window is still in the middle of the hook call, and RunModal leaves its
  // loop when it next asks whether the request is done.
  void finish(bool yes) {
    done = true;
    confirmed = yes;
  }
};

Session *session(Hook *h) {
  return static_cast<Session *>(h->h_Data);
}

Object *button(const char *label, Hook *hook) {
  Object *b = MUI_MakeObject(MUIO_Button, label);
  DoMethod(b, MUIM_Notify, MUIA_Pressed, FALSE, b, 2, MUIM_CallHook, hook);
  return b;
}

Object *buildWindow(Session &s) {
  s.drawerText = MUI_NewObject(MUIC_Text, MUIA_Frame, MUIV_Frame_Text, TAG_DONE);
  s.list = MUI_NewObject(MUIC_List, MUIA_Frame, MUIV_Frame_InputList, TAG_DONE);
  s.name = MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_String_Contents,
                         s.r->file.c_str(), MUIA_CycleChain, 1, MUIA_ShowMe, !s.r->drawersOnly,
                         TAG_DONE);
  // The trigger value hands the new active row to the hook as its first parameter word.
  DoMethod(s.list, MUIM_Notify, MUIA_List_Active, MUIV_EveryTime, s.list, 3, MUIM_CallHook, &s.pick,
           MUIV_TriggerValue);
  DoMethod(s.name, MUIM_Notify, MUIA_String_Acknowledge, MUIV_EveryTime, s.name, 2, MUIM_CallHook,
           &s.ok);
  Object *buttons = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child,
                                  button(s.r->saveMode ? "_Save" : "_OK", &s.ok), MUIA_Group_Child,
                                  button("_Parent", &s.parent), MUIA_Group_Child,
                                  button("_Cancel", &s.cancel), TAG_DONE);
  Object *root = MUI_NewObject(MUIC_Group, MUIA_Group_Child, s.drawerText, MUIA_Group_Child, s.list,
                               MUIA_Group_Child, s.name, MUIA_Group_Child, buttons, TAG_DONE);
  return MUI_NewObject(MUIC_Window, MUIA_Window_Title, s.r->title.c_str(), MUIA_Window_Width, 360,
                       MUIA_Window_Height, 300, MUIA_Window_RootObject, root, TAG_DONE);
}

}  // namespace

namespace host::mui {

namespace {

// Matches the whole name by recursion. For "#?.c" and "ab.c", the rest ".c" is tried against
// "ab.c", "b.c" and ".c", and the last fits. The end of the name is tried too, so "#?" can stand
// for no text.
bool matchFrom(const char *p, const char *n) {
  if (!*p)
    return !*n;
  if (p[0] == '#' && p[1] == '?') {
    for (;; ++n) {
      if (matchFrom(p + 2, n))
        return true;
      if (!*n)
        return false;
    }
  }
  if (!*n)
    return false;
  if (*p != '?' &&
      std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*n)))
    return false;
  return matchFrom(p + 1, n + 1);
}

}  // namespace

// An empty pattern is settled here because matchFrom() would accept only an empty name for it.
bool MatchAslPattern(const char *pattern, const char *name) {
  return !pattern || !*pattern || matchFrom(pattern, name ? name : "");
}

}  // namespace host::mui

APTR MUI_AllocAslRequest(ULONG type, TagItem *tags) {
  if (type != ASL_FileRequest)
    return nullptr;
  auto *r = new Requester;
  r->fr_UserData = nullptr;
  apply(r, tags);
  publish(r);
  return static_cast<FileRequester *>(r);
}

BOOL MUI_AslRequest(APTR requester, TagItem *tags) {
  if (!requester)
    return FALSE;
  // The APTR was made from a FileRequester pointer, so it goes back through that type before the
  // downcast.
  auto *r = static_cast<Requester *>(static_cast<FileRequester *>(requester));
  r->window = nullptr;  // each request names its own parent
  apply(r, tags);
  Session s;
  s.r = r;
  // One function serves the four hooks. Cancel and the close gadget, which shares its hook, fall
  // to the last branch and finish with false.
  auto entry = [](Hook *h, APTR, APTR msg) -> IPTR {
    Session *ss = session(h);
    if (h == &ss->pick)
      ss->picked(LONG(*static_cast<IPTR *>(msg)));
    else if (h == &ss->parent)
      ss->show(ss->dir.parent_path());
    else
      ss->finish(h == &ss->ok);
    return 0;
  };
  for (Hook *h : {&s.pick, &s.ok, &s.cancel, &s.parent}) {
    h->h_Entry = entry;
    h->h_Data = &s;
  }
  Object *win = buildWindow(s);
  if (!win)
    return FALSE;
  DoMethod(win, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, win, 2, MUIM_CallHook, &s.cancel);
  std::error_code ec;
  fs::path start =
      r->drawer.empty() ? fs::current_path(ec) : fs::path(host::ResolvePath(r->drawer.c_str()));
  // An absolute path lets the Parent button step upwards: "docs" alone has an empty parent path.
  // "/a/b/../c" becomes "/a/c", whose parent is "/a".
  s.show(fs::absolute(start, ec).lexically_normal());
  host::mui::RunModal(nullptr, win, r->window, [&] { return s.done; });
  // The name field is read while the window still exists. A cancel or a break clears the results
  // but leaves the starting drawer and file as they were.
  if (s.confirmed) {
    std::string dirText = s.dir.string();
    r->resultDrawer = dirText;
    r->resultFile =
        r->drawersOnly ? "" : reinterpret_cast<const char *>(xget(s.name, MUIA_String_Contents));
    r->drawer = r->resultDrawer;  // the next request starts where this one ended
    r->file = r->resultFile;
  } else {
    r->resultDrawer.clear();
    r->resultFile.clear();
  }
  publish(r);
  MUI_DisposeObject(win);
  return s.confirmed;
}

// Deletes as Requester, the type that was allocated, so that its strings are destroyed too; NULL
// does nothing.
void MUI_FreeAslRequest(APTR requester) {
  delete static_cast<Requester *>(static_cast<FileRequester *>(requester));
}
