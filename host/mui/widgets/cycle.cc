// Cycle.mui: entries copied at creation, the active index, drawing and stepping by click or key.
// The object owns its copies; they go with OM_DISPOSE.
#include "host/mui/widgets/cycle.h"

#include "host/graphics.h"
#include "host/mui/widgets/bevel.h"
#include "host/mui/widgets/textlayout.h"
#include "host/mui/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace host::mui {

namespace {

// Holds a list of strings with one active index and draws the active one beside a triangle. A
// click or key calls step, which sets MUIA_Cycle_Active on the object itself, so user input and
// program calls both pass through apply. There the index is clamped, stored and redrawn before the
// superclass sees the tags. With a non-empty list, active is a valid index, and drawing relies on
// that.
struct CycleState {
  std::vector<std::string> entries;
  LONG active = 0;
};

// The instance holds just a pointer, since the state has C++ members that need construction and
// destruction.
struct Data {
  CycleState *s;
};

CycleState &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

// With five entries, -1 becomes 0 and 9 becomes 4. An empty list gives 0, which is then not a
// valid index.
LONG clampIndex(const CycleState &s, LONG v) {
  return s.entries.empty() ? 0 : std::clamp<LONG>(v, 0, LONG(s.entries.size()) - 1);
}

// Steps with wrap-around: past the last entry comes the first.
void step(IClass *cl, Object *obj, LONG by) {
  const CycleState &s = state(cl, obj);
  // C++ keeps the sign in %, so n is added before the second %: with three entries, going back
  // from 0 gives -1, then 2. An empty list returns first, as n would be a zero divisor.
  const LONG n = LONG(s.entries.size());
  if (n == 0)
    return;
  set(obj, MUIA_Cycle_Active, ((s.active + by) % n + n) % n);
}

// An active index that changes nothing becomes TAG_IGNORE so no notification sees it.
void apply(IClass *cl, Object *obj, TagItem *tags, bool init) {
  CycleState &s = state(cl, obj);
  TagItem *ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    if (t->ti_Tag != MUIA_Cycle_Active)
      continue;
    const LONG v = clampIndex(s, LONG(t->ti_Data));
    // Compared after clamping: with three entries and the last one active, a set to 7 also counts
    // as no change. At creation the tag is kept even when it equals the default.
    if (v == s.active && !init) {
      t->ti_Tag = TAG_IGNORE;
      continue;
    }
    s.active = v;
    // The clamped index replaces the caller's value, so the superclass passes on what was really
    // stored.
    t->ti_Data = IPTR(v);
    if (!init && (_flags(obj) & MADF_SHOWN))
      MUI_Redraw(obj, MADF_DRAWOBJECT);
  }
}

// A release inside the button (or its key letter) arrives as a notifying MUIA_Pressed FALSE.
bool clicked(TagItem *tags) {
  // A set with MUIA_NoNotify comes from a program that wants no reaction, so it does not count as
  // a click.
  if (GetTagData(MUIA_NoNotify, FALSE, tags))
    return false;
  TagItem *t = FindTagItem(MUIA_Pressed, tags);
  return t && !t->ti_Data;
}

LONG imageSide(Object *obj) {
  return _font(obj)->tf_YSize;
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  LONG w = 0;
  // Measures all entries, not just the active one, so that stepping needs no new layout.
  for (const std::string &e : state(cl, obj).entries)
    w = std::max(w, TextBlockWidth(_font(obj), ParseText("", e)));
  // Matches draw, where the text starts at side + 4. With a font height of 8 and a widest entry of
  // 50, 64 is added, leaving 52 for the text.
  w += imageSide(obj) + 6;
  const LONG h = _font(obj)->tf_YSize + 2;
  MUI_MinMax *mm = msg->MinMaxInfo;
  mm->MinWidth += w;
  mm->DefWidth += w;
  mm->MaxWidth = MUI_MAXMAX;
  mm->MinHeight += h;
  mm->DefHeight += h;
  mm->MaxHeight = mm->DefHeight;
  return 0;
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  const CycleState &s = state(cl, obj);
  RastPort *rp = _rp(obj);
  // Limited by the inner height, so the triangle and the text offset shrink with a low button.
  const LONG side = std::min(imageSide(obj), _mheight(obj));
  SetAPen(rp, MPEN_TEXT);
  DrawTriangle(rp, _mleft(obj) + 2, _mtop(obj) + (_mheight(obj) - side / 2) / 2, side - 2, side / 2,
               Pointing::Down);
  SetAPen(rp, MPEN_SHADOW);
  RectFill(rp, _mleft(obj) + side + 2, _mtop(obj) + 1, _mleft(obj) + side + 2, _mbottom(obj) - 1);
  // Must come before the indexing below, since active is 0 even without entries.
  if (s.entries.empty())
    return 0;
  SetAPen(rp, MPEN_TEXT);
  const LONG textLeft = _mleft(obj) + side + 4;
  DrawCentredText(rp, _font(obj), s.entries[size_t(s.active)], textLeft, _mtop(obj),
                  _mright(obj) - textLeft + 1, _mheight(obj));
  return 0;
}

IPTR handleEvent(IClass *cl, Object *obj, MUIP_HandleEvent *msg) {
  switch (msg->muikey) {
    case MUIKEY_PRESS:
    case MUIKEY_DOWN:
      step(cl, obj, 1);
      return MUI_EventHandlerRC_Eat;
    case MUIKEY_UP:
      step(cl, obj, -1);
      return MUI_EventHandlerRC_Eat;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

}  // namespace

const ULONG CycleDataSize = sizeof(Data);

DISPATCHER(CycleDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      Object *o =
          DoSuperNew(cl, obj, MUIA_Frame, MUIV_Frame_Button, MUIA_Background, MUII_ButtonBack,
                     MUIA_InputMode, MUIV_InputMode_RelVerify, MUIA_CycleChain, 1, TAG_MORE, tags);
      if (!o)
        return 0;
      auto *s = new CycleState;
      // The state must be in place before apply runs, and the entries copied, because the index is
      // clamped against their number.
      static_cast<Data *>(INST_DATA(cl, o))->s = s;
      if (auto *e = reinterpret_cast<const char *const *>(GetTagData(MUIA_Cycle_Entries, 0, tags)))
        for (; *e; ++e)
          s->entries.emplace_back(*e);
      apply(cl, o, tags, true);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      // The state goes first; after the superclass has handled OM_DISPOSE the instance memory must
      // not be read.
      delete static_cast<Data *>(INST_DATA(cl, obj))->s;
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET: {
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      // Runs before the superclass so that it sees the corrected or ignored tags.
      apply(cl, obj, tags, false);
      const bool step1 = clicked(tags);
      const IPTR r = DoSuperMethodA(cl, obj, msg);
      // The step waits until the superclass has dealt with the release. It sends a nested OM_SET
      // that carries no MUIA_Pressed, so it does not step again.
      if (step1)
        step(cl, obj, 1);
      return r;
    }
    case OM_GET: {
      auto *g = reinterpret_cast<opGet *>(msg);
      if (g->opg_AttrID == MUIA_Cycle_Active) {
        *g->opg_Storage = IPTR(state(cl, obj).active);
        return TRUE;
      }
      return DoSuperMethodA(cl, obj, msg);
    }
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
    case MUIM_HandleEvent:
      return handleEvent(cl, obj, reinterpret_cast<MUIP_HandleEvent *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
