// List.mui: the lines, the active one and the first shown; drawing rows, input and scrolling.
#include "host/mui/widgets/list.h"

#include "host/graphics.h"
#include "host/mui/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace host::mui {

namespace {

// Keeps lines of text with an active row and a first visible row, draws them and reacts to keys,
// clicks and the wheel. The dispatcher allocates the state on OM_NEW and routes later methods to
// the helpers. Keys and clicks set the active attribute on the object itself, so they take the
// same path as a caller's set: apply() corrects the value, scrolls it into view and redraws, then
// the superclass gets the tags.
constexpr LONG kWheelRows = 3;

struct ListState {
  std::vector<std::string> lines;
  LONG active = MUIV_List_Active_Off;
  LONG first = 0;
  // The window is given its address from setup to cleanup, so it must not move in between.
  MUI_EventHandlerNode ehn{};
};

// Instance data holds just a pointer, since the state has C++ members that need construction and
// destruction; OM_NEW and OM_DISPOSE see to both.
struct Data {
  ListState *s;
};

ListState &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

LONG rowHeight(Object *obj) {
  return _font(obj)->tf_YSize + 2;
}
LONG count(const ListState &s) {
  return LONG(s.lines.size());
}
bool shown(Object *obj) {
  return (_flags(obj) & MADF_SHOWN) != 0;
}
// Counts whole rows: 50 pixels with 12-pixel rows give 4. A shown list has at least one, a hidden
// one has 0.
LONG visible(Object *obj) {
  return shown(obj) ? std::max<LONG>(1, _mheight(obj) / rowHeight(obj)) : 0;
}

void redraw(Object *obj) {
  if (shown(obj))
    MUI_Redraw(obj, MADF_DRAWOBJECT);
}

void scrollTo(Object *obj, ListState &s, LONG first) {
  // The last page stays full: 20 lines with 6 visible rows stop at first row 14.
  first = std::clamp<LONG>(first, 0, std::max<LONG>(0, count(s) - std::max<LONG>(1, visible(obj))));
  if (first == s.first)
    return;
  s.first = first;
  redraw(obj);
}

void jump(Object *obj, ListState &s, LONG pos) {
  if (pos == MUIV_List_Jump_Active)
    pos = s.active;
  if (pos < 0 || pos >= count(s))
    return;
  // Scrolls no further than needed: with 5 visible rows starting at 0, a jump to row 7 makes 3 the
  // first, so row 7 ends up at the bottom.
  const LONG v = std::max<LONG>(1, visible(obj));
  if (pos < s.first)
    scrollTo(obj, s, pos);
  else if (pos >= s.first + v)
    scrollTo(obj, s, pos - v + 1);
}

// An active line that changes nothing becomes TAG_IGNORE, so no notification sees it.
void apply(Object *obj, ListState &s, TagItem *tags) {
  TagItem *ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    if (t->ti_Tag != MUIA_List_Active)
      continue;
    LONG v = LONG(t->ti_Data);
    if (v < 0 || v >= count(s))
      v = MUIV_List_Active_Off;
    if (v == s.active) {
      t->ti_Tag = TAG_IGNORE;
      continue;
    }
    s.active = v;
    // The corrected index is written back because the superclass gets these same tags afterwards.
    t->ti_Data = IPTR(v);
    jump(obj, s, v);
    redraw(obj);
  }
}

LONG insertAt(const ListState &s, LONG pos, const std::string &line) {
  switch (pos) {
    case MUIV_List_Insert_Active:
      return s.active < 0 ? 0 : s.active;
    case MUIV_List_Insert_Bottom:
      return count(s);
    case MUIV_List_Insert_Sorted:
      // Relies on the lines being sorted already, by byte value; a line equal to existing ones
      // goes after them.
      return LONG(std::upper_bound(s.lines.begin(), s.lines.end(), line) - s.lines.begin());
  }
  return std::clamp<LONG>(pos, 0, count(s));
}

// Lines before the active one move it down with them.
void insert(Object *obj, ListState &s, const char *const *entries, LONG n, LONG pos) {
  // A negative n means the array ends with NULL; otherwise n entries are read and null ones are
  // skipped.
  for (LONG i = 0; n < 0 ? entries[i] != nullptr : i < n; ++i) {
    if (!entries[i])
      continue;
    const LONG at = insertAt(s, pos, entries[i]);
    s.lines.insert(s.lines.begin() + at, entries[i]);
    if (s.active >= at)
      ++s.active;
    // A plain position advances so that a batch keeps its order: two lines at 1 land at 1 and 2. A
    // negative one is left for insertAt() to work out again.
    if (pos >= 0)
      ++pos;
  }
  redraw(obj);
}

void draw(Object *obj, const ListState &s) {
  RastPort *rp = _rp(obj);
  SetFont(rp, _font(obj));
  PushClipRect(rp, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
  const LONG rh = rowHeight(obj);
  // Goes on while the top of a row is inside, so the last row may be partly visible; the clip
  // rectangle cuts it off.
  for (LONG pos = s.first, y = _mtop(obj); pos < count(s) && y <= _mbottom(obj); ++pos, y += rh) {
    const bool active = pos == s.active;
    if (active) {
      SetAPen(rp, MPEN_FILL);
      RectFill(rp, _mleft(obj), y, _mright(obj), y + rh - 1);
    }
    SetAPen(rp, active ? MPEN_SHINE : MPEN_TEXT);
    Move(rp, _mleft(obj) + 2, y + 1 + _font(obj)->tf_Baseline);
    Text(rp, s.lines[size_t(pos)].c_str(), s.lines[size_t(pos)].size());
  }
  PopClip(rp);
}

bool inside(Object *obj, const IntuiMessage *im) {
  return im->MouseX >= _mleft(obj) && im->MouseX <= _mright(obj) && im->MouseY >= _mtop(obj) &&
         im->MouseY <= _mbottom(obj);
}

IPTR handleEvent(Object *obj, ListState &s, MUIP_HandleEvent *m) {
  const IntuiMessage *im = m->imsg;
  LONG to = s.active;
  switch (m->muikey) {  // keys while the list is the window's active object
    case MUIKEY_UP:
      to = std::max<LONG>(0, s.active - 1);
      break;
    case MUIKEY_DOWN:
      to = std::min(count(s) - 1, s.active + 1);
      break;
    case MUIKEY_PAGEUP:
      to = std::max<LONG>(0, s.active - visible(obj));
      break;
    case MUIKEY_PAGEDOWN:
      to = std::min(count(s) - 1, s.active + visible(obj));
      break;
    case MUIKEY_TOP:
      to = 0;
      break;
    case MUIKEY_BOTTOM:
      to = count(s) - 1;
      break;
    default:
      // Marks that no list key came. -1 would not do, since the bottom key computes it on an empty
      // list.
      to = -2;
  }
  if (to != -2) {
    if (count(s) > 0)
      set(obj, MUIA_List_Active, std::max<LONG>(0, to));
    return MUI_EventHandlerRC_Eat;
  }
  if (!im || !inside(obj, im))
    return 0;
  if (im->Class == IDCMP_RAWKEY && (im->Code == NM_WHEEL_UP || im->Code == NM_WHEEL_DOWN)) {
    // The wheel moves the view and leaves the active line alone; scrollTo() keeps the result in
    // range.
    scrollTo(obj, s, s.first + (im->Code == NM_WHEEL_UP ? -kWheelRows : kWheelRows));
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class != IDCMP_MOUSEBUTTONS || im->Code != SELECTDOWN)
    return 0;
  // With first row 10 and 12-pixel rows, a click 30 pixels down is row 12. A click below the last
  // line keeps the active line but still makes the list the window's active object.
  const LONG pos = s.first + (im->MouseY - _mtop(obj)) / rowHeight(obj);
  if (pos < count(s))
    set(obj, MUIA_List_Active, pos);
  set(_win(obj), MUIA_Window_ActiveObject, obj);
  return MUI_EventHandlerRC_Eat;
}

IPTR get(IClass *cl, Object *obj, opGet *g) {
  const ListState &s = state(cl, obj);
  switch (g->opg_AttrID) {
    case MUIA_List_Active:
      *g->opg_Storage = IPTR(s.active);
      return TRUE;
    case MUIA_List_Entries:
      *g->opg_Storage = IPTR(count(s));
      return TRUE;
    case MUIA_List_First:
      *g->opg_Storage = IPTR(s.first);
      return TRUE;
    case MUIA_List_Visible:
      *g->opg_Storage = IPTR(visible(obj));
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(g));
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  const LONG rh = rowHeight(obj);
  MUI_MinMax *mm = msg->MinMaxInfo;
  // These add to what the superclass asked for, in units of the row height: 12-pixel rows raise
  // the minimum by 48 by 24 pixels.
  mm->MinWidth += 4 * rh;
  mm->MinHeight += 2 * rh;
  mm->DefWidth += 16 * rh;
  mm->DefHeight += 8 * rh;
  mm->MaxWidth = MUI_MAXMAX;
  mm->MaxHeight = MUI_MAXMAX;
  return 0;
}

}  // namespace

const ULONG ListDataSize = sizeof(Data);

DISPATCHER(ListDispatcher) {
  // Handled before state() is used, as the instance data is only filled in here.
  if (msg->MethodID == OM_NEW) {
    TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *o = DoSuperNew(cl, obj, MUIA_Background, MUII_ListBack, TAG_MORE, tags);
    if (!o)
      return 0;
    auto *s = new ListState;
    static_cast<Data *>(INST_DATA(cl, o))->s = s;
    s->ehn = {{}, 0, 0, MUI_EHF_GUIMODE, IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY, o, cl};
    return reinterpret_cast<IPTR>(o);
  }
  ListState &s = state(cl, obj);
  switch (msg->MethodID) {
    case OM_DISPOSE:
      delete &s;
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET:
      apply(obj, s, reinterpret_cast<opSet *>(msg)->ops_AttrList);
      break;
    case OM_GET:
      return get(cl, obj, reinterpret_cast<opGet *>(msg));
    case MUIM_Setup:
      if (!DoSuperMethodA(cl, obj, msg))
        return FALSE;
      // Added only after the superclass has set up; cleanup takes it out again before the
      // superclass cleans up.
      DoMethod(_win(obj), MUIM_Window_AddEventHandler, &s.ehn);
      return TRUE;
    case MUIM_Cleanup:
      DoMethod(_win(obj), MUIM_Window_RemEventHandler, &s.ehn);
      break;
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw: {
      // The superclass draws first, so that the lines land on top of its drawing.
      const IPTR r = DoSuperMethodA(cl, obj, msg);
      if (reinterpret_cast<MUIP_Draw *>(msg)->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE))
        draw(obj, s);
      return r;
    }
    case MUIM_HandleEvent:
      return handleEvent(obj, s, reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_List_InsertSingle: {
      auto *m = reinterpret_cast<MUIP_List_InsertSingle *>(msg);
      const char *one[] = {static_cast<const char *>(m->entry)};
      insert(obj, s, one, 1, m->pos);
      return 0;
    }
    case MUIM_List_Insert: {
      auto *m = reinterpret_cast<MUIP_List_Insert *>(msg);
      if (m->entries)
        insert(obj, s, reinterpret_cast<const char *const *>(m->entries), m->count, m->pos);
      return 0;
    }
    case MUIM_List_Clear: {
      s.lines.clear();
      s.first = 0;
      // Noted before the reset, so that only a real change is reported. The report goes straight
      // to the superclass: apply() would find the active line already off and turn the tag into
      // TAG_IGNORE.
      const bool hadActive = s.active != MUIV_List_Active_Off;
      s.active = MUIV_List_Active_Off;
      if (hadActive)
        SetSuperAttrs(cl, obj, MUIA_List_Active, MUIV_List_Active_Off, TAG_DONE);
      redraw(obj);
      return 0;
    }
    case MUIM_List_GetEntry: {
      auto *m = reinterpret_cast<MUIP_List_GetEntry *>(msg);
      const bool in = m->pos >= 0 && m->pos < count(s);
      // The answer points into the stored line, so it must not be kept across changes to the list.
      // A position out of range gives NULL.
      if (m->entry)
        *m->entry = in ? const_cast<char *>(s.lines[size_t(m->pos)].c_str()) : nullptr;
      return 0;
    }
    case MUIM_List_Jump:
      jump(obj, s, reinterpret_cast<MUIP_List_Jump *>(msg)->pos);
      return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
