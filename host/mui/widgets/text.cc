// Text.mui: contents and pre-parse strings, sizes from the text, drawing with alignment.
#include "host/mui/widgets/text.h"

#include "host/graphics.h"
#include "host/mui/widgets/textlayout.h"

#include <string>

namespace host::mui {

namespace {

// Keeps a read-only text with its layout switches and draws it through the functions of
// textlayout. apply stores the attributes for both OM_NEW and OM_SET. askMinMax and draw each
// parse the stored strings afresh, so no parsed lines are kept that could go stale. A hichar of 0
// underlines nothing.
struct TextState {
  std::string contents, preparse;
  char hichar = 0;
  bool setMin = true, setMax = false, setVMax = true, shorten = false;
};

// The strings need constructors, which raw instance memory does not run, so the state is made with
// new in OM_NEW and deleted in OM_DISPOSE.
struct Data {
  TextState *s;
};

TextState &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

// Copies the caller's string; NULL becomes an empty one.
std::string str(IPTR v) {
  return v ? reinterpret_cast<const char *>(v) : "";
}

// Only a new text, a new pre-parse string or a flipped Shorten leads to a redraw; the other
// attributes are just stored.
void apply(IClass *cl, Object *obj, TagItem *tags, bool redraw) {
  TextState &s = state(cl, obj);
  bool changed = false;
  TagItem *tstate = tags;
  while (TagItem *t = NextTagItem(&tstate)) {
    switch (t->ti_Tag) {
      case MUIA_Text_Contents:
        s.contents = str(t->ti_Data);
        changed = true;
        break;
      case MUIA_Text_PreParse:
        s.preparse = str(t->ti_Data);
        changed = true;
        break;
      case MUIA_Text_HiChar:
        s.hichar = char(t->ti_Data);
        break;
      case MUIA_Text_SetMin:
        s.setMin = t->ti_Data != 0;
        break;
      case MUIA_Text_SetMax:
        s.setMax = t->ti_Data != 0;
        break;
      case MUIA_Text_SetVMax:
        s.setVMax = t->ti_Data != 0;
        break;
      case MUIA_Text_Shorten:
        // The comparison must come before the assignment below, or a flip would go unnoticed.
        changed = changed || s.shorten != (t->ti_Data != 0);
        s.shorten = t->ti_Data != 0;
        break;
    }
  }
  if (changed && redraw && (_flags(obj) & MADF_SHOWN))
    MUI_Redraw(obj, MADF_DRAWOBJECT);
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  TextState &s = state(cl, obj);
  const auto lines = ParseText(s.preparse, s.contents);
  const LONG w = TextBlockWidth(_font(obj), lines), h = TextBlockHeight(_font(obj), lines);
  MUI_MinMax *mm = msg->MinMaxInfo;
  // If the superclass asks for 4 and the text is 50 wide, the default is 54; the minimum is 54
  // too, but stays 4 with Shorten or without SetMin.
  if (s.setMin && !s.shorten)
    mm->MinWidth += w;
  mm->DefWidth += w;
  mm->MaxWidth = s.setMax ? mm->DefWidth : MUI_MAXMAX;
  mm->MinHeight += h;
  mm->DefHeight += h;
  mm->MaxHeight = s.setVMax ? mm->DefHeight : MUI_MAXMAX;
  return 0;
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  TextState &s = state(cl, obj);
  RastPort *rp = _rp(obj);
  SetAPen(rp, MPEN_TEXT);
  std::vector<TextLine> lines = ParseText(s.preparse, s.contents);
  // Only the parsed lines are cut, not the stored contents, so OM_GET still answers the full text
  // and a wider area shows more of it.
  if (s.shorten)
    for (TextLine &l : lines)
      l.text = ShortenToFit(_font(obj), l.text, _mwidth(obj));
  DrawTextBlock(rp, _font(obj), lines, _mleft(obj), _mtop(obj), _mwidth(obj), _mheight(obj),
                s.hichar);
  return 0;
}

}  // namespace

const ULONG TextDataSize = sizeof(Data);

DISPATCHER(TextDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      // The superclass makes the object first, as the instance data exists only from then on.
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      static_cast<Data *>(INST_DATA(cl, o))->s = new TextState;
      // No redraw is asked for, since a new object is not shown yet.
      apply(cl, o, reinterpret_cast<opSet *>(msg)->ops_AttrList, false);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      delete static_cast<Data *>(INST_DATA(cl, obj))->s;
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET:
      apply(cl, obj, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
      return DoSuperMethodA(cl, obj, msg);
    case OM_GET: {
      auto *g = reinterpret_cast<opGet *>(msg);
      TextState &s = state(cl, obj);
      if (g->opg_AttrID == MUIA_Text_Contents) {
        *g->opg_Storage = reinterpret_cast<IPTR>(s.contents.c_str());
        return TRUE;
      }
      if (g->opg_AttrID == MUIA_Text_PreParse) {
        *g->opg_Storage = reinterpret_cast<IPTR>(s.preparse.c_str());
        return TRUE;
      }
      return DoSuperMethodA(cl, obj, msg);
    }
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
