// Gauge.mui: value, limit and info text; draws the filled part and the text centred over it.
// The object owns its copy of the text.
#include "host/mui/widgets/gauge.h"

#include "host/graphics.h"
#include "host/mui/widgets/bevel.h"
#include "host/mui/widgets/numeric.h"

#include <algorithm>
#include <string>

namespace host::mui {

namespace {

// Shows a number as a partly filled bar with optional text on top. Creation and later sets both
// pass through apply, which stores the values and brings current into the range 0 to max. Drawing
// derives the filled length from that ratio, so it relies on the range being kept. The direction
// is fixed at creation and decides which axis can grow.
struct GaugeState {
  LONG current = 0, max = 100;
  bool horiz = true;
  std::string info;
};

// Only a pointer lives in the instance, because the state contains a std::string that must be
// constructed and deleted.
struct Data {
  GaugeState *s;
};

GaugeState &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

void apply(IClass *cl, Object *obj, TagItem *tags, bool init) {
  GaugeState &s = state(cl, obj);
  bool changed = false;
  TagItem *ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    switch (t->ti_Tag) {
      case MUIA_Gauge_Current:
        s.current = LONG(t->ti_Data);
        changed = true;
        break;
      case MUIA_Gauge_Max:
        // A negative limit becomes 0, which keeps the bounds of the clamp below in order.
        s.max = std::max<LONG>(0, LONG(t->ti_Data));
        changed = true;
        break;
      case MUIA_Gauge_InfoText:
        // Copied, so the caller may free its string; a null pointer clears the text.
        s.info = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "";
        changed = true;
        break;
      // Later changes are ignored, since the size limits were worked out for the direction chosen
      // at creation.
      case MUIA_Gauge_Horiz:
        if (init)
          s.horiz = t->ti_Data != 0;
        break;
    }
  }
  // Clamped after all tags are read, so their order does not matter: from a limit of 100, setting
  // current 150 and max 200 together keeps 150. Lowering max to 50 alone pulls a current of 80
  // down to 50.
  s.current = std::clamp<LONG>(s.current, 0, s.max);
  if (changed && !init && (_flags(obj) & MADF_SHOWN))
    MUI_Redraw(obj, MADF_DRAWOBJECT);
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  const LONG h = _font(obj)->tf_YSize + 2;
  MUI_MinMax *mm = msg->MinMaxInfo;
  const bool horiz = state(cl, obj).horiz;
  // The bar is 20 at least and 120 by default along its length, and one text line plus 2 across,
  // with what the superclass asked for added. Only the length may stretch.
  mm->MinWidth += horiz ? 20 : h;
  mm->DefWidth += horiz ? 120 : h;
  mm->MaxWidth = horiz ? MUI_MAXMAX : mm->DefWidth;
  mm->MinHeight += horiz ? h : 20;
  mm->DefHeight += horiz ? h : 120;
  mm->MaxHeight = horiz ? mm->DefHeight : MUI_MAXMAX;
  return 0;
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  const GaugeState &s = state(cl, obj);
  RastPort *rp = _rp(obj);
  // A limit of 0 gives an empty bar instead of a division by zero.
  const double part = s.max > 0 ? double(s.current) / s.max : 0.0;
  SetAPen(rp, MPEN_FILL);
  if (s.horiz) {
    // Fractions are cut off: 1 of 3 on an inner width of 100 fills 33 pixels. With 0 pixels the
    // fill is skipped, as its right edge would lie left of its left edge.
    const LONG w = LONG(part * _mwidth(obj));
    if (w > 0)
      RectFill(rp, _mleft(obj), _mtop(obj), _mleft(obj) + w - 1, _mbottom(obj));
  } else {
    // An upright gauge fills from the bottom: a height of 10 covers the last 10 rows, ending at
    // _mbottom.
    const LONG h = LONG(part * _mheight(obj));
    if (h > 0)
      RectFill(rp, _mleft(obj), _mbottom(obj) - h + 1, _mright(obj), _mbottom(obj));
  }
  if (s.info.empty())
    return 0;
  SetAPen(rp, MPEN_TEXT);
  // The info text serves as the format for current, so the displayed text follows the value
  // without a new set. The number passed is the value itself, not a percentage.
  DrawCentredText(rp, _font(obj), FormatNumber(s.info.c_str(), s.current), _mleft(obj), _mtop(obj),
                  _mwidth(obj), _mheight(obj));
  return 0;
}

IPTR get(IClass *cl, Object *obj, opGet *g) {
  const GaugeState &s = state(cl, obj);
  switch (g->opg_AttrID) {
    case MUIA_Gauge_Current:
      *g->opg_Storage = IPTR(s.current);
      return TRUE;
    case MUIA_Gauge_Max:
      *g->opg_Storage = IPTR(s.max);
      return TRUE;
    // Hands out a pointer into the object's own string, which is good only until the text is next
    // set or the object is disposed of.
    case MUIA_Gauge_InfoText:
      *g->opg_Storage = reinterpret_cast<IPTR>(s.info.c_str());
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(g));
}

}  // namespace

const ULONG GaugeDataSize = sizeof(Data);

DISPATCHER(GaugeDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      Object *o = DoSuperNew(cl, obj, MUIA_Frame, MUIV_Frame_Gauge, TAG_MORE, tags);
      if (!o)
        return 0;
      // Must exist before apply, which reads and writes it.
      static_cast<Data *>(INST_DATA(cl, o))->s = new GaugeState;
      apply(cl, o, tags, true);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      // Freed before the superclass call, after which the instance data can no longer be reached.
      delete static_cast<Data *>(INST_DATA(cl, obj))->s;
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET:
      // The new values are stored before the superclass handles the set, so code it triggers reads
      // the updated gauge.
      apply(cl, obj, reinterpret_cast<opSet *>(msg)->ops_AttrList, false);
      return DoSuperMethodA(cl, obj, msg);
    case OM_GET:
      return get(cl, obj, reinterpret_cast<opGet *>(msg));
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
